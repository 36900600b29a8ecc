/*
 * Runs the work-area engine against the fixture's catalogue, with dd selected in area 4 and the
 * cards open in area 2 at the start of each test. It checks how table file names are folded, area
 * and alias lookup, index order and seeking, and reading and writing fields across areas through a
 * relation. It also covers filters and conditions that read session variables, locate/continue and
 * DBEVAL scopes, the locks changes need, pack and zap under exclusive use, and copying, appending
 * and totalling between tables.
 */
#include <gtest/gtest.h>

#include "data/engine_fixture.h"
#include "session/memvar.h"
#include "ui/console.h"

namespace sklad {
namespace {

using namespace engine_fixture;
namespace table = platform::table;
using table_fixture::num;

TEST_F(EngineTest, FileNamesAreFoldedAndCompleted) {
    struct Case {
        const char* name;
        const char* ext;
        const char* path;
    } cases[] = {{"24\\01\\DOWOD", ".dbf", "24/01/dowod.dbf"}, {" rob/D03 ", ".ntx", "rob/d03.ntx"},
                 {"fa_N", ".dbf", "fa_n.dbf"},                   {"xxx.DBF", ".dbf", "xxx.dbf"},
                 {"/Data/Firma", ".dbf", "/Data/firma.dbf"}};
    // Backslashes become '/', surrounding blanks go and the file name is lowercased. The extension
    // is added, or lowercased if already present. Folder names keep their case, as "/Data" shows.
    for (const Case& c : cases) EXPECT_EQ(table_file(c.name, c.ext), std::filesystem::path(c.path)) << c.name;
    EXPECT_TRUE(std::filesystem::exists("24/01/as.ntx"));
    EXPECT_TRUE(std::filesystem::exists("rob/d03.ntx"));
}

TEST_F(EngineTest, AreasIndexesAndStructure) {
    // Alias lookup ignores case and an unknown alias gives 0. ALIAS() answers in uppercase
    // although the table was opened as "dd".
    EXPECT_EQ(SELECT(), 4);
    EXPECT_EQ(SELECT("AS"), 2);
    EXPECT_EQ(SELECT("zo"), 0);
    EXPECT_EQ(ALIAS(), "DD");
    EXPECT_EQ(ALIAS(2), "AS");
    DBSELECTAREA("as");
    EXPECT_TRUE(USED());
    EXPECT_EQ(INDEXKEY(), "mag+indeks");
    EXPECT_EQ(INDEXORD(), 1);
    EXPECT_EQ(FCOUNT(), 6);
    EXPECT_EQ(FIELDPOS("Nazwa"), 3);
    EXPECT_EQ(FIELDPOS("KOD13"), 0) << "optional fields are tested this way";
    EXPECT_EQ(FIELDNAME(4), "ILOSC");
    EXPECT_EQ(FIELDNAME(7), "");
    EXPECT_EQ(DBSTRUCT(), kStock);
    EXPECT_EQ(LASTREC(), 3);

    DBGOTOP();
    // Character fields come back padded to their width, here 8.
    EXPECT_EQ(field_text("indeks"), "CUKIER  ") << "index order: 1CUKIER first";
    // ORDSETFOCUS returns the order that was active, so switching to natural order (0) answers 1.
    EXPECT_EQ(ORDSETFOCUS(0), 1);
    DBGOTOP();
    EXPECT_EQ(RECNO(), 1);
    EXPECT_EQ(INDEXKEY(), "");
    EXPECT_EQ(INDEXKEY(1), "mag+indeks");
    ORDSETFOCUS(1);
    // The seek value is compared with the key mag+indeks. It finds record 3, whose padded key
    // "2MAKA    " starts with "2MAKA".
    EXPECT_TRUE(DBSEEK(std::string("2MAKA")));
    EXPECT_TRUE(FOUND());
    EXPECT_EQ(RECNO(), 3);
    EXPECT_FALSE(DBSEEK(std::string("3")));
    EXPECT_TRUE(EOF());
    // A failed seek leaves EOF with the record number one past the last, 4 for three records.
    EXPECT_EQ(RECNO(), 4);
    DBGOBOTTOM();
    EXPECT_EQ(RECNO(), 3);
    // Skipping back past the top stops on the first record in index order, record 2 (1CUKIER),
    // with BOF set.
    DBSKIP(-5);
    EXPECT_TRUE(BOF());
    EXPECT_EQ(RECNO(), 2);
    ORDLISTCLEAR();
    EXPECT_EQ(INDEXORD(), 0);
    EXPECT_THROW(DBSEEK(std::string("1")), table::TableError);

    // An unused area answers neutrally and refuses actions.
    DBSELECTAREA(50);
    EXPECT_FALSE(USED());
    EXPECT_EQ(RECNO(), 0);
    EXPECT_TRUE(EOF());
    EXPECT_EQ(FCOUNT(), 0);
    EXPECT_EQ(ALIAS(), "");
    EXPECT_FALSE(FOUND());
    // On an unused area closing and unlocking do nothing, while moving or reading a field throws.
    DBCLOSEAREA();
    DBUNLOCK();
    EXPECT_THROW(DBSKIP(), table::TableError);
    EXPECT_THROW(FIELDGET("nazwa"), table::TableError);
}

TEST_F(EngineTest, FieldsByNameAcrossAreasAndTheirTypes) {
    DBSELECTAREA("dd");
    DBSETRELATION("as", "mag+indeks");
    std::vector<std::string> names;
    // In index order the lines are 1CUKIER/2, 1SOL/3 and 2MAKA/1. The relation positions the cards
    // on each line's key, and for SOL no card matches, so the related name reads blank.
    for (DBGOTOP(); !EOF(); DBSKIP()) names.push_back(field_text("lp") + ":" + trimmed(field_text("as->nazwa")));
    EXPECT_EQ(names, (std::vector<std::string>{"  2:CUKIER 1", "  3:", "  1:MAKA 2"}));

    DBGOTOP();
    EXPECT_EQ(field_number("as->ilosc"), num("0"));
    EXPECT_THROW(FIELDPUT("as->ilosc", num("1")), table::LockRequired) << "a shared table changes under a lock";
    DBSELECTAREA("as");
    // The lock is taken in area 2 on the related card 1CUKIER. After it, writes through "as->"
    // from area 4 succeed.
    ASSERT_TRUE(RLOCK());
    DBSELECTAREA("dd");
    FIELDPUT("as->ilosc", num("2.5"));
    FIELDPUT("as->data", Date::from_ymd(2024, 1, 31));
    FIELDPUT("as->oferta", true);
    EXPECT_EQ(field_number("as->ilosc"), num("2.5"));
    EXPECT_EQ(FD("AS->DATA"), Date::from_ymd(2024, 1, 31));
    EXPECT_TRUE(field_logical("as->oferta"));
    // A field number reads from the current area dd, where field 3 is LP.
    EXPECT_EQ(FIELDGET(3), Value(std::string("  2")));
    // A read with the wrong type, a value of the wrong type, an unknown field or an unknown alias
    // all throw.
    EXPECT_THROW(field_number("as->nazwa"), table::FieldError);
    EXPECT_THROW(field_text("as->ilosc"), table::FieldError);
    EXPECT_THROW(FIELDGET("zo->odb"), table::TableError);
    EXPECT_THROW(FIELDGET("nosuch"), table::FieldError);
    EXPECT_THROW(FIELDPUT("as->ilosc", std::string("x")), table::FieldError);
    DBUNLOCKALL();
    DBCOMMITALL();

    // Once the relation is cleared, moving dd to SOL leaves the cards on CUKIER.
    DBCLEARRELATION();
    DBSKIP();
    EXPECT_EQ(field_text("indeks"), "SOL     ");
    EXPECT_EQ(trimmed(field_text("as->nazwa")), "CUKIER 1") << "no longer follows";
}

TEST_F(EngineTest, SessionVariablesInFiltersAndConditions) {
    memvar_new("M_NR_MAG", Value(std::string("2")));
    memvar_new("M_MIN", Value(num("4")));
    DBSELECTAREA("as");
    // Variable names ignore case and may carry the M-> prefix. With M_NR_MAG "2" and M_MIN 4, only
    // record 3 (warehouse 2, 4.5) passes.
    DBSETFILTER("mag $ M_nr_mag .AND. ilosc >= M->M_MIN");
    EXPECT_EQ(DBFILTER(), "mag $ M_nr_mag .AND. ilosc >= M->M_MIN");
    std::vector<long> seen;
    for (DBGOTOP(); !EOF(); DBSKIP()) seen.push_back(RECNO());
    EXPECT_EQ(seen, std::vector<long>{3});
    // The filter reads the variables as they are now.
    memvar_put("M_NR_MAG", Value(std::string("1")));
    memvar_put("M_MIN", Value(num("0")));
    seen.clear();
    for (DBGOTOP(); !EOF(); DBSKIP()) seen.push_back(RECNO());
    EXPECT_EQ(seen, (std::vector<long>{2, 1}));
    DBCLEARFILTER();

    // M_MIN is now 0, so the first card over 0 in warehouse 2 is record 3.
    EXPECT_TRUE(__DBLOCATE("ilosc > M_MIN .AND. mag = '2'"));
    EXPECT_EQ(RECNO(), 3);
    EXPECT_THROW(__DBLOCATE("ilosc > M_NO_SUCH"), table::ExprError);
    // The variables are released so later tests do not find them.
    memvar_release("M_NR_MAG");
    memvar_release("M_MIN");
}

TEST_F(EngineTest, LocateEvalAndDateFromTheConsoleClock) {
    DBSELECTAREA("as");
    ORDSETFOCUS(0);
    std::vector<long> hits;
    // Natural order, so the hits come as records 1 and 2. The final failed continue leaves FOUND()
    // false.
    for (bool ok = __DBLOCATE([] { return field_text("mag") == "1"; }); ok; ok = __DBCONTINUE()) hits.push_back(RECNO());
    EXPECT_EQ(hits, (std::vector<long>{1, 2}));
    EXPECT_FALSE(FOUND());

    Decimal total;
    // The count is the number of records evaluated: the two warehouse-1 cards add 10 + 0.
    EXPECT_EQ(DBEVAL([&] { total += field_number("ilosc"); }, "mag = '1'"), 2);
    EXPECT_EQ(total, num("10"));
    // This call is limited to record 3, so one record adds 4.5 to the earlier 10.
    EXPECT_EQ(DBEVAL([&] { total += field_number("ilosc"); }, {}, {}, 0, 3), 1);
    EXPECT_EQ(total, num("14.5"));

    DBGOTO(2);
    ASSERT_TRUE(RLOCK());
    // The date is taken from DATE(), the same call the condition below compares against.
    FIELDPUT("data", DATE());
    DBUNLOCK();
    EXPECT_TRUE(__DBLOCATE("data = DATE()"));
    EXPECT_EQ(RECNO(), 2);
}

TEST_F(EngineTest, DeletePackAndZapNeedExclusiveUse) {
    DBSELECTAREA("as");
    DBGOTO(2);
    // Deleting on a shared table without a lock throws.
    EXPECT_THROW(DBDELETE(), table::LockRequired);
    ASSERT_TRUE(RLOCK());
    DBDELETE();
    EXPECT_TRUE(DELETED());
    DBUNLOCK();
    // DBEVAL skips deleted records, so two of three are counted.
    EXPECT_EQ(DBEVAL([] {}), 2) << "deleted records are hidden";
    // A file lock covers the recall and the second delete without record locks.
    ASSERT_TRUE(FLOCK());
    DBGOTO(2);
    DBRECALL();
    EXPECT_EQ(DBEVAL([] {}), 3);
    DBGOTO(2);
    DBDELETE();
    DBUNLOCK();
    // Pack and zap refuse shared use even with no lock held.
    EXPECT_THROW(__DBPACK(), table::NeedExclusive);
    EXPECT_THROW(__DBZAP(), table::NeedExclusive);

    DBCLOSEAREA();
    ASSERT_TRUE(DBUSEAREA(false, "24\\01\\as", "as", false));
    ORDLISTADD("24\\01\\as");
    // Pack removes deleted record 2, so 2MAKA becomes record 2 and the reattached index finds it
    // there.
    __DBPACK();
    EXPECT_EQ(LASTREC(), 2);
    EXPECT_TRUE(DBSEEK(std::string("2MAKA")));
    EXPECT_EQ(RECNO(), 2);
    __DBZAP();
    EXPECT_EQ(LASTREC(), 0);
    EXPECT_TRUE(EOF());
}

TEST_F(EngineTest, CopyAppendAndTotal) {
    DBSELECTAREA("as");
    // Only cards with quantity over 0 are copied, records 1 and 3. The name folds to rob/xxx.dbf.
    EXPECT_EQ(__DBCOPY("ROB\\XXX", {"mag", "indeks", "ilosc"}, "ilosc > 0"), 2);
    EXPECT_TRUE(std::filesystem::exists("rob/xxx.dbf"));

    // The entry lines take the cards' fields by name; the condition reads the source.
    DBSELECTAREA("dd");
    // The condition reads the source: only 1MAKA 10 has warehouse '1', since CUKIER was not
    // copied. The second call takes the same card again through the quantity test.
    EXPECT_EQ(__DBAPP("rob\\xxx", {}, "mag = '1'"), 1);
    EXPECT_EQ(__DBAPP("rob\\xxx", {}, [] { return field_number("ilosc") > Decimal(5); }), 1);
    EXPECT_EQ(SELECT(), 4);
    // Two appended lines after the three from the fixture give 5. Both new lines are 1MAKA with
    // ILOSC 10, copied by name.
    EXPECT_EQ(LASTREC(), 5);
    DBGOTO(4);
    EXPECT_EQ(field_text("indeks"), "MAKA    ");
    EXPECT_EQ(field_number("ilosc"), num("10"));
    EXPECT_TRUE(DBSEEK(std::string("1MAKA")));

    // Totals by warehouse over the lines in index order.
    EXPECT_EQ(__DBTOTAL("rob\\suma", "mag", {"ilosc"}), 2);
    // Area 0 picks a free area. The alias defaults to the file name in uppercase.
    DBSELECTAREA(0);
    ASSERT_TRUE(DBUSEAREA(false, "rob\\suma"));
    EXPECT_EQ(ALIAS(), "SUMA");
    DBGOTOP();
    EXPECT_EQ(field_number("ilosc"), num("20"));
    DBSKIP();
    EXPECT_EQ(field_text("mag"), "2");
    EXPECT_EQ(field_number("ilosc"), num("0"));
}

}  // namespace
}  // namespace sklad
