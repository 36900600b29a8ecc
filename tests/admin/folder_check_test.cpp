/*
 * Tests the folder consistency check, both as check_folder and as sklad-admin check run as a
 * process. The fixture writes customer K1 in zo and one open debit of 100 in fa_N for period
 * 01.24. It then stores K1's OBWN as 100, so the period starts sound. Each damage case then
 * changes the tables behind the program's back. It must be found among the failures by its named
 * text and make the command exit with 1. Usage errors and unreadable folders exit with 2.
 */
#include "admin/folder_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "admin/admin_fixture.h"
#include "documents/kinds_fixture.h"

namespace sklad {
namespace {

using kinds_fixture::n;
using kinds_fixture::t;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Row = kinds_fixture::Row;
using testing::run_admin;

class FolderCheckTest : public kinds_fixture::KindsTest {
  public:
    using KindsTest::add_records;

    void SetUp() override {
        KindsTest::SetUp();
        add_records("24\\01\\zo", {Row{{"ODB", t("K1")}, {"NODB", t("Klient")}}}, false, 0);
        add_records("24\\01\\fa_N", {Row{{"RD", t("FV ")}, {"NRD", t(kinds_fixture::nrd(1))}, {"KTO", t("O")},
                                         {"ODB", t("K1")}, {"OBWN", n(100)}, {"MAG", t("1")}}},
                    false, 0);
        // The stored total must match the open entry of 100, or the sound case would already list
        // a failure.
        rebuild_and_set_total("K1", 100);
    }
    // The contractor's total as the ledger keeps it, written with its indexes open.
    void rebuild_and_set_total(const std::string& odb, long long obwn) {
        // The period is closed first so that INIT_NTX opens it afresh with its indexes, and closed
        // again after, so that the check and the process read the written record.
        close_period();
        ASSERT_TRUE(INIT_NTX());
        DBSELECTAREA("zo");
        ASSERT_TRUE(DBSEEK(Value(odb)));
        ASSERT_TRUE(REC_LOCK(1));
        FIELDPUT("OBWN", Decimal(obwn));
        DBUNLOCK();
        close_period();
    }
};

TEST_F(FolderCheckTest, ASoundPeriodPassesWithEveryTableAndIndexCounted) {
    const FolderCheck c = check_folder("01.24");
    EXPECT_THAT(c.error, IsEmpty());
    EXPECT_THAT(c.failures, IsEmpty());
    EXPECT_GT(c.tables, 5);
    // More index files than tables means the check counts several indexes for some tables.
    EXPECT_GT(c.indexes, c.tables);

    const auto [status, out] = run_admin("check . 01.24");
    EXPECT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("failures: 0"));
}

struct Damage {
    const char* what;
    std::function<void(FolderCheckTest&)> damage;
    const char* named;
};

class FolderDamageTest : public FolderCheckTest, public ::testing::WithParamInterface<Damage> {};

// True when any failure line contains the text, since a failure line can carry more than the named
// part.
bool names(const std::vector<std::string>& failures, const std::string& text) {
    for (const std::string& f : failures)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

TEST_P(FolderDamageTest, IsNamedAndFailsTheCommand) {
    GetParam().damage(*this);
    const FolderCheck found = check_folder("01.24");
    EXPECT_TRUE(names(found.failures, GetParam().named)) << ::testing::PrintToString(found.failures);
    const auto [status, out] = run_admin("check . 01.24");
    EXPECT_EQ(status, 1) << out;
    EXPECT_THAT(out, HasSubstr(GetParam().named));
}

INSTANTIATE_TEST_SUITE_P(
    BehindTheProgramsBack, FolderDamageTest,
    ::testing::Values(
        Damage{"a header appended without its index",
               [](FolderCheckTest& f) {
                   // The named text "Indeks 24\\01\\dow" is also a prefix of the dowod index name,
                   // and names matches it as a substring.
                   f.add_records("24\\01\\dowod", {Row{{"RD", kinds_fixture::t("FV ")}, {"NRD", kinds_fixture::t(kinds_fixture::nrd(7))}}}, false, 0);
               },
               "Indeks 24\\01\\dow"},
        Damage{"a contractor's total changed by hand", [](FolderCheckTest& f) { f.rebuild_and_set_total("K1", 90); },
               "O K1: OBWN"},
        Damage{"an open entry removed",
               [](FolderCheckTest&) {
                   // The entries table is opened in area 240 under alias fa only for this
                   // deletion. Removing the only entry leaves K1's total of 100 with nothing
                   // behind it.
                   DBSELECTAREA(240);
                   ASSERT_TRUE(DBUSEAREA(false, "24\\01\\fa_N", "fa"));
                   ASSERT_TRUE(REC_LOCK(1));
                   DBDELETE();
                   DBUNLOCK();
                   DBCLOSEAREA();
               },
               "O K1: OBWN"}));

TEST_F(FolderCheckTest, UsageAndUnreadableFoldersExitWithTwo) {
    EXPECT_EQ(run_admin("--help").first, 0);
    // No arguments and an unknown command are usage errors, while --help exits with 0.
    EXPECT_EQ(run_admin("").first, 2);
    EXPECT_EQ(run_admin("frobnicate").first, 2);
    EXPECT_EQ(run_admin("check /nonexistent/folder").first, 2);
    // A month of 13 gets status 2, the same as a folder that does not exist.
    EXPECT_EQ(run_admin("check . 13.24").first, 2);
    EXPECT_EQ(run_admin("check . 02.24").first, 2);  // no such period in the folder
}

}  // namespace
}  // namespace sklad
