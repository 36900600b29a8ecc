// Power loss: the files as a disk holds them after the power went (power_loss.h), then opened
// again. What commit() forced to disk is there, and a pack, cut at any point and whichever of its
// unsynced writes reached the disk, never loses a record.
#include <gtest/gtest.h>

#include "power_loss.h"
#include "table_fixture.h"

namespace platform::table::testing {
namespace {

// key(i) is "K" followed by 1000+i, so key(7) is "K1007" and key(700) is "K1700". For i from 0 to
// 8999 every key has four digits, so the order of the character keys is the same as the order of
// i.
std::string key(int i) { return "K" + std::to_string(1000 + i); }

class PowerLoss : public TableTest {
  protected:
    // Each run starts from an empty a.dbf with a committed index on k. The first test calls SetUp
    // again at the top of each pass, so both open modes begin from the same files.
    void SetUp() override {
        Table::create(file("a.dbf"), {{"K", FieldType::Character, 8, 0}, {"N", FieldType::Numeric, 6, 0}});
        Table t(file("a.dbf"), OpenMode::Exclusive);
        t.create_index(file("a.ntx"), "k");
        t.commit();
    }
    // Restoring here drops all tracking and revives writes even when an assertion returned early
    // while a folder was still watched.
    void TearDown() override { power_loss::restore(); }

    // Every record's N, in record order (-1 for a deleted one).
    std::vector<int> records() {
        Table t(file("a.dbf"), OpenMode::ReadOnly);
        std::vector<int> out;
        // Deleted records are kept visible so that the vector has one entry per record. A pack's
        // result and the table before it can then be compared element by element.
        t.set_hide_deleted(false);
        for (uint32_t r = 1; r <= t.lastrec(); ++r) {
            t.go_to(r);
            out.push_back(t.deleted() ? -1 : int(std::get<Decimal>(t.get("N")).to_int()));
        }
        return out;
    }
};

// Records 1 to 40 and the new key of record 7 are committed. Appends 41 and 42 and the change of
// record 8 to 800 are only flushed. A cut keeping no unsynced change must leave exactly the
// committed state.
TEST_F(PowerLoss, WhatWasCommittedSurvivesAndTheRestIsGone) {
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
        SCOPED_TRACE(mode == OpenMode::Exclusive ? "exclusive" : "shared");
        SetUp();
        // Watching starts after SetUp, so the committed empty table is what the layer snapshots as
        // already on disk.
        power_loss::watch(dir.path());
        {
            Table t(file("a.dbf"), mode);
            t.open_index(file("a.ntx"));
            for (int i = 1; i <= 40; ++i) {
                ASSERT_TRUE(t.append_blank());
                t.put("K", key(i));
                t.put("N", Decimal(i));
            }
            t.go_to(7);
            ASSERT_TRUE(t.lock_record());
            t.put("K", key(700));
            t.commit();
            // Not committed: two appends and a change.
            for (int i = 41; i <= 42; ++i) {
                ASSERT_TRUE(t.append_blank());
                t.put("N", Decimal(i));
            }
            t.go_to(8);
            ASSERT_TRUE(t.lock_record());
            t.put("N", Decimal(800));
            // flush() hands the buffers to the file without forcing them to disk. The cut below
            // therefore discards them, as the expectations show.
            t.flush();
            // From here on the Table's destructor at the end of the block writes into a dead
            // folder, and its writes go nowhere.
            power_loss::cut();
        }
        power_loss::restore();

        std::vector<int> expected;
        for (int i = 1; i <= 40; ++i) expected.push_back(i);
        // Only 40 values are expected, so the two uncommitted appends are gone, and record 8 still
        // reads 8 rather than 800.
        EXPECT_EQ(records(), expected);
        Table t(file("a.dbf"), OpenMode::ReadOnly);
        t.open_index(file("a.ntx"));
        // The committed rekey of record 7 must be in the index: a seek for key(700) lands on
        // record 7.
        EXPECT_EQ(t.verify_index(1), std::nullopt);
        t.set_order(1);
        EXPECT_TRUE(t.seek(key(700)));
        EXPECT_EQ(t.recno(), 7u);
    }
}

// Of the 30 records, 10 are deleted (every third), so a completed pack leaves the 20 others. Each
// trial cuts the pack at one of its changes with one of four disk outcomes. The table must then
// read as fully unpacked or fully packed.
TEST_F(PowerLoss, PackCutAnywhereNeverLosesARecord) {
    {
        Table t(file("a.dbf"), OpenMode::Exclusive);
        t.open_index(file("a.ntx"));
        for (int i = 1; i <= 30; ++i) {
            ASSERT_TRUE(t.append_blank());
            t.put("K", key(i));
            t.put("N", Decimal(i));
            if (i % 3 == 0) t.delete_record();
        }
        t.commit();
    }
    const std::vector<int> before = records();
    std::vector<int> packed;
    for (int n : before)
        if (n >= 0) packed.push_back(n);
    // The raw bytes are kept so each trial restarts from identical committed files rather than
    // from whatever the previous cut left.
    const std::string dbf = read_file(file("a.dbf")), ntx = read_file(file("a.ntx"));

    // How many changes a whole pack makes.
    power_loss::watch(dir.path());
    {
        Table t(file("a.dbf"), OpenMode::Exclusive);
        t.pack();
    }
    // total counts every write, truncation, rename and sync a whole pack makes. Cutting at total+1
    // never fires, so that trial is an uncut control.
    const std::size_t total = power_loss::changes();
    power_loss::restore();
    ASSERT_EQ(records(), packed);

    // keep receives the position of each unsynced change in the order the changes were made. The
    // empty function keeps none; i % 2 == 1 keeps the 2nd, 4th and so on; i >= 2 keeps all but the
    // first two.
    const std::vector<std::pair<const char*, std::function<bool(std::size_t)>>> disks = {
        {"none of the unsynced writes", {}},
        {"every unsynced write", [](std::size_t) { return true; }},
        {"every other one", [](std::size_t i) { return i % 2 == 1; }},
        {"only the last ones", [](std::size_t i) { return i >= 2; }},
    };
    for (std::size_t at = 1; at <= total + 1; ++at) {
        for (const auto& [what, keep] : disks) {
            SCOPED_TRACE("cut at change " + std::to_string(at) + ", kept " + what);
            write_file(file("a.dbf"), dbf);
            write_file(file("a.ntx"), ntx);
            // a.dbf.pack is removed between trials so no trial starts with one left by an earlier
            // cut. std::filesystem::remove returns false without throwing when the file is absent.
            std::filesystem::remove(file("a.dbf.pack"));
            power_loss::watch(dir.path());
            power_loss::cut_at(at, keep);
            // Only TableError is caught. Any other exception still fails the test.
            try {
                Table t(file("a.dbf"), OpenMode::Exclusive);
                t.open_index(file("a.ntx"));
                t.pack();
            } catch (const TableError&) {
                // after the cut the dying process may trip over what its writes did not leave
            }
            power_loss::restore();
            const std::vector<int> now = records();
            // Any mix of the two states, such as a shorter table or a duplicated record, fails
            // here.
            EXPECT_TRUE(now == before || now == packed) << "the table holds " << now.size() << " records";
        }
    }
}

}  // namespace
}  // namespace platform::table::testing
