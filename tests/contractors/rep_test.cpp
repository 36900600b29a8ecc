// ZO_REP: what the form writes back, under the lock, on the record as it is on disk.
#include <sys/wait.h>
#include <unistd.h>

#include "contractors_fixture.h"

namespace sklad::testing {
namespace {

// Adds two helpers to the contractor fixture: one that writes a record from a separate process,
// and one that sets a form variable or fails the test.
class RepTest : public ContractorTest {
  protected:
    // Another copy changes contractor `code` of zo on disk, under its own lock.
    static void other_copy_writes(const std::string& code, const FieldValues& fields) {
        // The write runs in a forked child that opens zo on its own and locks the record itself,
        // so the record changes on disk outside this process; the parent only waits.
        const pid_t pid = fork();
        if (pid == 0) {
            table::Table t("zo.dbf", table::OpenMode::Shared);
            for (t.go_top(); !t.eof(); t.skip(1)) {
                // Codes are stored blank-padded to 8 characters, so the wanted code is padded
                // before comparing; "A" matches "A" followed by seven blanks.
                if (std::get<std::string>(t.get("ODB")) != pad(code, 8)) continue;
                // The child's exit status tells what happened: 2 if the record lock is refused, 1
                // if no record has the code, and 0 after the write.
                if (!t.lock_record()) _exit(2);
                for (const auto& [name, value] : fields) t.put(name, value);
                // The commit comes before the unlock, so the new values are on disk before the
                // lock is released and before the parent's ZO_REP can lock the record.
                t.commit();
                t.unlock();
                _exit(0);
            }
            _exit(1);
        }
        int status = 0;
        // Waiting for the child makes its write finished before the parent goes on.
        waitpid(pid, &status, 0);
        // In gtest, an ASSERT in a void helper returns only from the helper, so the calling test
        // carries on but is marked failed.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The failure message names the variable that memvar_put refused.
    static void put(const char* var, const Value& v) { ASSERT_TRUE(memvar_put(var, v)) << var; }
};

TEST_F(RepTest, OnlyWhatTheOperatorChangedIsWrittenAndNeverTheBalances) {
    customer("A", "STARA NAZWA", {{"NODB1", std::string("LINIA 2")}, {"OBWN", table_fixture::num("10")},
                                   {"NR_INI", std::string("N")}, {"DATA_INI", Date::from_ymd(2023, 5, 1)}});
    select_on(1, "A");
    // The form is read before the other copy writes, so it still holds the old NODB1 and OBWN; the
    // checks below show that those stale values are not written back.
    ZO_READ();
    // Meanwhile a settlement posting and an edit of another line by other copies.
    other_copy_writes("A", {{"OBWN", table_fixture::num("110")}, {"BOMA", table_fixture::num("5")},
                            {"NODB1", std::string("ZMIENIONA GDZIE INDZIEJ")}});
    put("M_NODB", std::string("NOWA NAZWA"));
    // If ZO_REP wrote every variable it finds, this would turn OBWN from 110 into 0.
    memvar_new("M_OBWN", Decimal(0));  // a stray variable of a balance field is no part of the form
    ASSERT_TRUE(ZO_REP());
    EXPECT_EQ(stored_field("zo", "A", "NODB"), "NOWA NAZWA");
    EXPECT_EQ(stored_field("zo", "A", "NODB1"), "ZMIENIONA GDZIE INDZIEJ");
    EXPECT_EQ(stored_field("zo", "A", "OBWN"), "110");
    EXPECT_EQ(stored_field("zo", "A", "BOMA"), "5");
    // Changing the name moves NR_INI from "N" to "A" and sets DATA_INI to the fixture's current
    // day.
    EXPECT_EQ(stored_field("zo", "A", "NR_INI"), "A") << "a changed name stamps the record";
    EXPECT_EQ(stored_field("zo", "A", "DATA_INI"), "20240115");
    // Removes the variable this test created.
    memvar_release("M_OBWN");
}

TEST_F(RepTest, TheTaxNumberRules) {
    struct Case {
        const char* name;
        const char* code;
        const char* stored;
        const char* typed;
        bool right7;
        const char* expected;
        const char* message;  // "" = none
    };
    // Each case gives a stored and a typed number. A stored 13-character number changes only with
    // right 7, and then with a warning. The same digits without dashes are taken without a
    // message. An 8-character stored number changes freely. A typed 5-character entry and the
    // DETAL and POLKARD codes leave REGON empty.
    const Case cases[] = {
        {"a long number changes only with right 7", "A1", "123-456-32-18", "5260250274", false, "123-456-32-18",
         "Nie przyjmuje zmiany NIPu !"},
        {"... and with it, with a warning", "A2", "123-456-32-18", "5260250274", true, "5260250274",
         "UWAGA - zmieniony NIP !"},
        {"the same digits written otherwise", "A3", "123-456-32-18", "1234563218", false, "1234563218", ""},
        {"a short stored number changes freely", "A4", "12345678", "5260250274", false, "5260250274", ""},
        {"fewer than 6 characters is no number", "A5", "", "12345", false, "", ""},
        {"retail sales keep none", "DETAL", "", "5260250274", false, "", ""},
        {"card payments keep none", "POLKARD", "", "5260250274", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        customer(c.code, "KLIENT", {{"REGON", std::string(c.stored)}});
        // Twenty blanks stand for a rights string that has right 7; rights_without({7}) gives one
        // without it.
        M_PRAWA = c.right7 ? std::string(20, ' ') : rights_without({7});
        select_on(1, c.code);
        ZO_READ();
        put("M_REGON", std::string(c.typed));
        // Clearing after ZO_READ leaves only the messages shown by ZO_REP to be checked.
        backend->messages.clear();
        ASSERT_TRUE(ZO_REP());
        EXPECT_EQ(stored_field("zo", c.code, "REGON"), c.expected);
        // An empty expected message means no message may be shown at all.
        if (*c.message) EXPECT_TRUE(shown(c.message));
        else EXPECT_TRUE(messages().empty());
    }
}

TEST_F(RepTest, PaymentDaysAndTheChangeStamp) {
    struct Case {
        const char* spz;
        int typed_days;
        const char* days;
    };
    // P, T, H and F keep the typed days. G, * and K store 0 whatever was typed. A negative count
    // such as -3 for P is stored as 0.
    const Case cases[] = {{"P", 14, "14"}, {"T", 7, "7"}, {"H", 7, "7"}, {"F", 30, "30"},
                          {"G", 14, "0"},  {"*", 14, "0"}, {"K", 14, "0"}, {"P", -3, "0"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spz) + " " + std::to_string(c.typed_days));
        // Each case gets its own record (T1 to T8), so no case reads another's result.
        const std::string code = "T" + std::to_string(++n);
        customer(code, "KLIENT", {{"NR_INI", std::string("N")}, {"DATA_INI", Date::from_ymd(2024, 1, 15)}});
        select_on(1, code);
        ZO_READ();
        put("M_SPZ", std::string(c.spz));
        put("M_TEZ", Decimal(c.typed_days));
        ASSERT_TRUE(ZO_REP());
        EXPECT_EQ(stored_field("zo", code, "TEZ"), c.days);
        EXPECT_EQ(stored_field("zo", code, "NR_INI"), "N") << "created today: the stamp stays";
    }

    // A remark is no stamped change; a street is.
    customer("S", "KLIENT", {{"NR_INI", std::string("N")}, {"DATA_INI", Date::from_ymd(2023, 3, 3)}});
    select_on(1, "S");
    ZO_READ();
    put("M_NOTES", std::string("DZWONIC RANO"));
    ASSERT_TRUE(ZO_REP());
    EXPECT_EQ(stored_field("zo", "S", "NR_INI"), "N");
    EXPECT_EQ(stored_field("zo", "S", "DATA_INI"), "20230303");
    // The form is read again so that the second ZO_REP compares against the record as the first
    // one stored it.
    ZO_READ();
    put("M_UODB", std::string("DLUGA 1"));
    ASSERT_TRUE(ZO_REP());
    // A street change stamps the record just as a name change does.
    EXPECT_EQ(stored_field("zo", "S", "NR_INI"), "A");
    EXPECT_EQ(stored_field("zo", "S", "DATA_INI"), "20240115");
}

}  // namespace
}  // namespace sklad::testing
