// Password dialogues: the operator's own password, the correction password, the supervisor's
// authorisation and the password before the installation settings.
#include <filesystem>

#include "operators_fixture.h"

namespace sklad::testing {
namespace {

// Record 0 is reached with Enter and record 1 with Down Enter, as in the helpers below.
const std::vector<Operator> kStaff = {
    {"0", "Szef Jan", "SZEF", std::string(20, 'T')},
    {"1", "Nowak Anna", "ANNA", "NTTTTTTTTTTTTTTTT"},
    {"2", "Kowal Piotr", "", "TNNNNNNNNNNNNNNNN"},
};

class PasswordTest : public OperatorTest {
  protected:
    void SetUp() override {
        OperatorTest::SetUp();
        make_prawa(kStaff);
    }
    // keys() takes key names, so the password is spelled one letter at a time.
    void login_anna() {
        keys("Down Enter A N N A Enter");
        ASSERT_TRUE(ZMIANAOPERATORA());
    }
    void login_supervisor() {
        keys("Enter S Z E F Enter");
        ASSERT_TRUE(ZMIANAOPERATORA());
    }
};

// The old scheme's check ignores case and compares at most 10 characters, so "szef" matches "SZEF
// " but the 12-character "SZEF       X" does not. An all-blank stored value accepts any input. An
// empty password is still stored the old way, scrambled.
TEST(PasswordHash, SaltedSlowHashesKeepTheCaseAndTheOldScrambleIsStillAccepted) {
    const std::string a = password_hash("Tajne Haslo 2024 bardzo dlugie haslo!!"), b = password_hash("Tajne Haslo 2024 bardzo dlugie haslo!!");
    ASSERT_TRUE(is_password_hash(a)) << a;
    EXPECT_NE(a, b) << "salted";
    EXPECT_LE(a.size(), static_cast<std::size_t>(HASLO_WIDTH));
    EXPECT_EQ(a.find("Tajne"), std::string::npos);
    EXPECT_TRUE(password_accepts(a, "Tajne Haslo 2024 bardzo dlugie haslo!!"));
    for (const char* wrong : {"TAJNE HASLO 2024 BARDZO DLUGIE HASLO!!", "Tajne Haslo", ""})
        EXPECT_FALSE(password_accepts(a, wrong)) << wrong;
    // Under the old scheme: upper case, at most 10 characters, padded.
    EXPECT_TRUE(password_accepts("SZEF      ", "szef"));
    EXPECT_FALSE(password_accepts("SZEF      ", "SZEF       X"));
    EXPECT_TRUE(password_accepts(std::string(10, ' '), "cokolwiek")) << "no password";
    EXPECT_EQ(stored_password_of(""), MOJ_ENCODE(std::string(10, ' ')));
}

TEST_F(PasswordTest, ChangingOnesOwnPassword) {
    struct Case {
        const char* first;
        const char* second;  // nullptr: not asked
        const char* message;
        const char* password;
    };
    const Case cases[] = {
        {"Esc", nullptr, "Nie zmieniam hasła", "ANNA"},
        {"A N N A Enter", nullptr, "Baw sie czyms innym", "ANNA"},
        {"n o w e Enter", "n o w e Enter", "Hasło zostało zmienione", "nowe"},
        {"n o w e Enter", "N O W E Enter", "Nie zmieniam hasła", "ANNA"},  // case counts
        {"n o w e Enter", "I N N E Enter", "Nie zmieniam hasła", "ANNA"},
        {"n o w e Enter", "Esc", "Nie zmieniam hasła", "ANNA"},
    };
    // Each case rebuilds the table and clears the recorded messages, so earlier rounds cannot
    // satisfy shown().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        reset_session();
        make_prawa(kStaff);
        backend->messages.clear();
        login_anna();
        // Down moves to Nowak's own record, the one where F6 is offered to her.
        keys(std::string("Down F6 ") + c.first);
        if (c.second != nullptr) {
            pause();  // "Powtorz jeszcze raz"
            keys(c.second);
        }
        pause();
        // Anna is no administrator and has a password: the list closes after the change.
        EXPECT_TRUE(ZMIANAOPERATORA());
        EXPECT_EQ(backend->queue.pending(), 0u);
        EXPECT_TRUE(shown(c.message)) << c.message;
        EXPECT_TRUE(hashed_password_is("1", c.password)) << stored_password("1");
    }
}

// Another shared handle locks record 2, which is Nowak's, so writing the new hash fails.
TEST_F(PasswordTest, AChangeTheLockRefusedIsNotReportedAsMade) {
    login_anna();
    table::Table other("prawa.dbf", table::OpenMode::Shared);
    ASSERT_TRUE(other.lock_record(2));
    keys("Down F6 N O W E Enter");
    pause();
    keys("N O W E Enter");
    pause(25);
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_FALSE(shown("Hasło zostało zmienione"));
    EXPECT_TRUE(shown("Nie zmieniam hasła"));
    EXPECT_TRUE(hashed_password_is("1", "ANNA"));
}

TEST_F(PasswordTest, TheSupervisorsNewPasswordAuthorisesAtOnce) {
    login_supervisor();
    // After the supervisor logs in, M_BOSS0 holds his stored password, and a change is written
    // there at once.
    EXPECT_TRUE(password_accepts(M_BOSS0, "SZEF"));
    keys("F6 N O W Y Enter");
    pause();
    keys("N O W Y Enter");
    pause();
    keys("Esc");  // an administrator's list stays open
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_TRUE(password_accepts(M_BOSS0, "NOWY"));
    EXPECT_FALSE(password_accepts(M_BOSS0, "SZEF"));
}

TEST_F(PasswordTest, TheCorrectionPasswordIsSetByTheSupervisorAndNeverEmptied) {
    login_supervisor();
    std::string prompt;
    // Alt-Z saves row 20 while the correction-password prompt is open.
    SETKEY(K_ALT_Z, [&] { prompt = row(20); });
    // The first Alt-F6 sets POPRAWA. The second submits an empty entry, and the third is left with
    // Esc.
    keys("Alt-F6 Alt-Z P O P R A W A Enter Alt-F6 Enter");
    pause();
    keys("Alt-F6 Esc");
    pause();
    keys("Esc");
    ASSERT_TRUE(ZMIANAOPERATORA());
    SETKEY(K_ALT_Z, {});
    EXPECT_EQ(prompt.substr(0, 29), "      Hasło poprawy np. TUMP") << "the default as the example";
    EXPECT_EQ(pad(J_BOSS, 10), pad("POPRAWA", 10));
    // Reads the settings back from the file, so the checks below see the saved value.
    reset_settings();
    read_settings_file();
    EXPECT_EQ(pad(J_BOSS, 10), pad("POPRAWA", 10)) << "saved in parametr.mem; an empty entry and Esc kept it";

    // A session reset brings J_BOSS back to TUMP. Kowal is not the supervisor, so his Alt-F6
    // changes nothing, and the assertion below shows it.
    reset_session();
    keys("Down Down Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());
    keys("Alt-F6 Esc");  // no supervisor: nothing
    ZMIANAOPERATORA();
    EXPECT_EQ(backend->queue.pending(), 0u);
    EXPECT_EQ(J_BOSS, "TUMP");
}

// "####" in L_BOSS0 means not yet authorised. A success copies the supervisor's password there,
// and later calls pass without a prompt. Two wrong answers refuse, and the empty queue shows
// exactly the listed keys were read.
TEST_F(PasswordTest, TheSupervisorAuthorisesWithTwoAttemptsOncePerDocument) {
    struct Case {
        std::string boss;
        const char* typed;
        bool ok;
    };
    const std::string hashed = password_hash("Szef-Jan");
    const Case cases[] = {
        {hashed, "S z e f - J a n Enter", true},
        {hashed, "S Z E F - J A N Enter X Enter", false},  // a hashed password keeps its case
        {hashed, "X Enter S z e f - J a n Enter", true},
        {"SZEF      ", "S Z E F Enter", true},
        {"SZEF      ", "s z e f Enter", true},
        {"SZEF      ", "X Enter S Z E F Enter", true},
        {"SZEF      ", "X Enter Y Enter", false},
        {"          ", "Enter", true},  // no supervisor password
        // A password beginning with "HAS" must be typed like any other.
        {"HASLO1    ", "C O K O L W I E K Enter X Enter", false},
        {"HASLO1    ", "X Enter H A S L O 1 Enter", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boss + " / " + c.typed);
        M_BOSS0 = c.boss;
        L_BOSS0 = "####";
        keys(c.typed);
        EXPECT_EQ(supervisor_consent("Zły płatnik - prawo do sprzedazy"_852), c.ok);
        EXPECT_EQ(backend->queue.pending(), 0u);
        EXPECT_EQ(L_BOSS0, c.ok ? c.boss : "####");
        if (c.ok) {
            EXPECT_TRUE(supervisor_consent()) << "the rest of the document asks nothing";
        }
    }
}

// Two wrong answers refuse. The check closes the prawa table each time, and it asks nothing when
// there is no password or no table.
TEST_F(PasswordTest, TheInstallationSettingsAskTheSupervisorsPassword) {
    keys("S Z E F Enter");
    EXPECT_TRUE(administrator_password());
    keys("X Enter Y Enter");
    EXPECT_FALSE(administrator_password());
    EXPECT_EQ(SELECT("prawa"), 0);
    make_prawa({{"0", "Szef Jan", ""}});
    EXPECT_TRUE(administrator_password()) << "no password, no question";
    std::filesystem::remove("prawa.dbf");
    EXPECT_TRUE(administrator_password()) << "no operator table yet";
    EXPECT_EQ(backend->queue.pending(), 0u);
}

}  // namespace
}  // namespace sklad::testing
