// Whole-data work and other copies: a killed upgrade loses nothing, the token guards rebuilds
// and upgrades, a table held elsewhere stops the opening.
#include "catalogue_fixture.h"
#include "session/data.h"

using namespace sklad;
using namespace sklad::catalogue_fixture;

namespace {

// With 300 lines of quantity 1 to 300, the expected total is 300 x 301 / 2 = 45150.
constexpr int kLines = 300;

// Document lines of an older layout (no CENA_N, CENA_B) in period 24\01.
void old_lines() {
    fs::create_directories("24/01");
    const std::vector<FieldDef> fields = {{"RD", FieldType::Character, 3, 0},
                                          {"NRD", FieldType::Character, 8, 0},
                                          {"LP", FieldType::Character, 3, 0},
                                          {"ILOSC", FieldType::Numeric, 15, 3}};
    // The table is written through table::Table directly, outside the work areas, just as a file
    // left on disk would be.
    table::Table::create("24/01/dow.dbf", fields);
    table::Table t("24/01/dow.dbf", table::OpenMode::Exclusive);
    for (int i = 1; i <= kLines; ++i) {
        ASSERT_TRUE(t.append_blank());
        t.put("RD", std::string("FV "));
        // The numbers run from 10000001 to 10000300, eight digits each, so every NRD fills the
        // field exactly.
        t.put("NRD", std::to_string(10000000 + i).substr(0, 8));
        t.put("ILOSC", Decimal(i));
    }
    t.commit();
}

// Every line is there once, with its quantity, whatever layout the table has now.
void expect_all_lines(const fs::path& file) {
    // Read-only, so the check itself changes nothing on disk.
    table::Table t(file, table::OpenMode::ReadOnly);
    ASSERT_EQ(t.lastrec(), static_cast<uint32_t>(kLines));
    Decimal total;
    for (t.go_top(); !t.eof(); t.skip()) total += std::get<Decimal>(t.get("ILOSC"));
    // A lost or doubled line would show in either the count or the total.
    EXPECT_EQ(total, Decimal(kLines * (kLines + 1) / 2));
}

}  // namespace

TEST_F(CatalogueTest, AnUpgradeKilledAtAnyStepLosesNothing) {
    // The upgrade is killed once at each named step, each time from a fresh copy of the old table.
    for (const char* step : {"staged", "copying", "filled", "replaced"}) {
        SCOPED_TRACE(step);
        reset_workareas();
        fs::remove_all("24");
        old_lines();
        const int status = in_child([step] {
            DBSELECTAREA(1);
            // The child takes the firm table exclusively, as a lone rebuild needs. Exit code 4
            // means it could not.
            if (!NET_USE("firma", "firma", true, 1)) _exit(4);
            upgrade_step_hook([step](std::string_view at) {
                if (at == step) raise(SIGKILL);
            });
            INIT_NTX();
            // Exit code 5 tells the parent that the hook never fired.
            _exit(5);  // the kill did not come
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        expect_all_lines("24/01/dow.dbf");  // the table's own name always holds a whole table

        // The killed child held the firm table; the parent takes it again before the next rebuild.
        take_firm();
        ASSERT_TRUE(INIT_NTX());  // the next rebuild finishes the job
        DBSELECTAREA("dow");
        EXPECT_GT(FIELDPOS("CENA_B"), 0);
        // The area is closed before the file is read again through table::Table.
        DBCLOSEAREA();
        expect_all_lines("24/01/dow.dbf");
        EXPECT_FALSE(fs::exists("24/01/dow.new"));
    }
}

TEST_F(CatalogueTest, TheRebuildShowsWhichTableItIsOnAndHowFar) {
    old_lines();
    std::vector<std::string> rows;
    upgrade_step_hook([&](std::string_view at) {
        // The screen is read at the "filled" step, while the progress rows still show this table.
        if (at == "filled") rows = {hc.row_trimmed(11), hc.row_trimmed(12)};
    });
    ASSERT_TRUE(INIT_NTX());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("Zbior 24\\01\\dow.dbf (10/16)"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("%"), std::string::npos) << rows[1];
}

// Two indexes are removed, and a shared holder of firma.dbf stands in for another running copy.
TEST_F(CatalogueTest, AMissingStockIndexIsRebuiltOnlyByALoneCopy) {
    ASSERT_TRUE(INIT_NTX());
    reset_workareas();
    fs::remove("24/01/as.ntx");
    fs::remove("24/01/dow1.ntx");
    {
        // Another copy runs: nothing is rebuilt under it, and this one stops.
        Holder other("firma.dbf", table::OpenMode::Shared);
        DBSELECTAREA(1);
        // false opens the firm table shared, as an ordinary start does.
        ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
        watch(17);
        EXPECT_FALSE(INIT_DBF());
        unwatch();
        ASSERT_FALSE(seen_.empty());
        EXPECT_NE(seen_[0].find("Wszyscy musza wyjsc z programu"), std::string::npos) << seen_[0];
        EXPECT_FALSE(fs::exists("24/01/as.ntx"));
        // A refused start also erases nothing: the remaining index is still in place.
        EXPECT_TRUE(fs::exists("24/01/dow2.ntx"));  // nothing was erased either
    }
    // Alone, the same start rebuilds and opens.
    reset_workareas();
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    ASSERT_TRUE(INIT_DBF());
    EXPECT_TRUE(fs::exists("24/01/as.ntx"));
    EXPECT_TRUE(fs::exists("24/01/dow1.ntx"));
    EXPECT_EQ(ALIAS(2), "AS");
    // After a lone rebuild the firm token is released again.
    EXPECT_FALSE(firma_exclusive());
}

// The archived as.dbf is copied without its index. Opening that month must fail rather than open
// the current period.
TEST_F(CatalogueTest, AnArchivedMonthWithoutItsIndexIsNotOpenedInsteadOfTheCurrentOne) {
    ASSERT_TRUE(INIT_NTX());
    reset_workareas();
    fs::create_directories("23/12");
    fs::copy_file("24/01/as.dbf", "23/12/as.dbf");
    take_firm();
    watch(17);
    EXPECT_FALSE(INIT_DBF("23\\12"));
    unwatch();
    ASSERT_FALSE(seen_.empty());
    EXPECT_NE(seen_[0].find("Plik 23\\12\\as niedostepny"), std::string::npos) << seen_[0];
}

// zd lacks E_MAIL. The upgrade must not run while another copy is open, and it must keep the
// record and the odb index once alone.
TEST_F(CatalogueTest, AContractorFileLackingAFieldEveryCopyNeeds) {
    ASSERT_TRUE(INIT_NTX());
    reset_workareas();
    // zd as an older program left it: no E_MAIL.
    fs::remove("24/01/zd.dbf");
    DBCREATE("24\\01\\zd", {{"ODB", FieldType::Character, 8, 0}, {"NODB", FieldType::Character, 50, 0}});
    DBSELECTAREA(103);
    ASSERT_TRUE(DBUSEAREA(false, "24\\01\\zd", "zd", false));
    DBCREATEINDEX("24\\01\\zd", "odb");
    DBCLOSEAREA();
    add_records("24\\01\\zd", {{{"ODB", Value(std::string("DOST1"))}}});
    {
        Holder other("firma.dbf", table::OpenMode::Shared);
        DBSELECTAREA(1);
        ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
        watch(17);
        EXPECT_FALSE(INIT_DBF());
        unwatch();
        ASSERT_FALSE(seen_.empty());
        EXPECT_NE(seen_[0].find("Wszyscy musza wyjsc z programu"), std::string::npos) << seen_[0];
        // With another copy present, the file still has only its two original fields.
        EXPECT_EQ(fields_on_disk("24\\01\\zd").size(), 2u);
    }
    reset_workareas();
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    ASSERT_TRUE(INIT_DBF());
    DBSELECTAREA("zd");
    EXPECT_GT(FIELDPOS("E_MAIL"), 0);
    EXPECT_EQ(LASTREC(), 1);
    // The rebuilt index keeps the key of the index made before the upgrade.
    EXPECT_EQ(INDEXKEY(1), "odb");
    EXPECT_TRUE(DBSEEK(Value(std::string("DOST1"))));
    EXPECT_FALSE(firma_exclusive());
}

TEST_F(CatalogueTest, OpeningStopsAtATableAnotherCopyHoldsExclusively) {
    ASSERT_TRUE(INIT_NTX());
    reset_workareas();
    // Another copy holds dowod exclusively. The message is checked in the last row seen, after any
    // earlier rows.
    Holder other("24/01/dowod.dbf", table::OpenMode::Exclusive);
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    watch(17);
    EXPECT_FALSE(INIT_DBF());
    unwatch();
    ASSERT_FALSE(seen_.empty());
    EXPECT_NE(seen_.back().find("Plik 24\\01\\dowod niedostepny"), std::string::npos) << seen_.back();
}

// The month-close start keeps the firm token and FA_N open. A start with ZMIANA MM.RR reopens no
// stock cards. A plain start gives the token up.
TEST_F(CatalogueTest, TheMonthCloseKeepsTheTokenToTheEnd) {
    ASSERT_TRUE(INIT_NTX("BEZ_INIT_DBF"));
    EXPECT_TRUE(firma_exclusive());
    EXPECT_EQ(ALIAS(7), "FA_N");
    restart();
    ASSERT_TRUE(INIT_NTX("ZMIANA MM.RR"));
    EXPECT_EQ(ALIAS(2), "");  // not reopened
    ASSERT_TRUE(INIT_NTX());
    EXPECT_FALSE(firma_exclusive());
}
