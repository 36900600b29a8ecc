/*
 * Exercises the dBASE III table layer end to end: the header bytes that Table::create writes, the
 * text form each field type is stored in, refusal of bad layouts, values that do not fit and
 * damaged files, pack and zap, records lying past the header's count, DbfFile::repair and refusal
 * of symbolic links. Each test makes its files under the fixture's directory through file(), then
 * checks them byte by byte with read_file or by reopening them with a second Table. Writers are
 * closed or committed before the bytes are read, so that what is checked is what reached the disk.
 */
#include <gtest/gtest.h>

#include "platform/table/table.h"
#include "platform/text/cp852.h"
#include "table_fixture.h"

namespace platform::table::testing {
namespace {

// Seven fields covering all four types; with the deleted-flag byte in front, a record is
// 1+1+8+30+19+16+8+1 = 84 bytes long.
const std::vector<FieldDef> kStock = {
    {"MAG", FieldType::Character, 1, 0},     {"INDEKS", FieldType::Character, 8, 0}, {"NAZWA", FieldType::Character, 30, 0},
    {"ILOSC", FieldType::Numeric, 19, 3},    {"CENA", FieldType::Numeric, 16, 6},    {"DATA", FieldType::Date, 8, 0},
    {"OFERTA", FieldType::Logical, 1, 0},
};

class DbfTest : public TableTest {};

TEST_F(DbfTest, CreatedFileHasTheDbaseThreeLayout) {
    Table::create(file("as.dbf"), kStock);
    const std::string b = read_file(file("as.dbf"));
    // A 32-byte file header, one 32-byte descriptor per field and the 0x0D terminator: 32 + 7*32 +
    // 1 = 257 bytes. An empty table adds only the end-of-file byte, so the file is 258 bytes.
    const std::size_t header = 32 + 32 * kStock.size() + 1;
    ASSERT_EQ(b.size(), header + 1);
    EXPECT_EQ(b[0], 0x03);
    // The header length is a little-endian 16-bit value at offset 8.
    EXPECT_EQ(static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9]) << 8, int(header));
    // The record length at offset 10 counts the deleted-flag byte as well as the field widths.
    EXPECT_EQ(static_cast<unsigned char>(b[10]) | static_cast<unsigned char>(b[11]) << 8, 1 + 1 + 8 + 30 + 19 + 16 + 8 + 1);
    EXPECT_EQ(static_cast<unsigned char>(b[29]), 0x64);  // code page 852
    // Descriptors start at 32, so the second (INDEKS) is at 64; inside a descriptor the name
    // starts at 0, the type letter is at 11, the width at 16 and the decimals at 17.
    EXPECT_EQ(b.substr(32 + 32, 6), std::string("INDEKS"));
    EXPECT_EQ(b[32 + 32 + 11], 'C');
    // The fourth descriptor (ILOSC, N 19,3) starts at 32 + 3*32 = 128.
    EXPECT_EQ(b[32 + 3 * 32 + 11], 'N');
    EXPECT_EQ(b[32 + 3 * 32 + 16], 19);
    EXPECT_EQ(b[32 + 3 * 32 + 17], 3);
    EXPECT_EQ(b[header - 1], 0x0D);
    EXPECT_EQ(b[header], 0x1A);

    Table t(file("as.dbf"));
    EXPECT_EQ(t.fields(), kStock);
    // Names are looked up regardless of case, and an unknown name gives -1.
    EXPECT_EQ(t.field_index("nazwa"), 2);
    EXPECT_EQ(t.field_index("NIEMA"), -1);
    // A table with no records is at both ends, with the record number still 1.
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recno(), 1u);
}

TEST_F(DbfTest, EveryTypeIsStoredAsItsTextAndReadBack) {
    struct Case {
        FieldDef def;
        Value in;
        std::string stored;
        Value out;
    };
    // The Polish text fills the 12-character field exactly, so it is stored and read back
    // unpadded.
    const std::string polish("Zażółć gęślą"_852);
    // Character values are padded with spaces or cut to the width; numbers are right-aligned and
    // rounded to the decimals (-3.456 becomes -3.46); an empty Value leaves the field blank, which
    // reads back as spaces, zero or the empty Date according to the type.
    const std::vector<Case> cases = {
        {{"C1", FieldType::Character, 5, 0}, text("ab"), "ab   ", text("ab   ")},
        {{"C2", FieldType::Character, 3, 0}, text("abcdef"), "abc", text("abc")},
        {{"C3", FieldType::Character, 12, 0}, polish, polish, polish},
        {{"C4", FieldType::Character, 2, 0}, Value{}, "  ", text("  ")},
        {{"N1", FieldType::Numeric, 8, 2}, num("12.5"), "   12.50", num("12.5")},
        {{"N2", FieldType::Numeric, 8, 2}, num("-3.456"), "   -3.46", num("-3.46")},
        {{"N3", FieldType::Numeric, 5, 0}, num("0"), "    0", num("0")},
        {{"N4", FieldType::Numeric, 19, 3}, num("123456789012345.125"), "123456789012345.125", num("123456789012345.125")},
        {{"N5", FieldType::Numeric, 4, 0}, Value{}, "    ", num("0")},
        {{"D1", FieldType::Date, 8, 0}, Date::from_ymd(2024, 1, 31), "20240131", Date::from_ymd(2024, 1, 31)},
        {{"D2", FieldType::Date, 8, 0}, Date(), "        ", Date()},
        {{"L1", FieldType::Logical, 1, 0}, true, "T", true},
        {{"L2", FieldType::Logical, 1, 0}, false, "F", false},
    };
    std::vector<FieldDef> defs;
    for (const auto& c : cases) defs.push_back(c.def);
    Table::create(file("t.dbf"), defs);
    {
        Table t(file("t.dbf"));
        ASSERT_TRUE(t.append_blank());
        // Fields are numbered in definition order, so case i goes to field i.
        for (std::size_t i = 0; i < cases.size(); ++i) t.put(int(i), cases[i].in);
        t.unlock();
    }
    Table t(file("t.dbf"), OpenMode::ReadOnly);
    ASSERT_EQ(t.lastrec(), 1u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].def.name);
        // raw gives the field's bytes exactly as stored, before any conversion.
        EXPECT_EQ(std::string(t.raw(int(i))), cases[i].stored);
        EXPECT_EQ(t.get(int(i)), cases[i].out);
    }
    // The record sits after the header, behind its deleted flag, followed by the end-of-file byte.
    const std::string b = read_file(file("t.dbf"));
    EXPECT_EQ(b.back(), 0x1A);
    // The last byte is 0x1A and the record ends just before it, so its first byte, the deleted
    // flag, is at size - 1 - record_length; a space means not deleted.
    EXPECT_EQ(b[b.size() - 2 - t.dbf().header().record_length + 1], ' ');
}

TEST_F(DbfTest, RefusesBadLayoutsAndValuesThatDoNotFit) {
    // In turn: no fields, an 11-character name, a name that starts with a digit, two names
    // differing only in case, width 0, a character width of 255, a numeric width of 21, four
    // decimals in a width of 5, a date not 8 wide and a logical not 1 wide.
    const std::vector<std::vector<FieldDef>> bad = {
        {},
        {{"ABCDEFGHIJK", FieldType::Character, 1, 0}},
        {{"1A", FieldType::Character, 1, 0}},
        {{"A", FieldType::Character, 1, 0}, {"a", FieldType::Character, 1, 0}},
        {{"A", FieldType::Character, 0, 0}},
        {{"A", FieldType::Character, 255, 0}},
        {{"A", FieldType::Numeric, 21, 0}},
        {{"A", FieldType::Numeric, 5, 4}},
        {{"A", FieldType::Date, 9, 0}},
        {{"A", FieldType::Logical, 2, 0}},
    };
    // create must refuse each layout with FieldError.
    for (const auto& defs : bad) EXPECT_THROW(Table::create(file("bad.dbf"), defs), FieldError);

    Table::create(file("t.dbf"), {{"N", FieldType::Numeric, 5, 1}, {"C", FieldType::Character, 3, 0}});
    Table t(file("t.dbf"), OpenMode::Exclusive);
    ASSERT_TRUE(t.append_blank());
    // N 5,1 holds "999.9", which fills all five places; 1000 and -100 would need six ("1000.0",
    // "-100.0").
    t.put("N", num("999.9"));
    EXPECT_THROW(t.put("N", num("1000")), FieldError);  // would be stars in the file
    EXPECT_THROW(t.put("N", num("-100")), FieldError);
    EXPECT_THROW(t.put("N", text("12")), FieldError);
    EXPECT_THROW(t.put("C", num("1")), FieldError);
    EXPECT_THROW(t.put("XX", text("1")), FieldError);
    // The refused puts leave the last value that fit in place.
    EXPECT_EQ(t.get("N"), Value(num("999.9")));
}

TEST_F(DbfTest, IndependentReaderReadsOurTable) {
    // Writes a full record, a deleted one and a blank one, then lets the dbfread Python package
    // read the file.
    Table::create(file("as.dbf"), kStock);
    {
        Table t(file("as.dbf"), OpenMode::Exclusive);
        ASSERT_TRUE(t.append_blank());
        t.put("MAG", text("1"));
        t.put("INDEKS", text("A-100"));
        t.put("NAZWA", std::string("Łódź żółta"_852));
        t.put("ILOSC", num("-12.5"));
        t.put("CENA", num("3.141593"));
        t.put("DATA", Date::from_ymd(2024, 2, 29));
        t.put("OFERTA", true);
        ASSERT_TRUE(t.append_blank());
        t.put("INDEKS", text("GONE"));
        t.delete_record();
        ASSERT_TRUE(t.append_blank());
        t.put("INDEKS", text("B"));
    }
    // The script prints the encoding, the number of live and of deleted records, each live
    // record's values joined by '|', then the INDEKS of the deleted record.
    const std::string script =
        "import dbfread\n"
        "t = dbfread.DBF('" + file("as.dbf").string() + "', load=True)\n"
        "print(t.encoding, len(t.records), len(t.deleted))\n"
        "for r in t.records:\n"
        "    print('|'.join(repr(v) for v in r.values()))\n"
        "print('deleted', t.deleted[0]['INDEKS'])\n";
    write_file(file("read.py"), script);
    int status = -1;
    const std::string out = run(system_python() + " " + file("read.py").string() + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    // cp852 is what the reader takes from the code-page byte; a blank numeric, date or logical
    // field reads as None.
    EXPECT_EQ(out,
              "cp852 2 1\n"
              "'1'|'A-100'|'Łódź żółta'|-12.5|3.141593|datetime.date(2024, 2, 29)|True\n"
              "''|'B'|''|None|None|None|None\n"  // blank fields, as an appended record has them
              "deleted GONE\n");
}

TEST_F(DbfTest, DamagedFilesAreReportedNamingFileAndFault) {
    // Two fields give a 32 + 2*32 + 1 = 97-byte header and 8-byte records (flag + 3 + 4); three
    // blank records make the file 97 + 24 + 1 = 122 bytes.
    Table::create(file("ok.dbf"), {{"A", FieldType::Character, 3, 0}, {"N", FieldType::Numeric, 4, 0}});
    {
        Table t(file("ok.dbf"), OpenMode::Exclusive);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.append_blank());
    }
    const std::string good = read_file(file("ok.dbf"));
    // Copies the sound file and overwrites bytes starting at the given offset.
    auto with = [&](std::size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // Offset 96 is the 0x0D terminator; offset 43 is the first field's type letter, 64 the second
    // field's name, 75 its type and 80 its width, so making N a D field of width 4 is a bad
    // layout.
    const std::vector<Case> cases = {
        {"empty", "", "header is truncated"},
        {"short header", good.substr(0, 20), "header is truncated"},
        {"version", with(0, "\x05"), "not a dBASE III table"},
        {"header length", with(8, std::string("\x10\x00", 2)), "header length is too small"},
        {"header past end", with(8, std::string("\xff\x7f", 2)), "header is truncated"},
        {"no terminator", with(96, " "), "no terminator"},
        {"record length", with(10, std::string("\x09\x00", 2)), "does not match the fields"},
        {"truncated body", good.substr(0, good.size() - 6), "shorter than its 3 records"},
        {"count too high", with(4, std::string("\x40\x00\x00\x00", 4)), "shorter than its 64 records"},
        {"field type", with(32 + 11, "M"), "unsupported type 'M'"},
        {"zero width", with(32 + 32 + 16, std::string(1, '\0')), "bad field layout"},
        {"date width", with(32 + 32 + 11, "D"), "bad field layout"},
        {"same names", with(32 + 32, std::string("A\0", 2)), "named twice"},
        {"unnamed field", with(32, std::string(1, '\0')), "has no name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = file("bad.dbf");
        write_file(p, c.bytes);
        // Only CorruptFile is caught, so any other exception fails the case, and an open that
        // succeeds is reported. The reason is matched as a substring and the error must name the
        // file.
        try {
            Table t(p);
            ADD_FAILURE() << "opened";
        } catch (const CorruptFile& e) {
            EXPECT_EQ(e.file(), p.string());
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
    }
}

TEST_F(DbfTest, PackAndZapNeedExclusiveUse) {
    Table::create(file("t.dbf"), {{"N", FieldType::Numeric, 3, 0}});
    {
        Table t(file("t.dbf"), OpenMode::Exclusive);
        for (int i = 1; i <= 6; ++i) {
            ASSERT_TRUE(t.append_blank());
            t.put("N", Decimal(i));
            // Records 2, 3, 5 and 6 are deleted, leaving 1 and 4.
            if (i % 3 != 1) t.delete_record();  // keep 1 and 4
        }
    }
    {
        // The default open mode is not exclusive, so both calls throw and the six records remain.
        Table t(file("t.dbf"));
        EXPECT_THROW(t.pack(), NeedExclusive);
        EXPECT_THROW(t.zap(), NeedExclusive);
        EXPECT_EQ(t.lastrec(), 6u);
    }
    Table t(file("t.dbf"), OpenMode::Exclusive);
    t.pack();
    ASSERT_EQ(t.lastrec(), 2u);
    // After pack the file holds only the header, the two surviving 4-byte records (flag + 3) and
    // the end-of-file byte.
    EXPECT_EQ(fs::file_size(file("t.dbf")), t.dbf().header().header_length + 2u * 4u + 1u);
    // With deleted records shown, skip visits every record, and none of the two left carries the
    // deleted flag.
    t.set_hide_deleted(false);
    t.go_top();
    EXPECT_EQ(t.get("N"), Value(Decimal(1)));
    t.skip();
    EXPECT_EQ(t.get("N"), Value(Decimal(4)));
    EXPECT_FALSE(t.deleted());
    t.zap();
    EXPECT_EQ(t.lastrec(), 0u);
    EXPECT_TRUE(t.eof());
    // zap leaves the header and the end-of-file byte, and the next append becomes record 1 again.
    EXPECT_EQ(fs::file_size(file("t.dbf")), t.dbf().header().header_length + 1u);
    ASSERT_TRUE(t.append_blank());
    EXPECT_EQ(t.recno(), 1u);
}

TEST_F(DbfTest, RecordsBeyondTheHeaderCountAreIgnoredAndOverwritten) {
    // What a crash between writing a record and raising the count leaves behind.
    Table::create(file("t.dbf"), {{"C", FieldType::Character, 4, 0}});
    {
        Table t(file("t.dbf"));
        ASSERT_TRUE(t.append_blank());
        t.put("C", text("one"));
        t.unlock();
    }
    std::string b = read_file(file("t.dbf"));
    // Replaces the end-of-file byte with a 5-byte record, " half" (flag + 4 characters), and a new
    // end byte, leaving the count at 1.
    b.pop_back();
    b += " half\x1A";
    write_file(file("t.dbf"), b);

    Table t(file("t.dbf"));
    EXPECT_EQ(t.lastrec(), 1u);
    t.go_bottom();
    EXPECT_EQ(t.get("C"), text("one "));
    // The append takes record number 2 and writes over the stray record, which never shows up as a
    // record.
    ASSERT_TRUE(t.append_blank());
    EXPECT_EQ(t.recno(), 2u);
    EXPECT_EQ(t.get("C"), text("    "));
    t.put("C", text("two"));
    t.unlock();
    // The last 11 bytes are record 1 (" one "), record 2 (" two ") and the end-of-file byte; the
    // file keeps its size because record 2 took the stray record's place.
    EXPECT_EQ(read_file(file("t.dbf")).substr(b.size() - 11), std::string(" one  two \x1A"));
}

// Three records "r1".."r3" of one C 4 field (record length 5); the file's bytes.
std::string three_records(const fs::path& p) {
    Table::create(p, {{"C", FieldType::Character, 4, 0}});
    Table t(p, OpenMode::Exclusive);
    for (const char* c : {"r1", "r2", "r3"}) {
        EXPECT_TRUE(t.append_blank());
        t.put("C", text(c));
    }
    // commit puts the bytes on disk while t is still open, so read_file sees all three records.
    t.commit();
    return read_file(p);
}

std::string with_count(std::string bytes, char count) {
    // Only the low byte of the 32-bit count at offset 4 is set, so this serves for counts below
    // 256.
    bytes[4] = count;
    return bytes;
}

TEST_F(DbfTest, RecordsPastTheCountAreCountedAndTakenIn) {
    const fs::path p = file("t.dbf");
    const std::string whole = three_records(p);
    // The count says 1; after the two records past it, a zero-filled record (no deleted flag) and
    // a few bytes of a record cut short.
    write_file(p, with_count(whole, 1).substr(0, whole.size() - 1) + std::string(5, '\0') + " r4");
    {
        Table reader(p, OpenMode::ReadOnly);
        // The zero-filled record stops the counting, so only r2 and r3 count as past the count.
        EXPECT_EQ(reader.records_past_count(), 2u);
        EXPECT_EQ(reader.lastrec(), 1u) << "readers still see the count";
        Table shared(p, OpenMode::Shared);
        EXPECT_THROW(shared.take_records_past_count(), NeedExclusive);
    }
    Table t(p, OpenMode::Exclusive);
    // Taking them in raises the count to 3 and cuts the zero record and the fragment, so the file
    // becomes byte for byte the three-record file.
    EXPECT_EQ(t.take_records_past_count(), 2u);
    EXPECT_EQ(t.lastrec(), 3u);
    t.go_to(3);
    EXPECT_EQ(t.get("C"), text("r3  "));
    EXPECT_EQ(read_file(p), whole) << "the count and the end-of-file byte as if nothing had happened";
    EXPECT_EQ(t.records_past_count(), 0u);
}

TEST_F(DbfTest, RepairSetsTheCountFromTheRecordsTheFileHolds) {
    const fs::path p = file("t.dbf");
    const std::string whole = three_records(p);
    // Header size: the file less three 5-byte records and the end-of-file byte.
    const std::size_t header = whole.size() - 3 * 5 - 1;
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t count_after;
        uint64_t cut;
    } cases[] = {
        {"count past the end", with_count(whole, 64), 3, 0},
        {"cut inside the last record", whole.substr(0, header + 2 * 5 + 3), 2, 3},
        {"records past the count", with_count(whole, 1), 3, 0},
        {"no end-of-file byte", whole.substr(0, whole.size() - 1), 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(p, c.bytes);
        const DbfFile::Repair r = DbfFile::repair(p, file("t.dbf.bad"));
        EXPECT_EQ(r.count_after, c.count_after);
        EXPECT_EQ(r.bytes_cut, c.cut);
        // kept is the copy of the file as it was before the repair.
        EXPECT_EQ(read_file(r.kept), c.bytes) << "the file as it was, beside it";
        // The repaired file is the header with the new count, that many records and a fresh
        // end-of-file byte.
        EXPECT_EQ(read_file(p), with_count(whole.substr(0, header + c.count_after * 5), char(c.count_after)) + "\x1A");
        EXPECT_EQ(Table(p, OpenMode::ReadOnly).lastrec(), c.count_after);
        fs::remove(r.kept);
    }
    // A sound table is left as it is, and no copy is made.
    EXPECT_TRUE(DbfFile::repair(p, file("t.dbf.bad")).kept.empty());
    EXPECT_FALSE(fs::exists(file("t.dbf.bad")));
    // Not while another copy has it open; not when the header itself is gone.
    {
        Table other(p, OpenMode::Shared);
        EXPECT_THROW(DbfFile::repair(p, file("t.dbf.bad")), OpenConflict);
    }
    write_file(p, whole.substr(0, 20));
    EXPECT_THROW(DbfFile::repair(p, file("t.dbf.bad")), CorruptFile);
}

// Opening or creating through a symbolic link throws IoError, and the file it points to is left as
// it was.
TEST_F(DbfTest, NoTableIsOpenedOrCreatedThroughALink) {
    const std::string whole = three_records(file("own.dbf"));
    fs::create_symlink(file("own.dbf"), file("link.dbf"));
    EXPECT_THROW(Table(file("link.dbf"), OpenMode::ReadOnly), IoError);
    EXPECT_THROW(Table::create(file("link.dbf"), {{"X", FieldType::Character, 1, 0}}), IoError);
    EXPECT_EQ(read_file(file("own.dbf")), whole);
}

}  // namespace
}  // namespace platform::table::testing
