// The repair start and the folder rebuild.
#include <stdexcept>

#include "data/catalogue.h"
#include "data/table_upgrade.h"
#include "shell/ratunek.h"
#include "station.h"
#include "station_fixture.h"

using namespace sklad;
using namespace sklad::testing;

namespace {

// Tests for RATUNEK and ODSWIEZ on scratch tables, with a hook that sees each rebuild step.
class RatunekTest : public StationTest {
  protected:
    // An empty hook is installed before the base teardown, so a hook set by one test, such as the
    // throwing one, does not reach later tests.
    void TearDown() override {
        upgrade_step_hook({});
        StationTest::TearDown();
    }
    // A table of `live` records followed by `dead` deleted ones.
    static void make(const fs::path& file, int live, int dead = 1) {
        // Records hold 1, 2, ... and the last `dead` are then deleted; with live 2 and dead 1,
        // record 3 is deleted.
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < live + dead; ++i) rows.push_back({Value(Decimal(i + 1))});
        table_fixture::make_table(file, {{"N", FieldType::Numeric, 5, 0}}, rows);
        table::Table t(file, table::OpenMode::Exclusive);
        for (int i = live + 1; i <= live + dead; ++i) {
            t.go_to(static_cast<uint32_t>(i));
            t.delete_record();
        }
        t.commit();
    }
    // lastrec counts deleted records as well, so a count above the live number shows the deleted
    // ones are still there.
    static uint32_t records(const fs::path& file) {
        table::Table t(file, table::OpenMode::ReadOnly);
        return t.lastrec();
    }
};

// Each table in the skip list has one live and one deleted record, so a count still at 2 shows it
// was left alone. d1 must come back empty in the new layout.
TEST_F(RatunekTest, FolderRebuildDropsDeletedRecordsAndSkipsWhatItMustLeave) {
    fs::create_directories("24/01");
    make("24/01/dowod.dbf", 2);
    table_fixture::make_table("24/01/d1.dbf", {{"X", FieldType::Character, 3, 0}}, {{Value(std::string("abc"))}});
    for (const char* left : {"24/01/fa_n.dbf", "24/01/a-b.dbf", "24/01/xxx9.dbf", "24/01/x.dbf"}) make(left, 1);

    // The folder is given with a backslash separator.
    EXPECT_TRUE(ODSWIEZ("24\\01"));
    EXPECT_EQ(records("24/01/dowod.dbf"), 2u);
    EXPECT_EQ(records("24/01/d1.dbf"), 0u);
    EXPECT_EQ(field_width("24/01/d1.dbf", "CENA_N"), 14);
    EXPECT_EQ(field_width("24/01/d1.dbf", "X"), 0);
    for (const char* left : {"24/01/fa_n.dbf", "24/01/a-b.dbf", "24/01/xxx9.dbf", "24/01/x.dbf"})
        EXPECT_EQ(records(left), 2u) << left;
}

// Zero-padded names make name order match number order, so t30 is the thirtieth table; only it
// shrinks to 1, while t31 keeps 2.
TEST_F(RatunekTest, FolderRebuildTakesTheFirstThirtyTables) {
    fs::create_directories("24/02");
    for (int i = 1; i <= 31; ++i) make("24/02/t" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".dbf", 1);
    ODSWIEZ("24\\02");
    EXPECT_EQ(records("24/02/t30.dbf"), 1u);
    EXPECT_EQ(records("24/02/t31.dbf"), 2u);
}

// The hook throws at the "filled" step; the table must still hold its 4 records (3 live, 1
// deleted), so the file was not replaced midway.
TEST_F(RatunekTest, AnInterruptedRebuildLeavesTheTableWhole) {
    fs::create_directories("24/01");
    make("24/01/dowod.dbf", 3);
    upgrade_step_hook([](std::string_view step) {
        if (step == "filled") throw std::runtime_error("power lost");
    });
    EXPECT_THROW(ODSWIEZ("24\\01"), std::runtime_error);
    reset_workareas();
    EXPECT_EQ(records("24/01/dowod.dbf"), 4u);
}

// Three records are appended to slow and the last ("XX ") is deleted, so a full rebuild leaves 2
// and an index. The hook records at every step whether the firm table is held exclusively; there
// must be at least one step, and all must be true.
TEST_F(RatunekTest, RepairHoldsTheFirmTableThroughoutAndRebuildsEverything) {
    make_firm(zeros(30), "01.24");
    fs::create_directories("24/01");
    ASSERT_TRUE(TWORZ(structure_slow("24\\01\\slow"), true, 1));
    {
        table::Table t("24/01/slow.dbf", table::OpenMode::Exclusive);
        for (const char* rd : {"FV ", "PA ", "XX "}) {
            ASSERT_TRUE(t.append_blank());
            t.put("RD", Value(std::string(rd)));
        }
        t.delete_record();
        t.commit();
    }
    // The console clock starts on 2024-01-15, so the log kept in operator.txt is archived as
    // 2023_12.
    write("parametr.mem", "");
    write("operator.txt", "grudzien\r\n");
    std::vector<bool> token;
    upgrade_step_hook([&](std::string_view) { token.push_back(firma_exclusive()); });

    EXPECT_TRUE(RATUNEK());
    EXPECT_FALSE(token.empty());
    for (bool held : token) EXPECT_TRUE(held);
    EXPECT_EQ(HH, "24\\01");
    EXPECT_FALSE(fs::exists("koniec.txt"));
    EXPECT_EQ(read("operator/2023_12.txt"), "grudzien\r\n");  // the rebuild archives last month's log
    reset_workareas();
    EXPECT_EQ(records("24/01/slow.dbf"), 2u);
    EXPECT_TRUE(fs::exists("24/01/slow.ntx"));
}

// Another copy registered as workstation 1 still holds its slot, so the repair refuses. dowod
// keeps its deleted record (2 in all), and the first ST character stays '?'.
TEST_F(RatunekTest, RepairWhileAnotherCopyRunsDoesNothing) {
    Station other(folder.path());
    ASSERT_EQ(other.workstation_number(), 1);
    fs::create_directories("24/01");
    make("24/01/dowod.dbf", 1);
    write("parametr.mem", "");

    EXPECT_FALSE(RATUNEK());
    EXPECT_TRUE(screen.shown("Wszyscy musza wyjsc z programu"));
    EXPECT_EQ(ALIAS(1), "FIRMA");  // back to shared use: the program ends in order
    EXPECT_FALSE(fs::exists("koniec.txt"));
    reset_workareas();
    EXPECT_EQ(records("24/01/dowod.dbf"), 2u);
    EXPECT_EQ(firm_text("ST"), "?" + zeros(29));  // the other copy keeps its slot
}

// A nonempty HH_ARC means work in an archive period, where the repair is refused.
TEST_F(RatunekTest, NoRepairInAnArchive) {
    HH_ARC = "23\\12";
    EXPECT_FALSE(RATUNEK());
    EXPECT_TRUE(screen.shown("Praca w archiwum - blokada"));
    EXPECT_FALSE(fs::exists("koniec.txt"));
}

}  // namespace
