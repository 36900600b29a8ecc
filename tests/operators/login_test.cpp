// The operator change on the headless console: login, logout, leaving the list, the session a
// login sets up and the workstation slot it marks.
#include <algorithm>
#include <fstream>

#include "golden.h"
#include "operators_fixture.h"

namespace sklad::testing {
namespace {

// Record order matters: every test reaches an operator by pressing Down from the top of the list,
// so record 0 is Szef, one Down is Nowak, two reach Kowal, whose blank password logs him in
// without a prompt, and three reach Lis. A rights string gives one letter per right, so Nowak's
// leading N makes PRAWA(1) false and her next T makes PRAWA(2) true.
const std::vector<Operator> kStaff = {
    {"0", "Szef Jan", "SZEF", std::string(20, 'T')},
    {"1", "Nowak Anna", "ANNA", "NTTTTTTTTTTTTTTTT", "NNNNNNNN", "EPSON", "-D03"},
    {"2", "Kowal Piotr", "", "TNNNNNNNNNNNNNNNN"},
    {"3", "Lis Ewa", "EWA", "NNN", "NNNNNNNT", "FP-600 COM1"},
};

class LoginTest : public OperatorTest {
  protected:
    // Each test starts with a fresh operator table holding kStaff.
    void SetUp() override {
        OperatorTest::SetUp();
        make_prawa(kStaff);
    }
    // Rows of the screen captured while the list waits, each time Alt-Z is pressed.
    std::vector<std::string> captured;
    // Binds Alt-Z to save the listed rows, each followed by "|". For rows {20, 21}, with row 21
    // blank, one capture is "row20text||". The rows are copied into the lambda because the
    // initializer_list's array does not outlive this call, while the handler runs later, inside
    // the list.
    void capture(std::initializer_list<int> rows) {
        std::vector<int> r(rows);
        SETKEY(K_ALT_Z, [this, r] {
            std::string s;
            for (int i : r) s += row(i) + "|";
            captured.push_back(s);
        });
    }
    // The Alt-Z handler captures this, so it is replaced with an empty one before the fixture goes
    // away.
    void TearDown() override {
        SETKEY(K_ALT_Z, {});
        OperatorTest::TearDown();
    }
};

// Keys are queued before the call. ZMIANAOPERATORA reads them as the list runs, so Down Enter
// picks record 1 and the typed text answers its password prompt.
TEST_F(LoginTest, TheRightPasswordLogsInAndTheRecordGoesIntoTheSession) {
    keys("Down Enter");
    type("ANNA");
    keys("Enter");
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_NR, "1");
    // Session fields come back padded to their full width, 30 here and 20 for the rights strings.
    EXPECT_EQ(M_NAZWISKO, pad("Nowak Anna", 30));
    EXPECT_EQ(M_PRAWA, pad("NTTTTTTTTTTTTTTTT", 20));
    EXPECT_FALSE(PRAWA(1));
    EXPECT_TRUE(PRAWA(2));
    EXPECT_EQ(M_PRAWA1, pad("NNNNNNNN", 20));
    EXPECT_EQ(M_PRAWA2, "-D03") << "trimmed";
    // The extras string "-D03" denies item 3 of menu D.
    EXPECT_TRUE(menu_denied('D', 3));
    EXPECT_EQ(M_NR_KASY, "1") << "a blank register is register 1";
    EXPECT_EQ(M_DRUKARKA, pad("EPSON", 30));
    EXPECT_FALSE(TOJESTKASA);
    EXPECT_EQ(SELECT("prawa"), 0) << "the list closes its table";
    // No keys left over means the login asked nothing beyond the one password.
    EXPECT_EQ(backend->queue.pending(), 0u);
}

// Compares the screen at the first wait for a key, which is the list as first drawn, with the
// stored golden file.
TEST_F(LoginTest, OperatorListScreen) {
    keys("Down Down Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());
    ASSERT_FALSE(backend->queue.waits().empty());
    expect_golden_screen(backend->queue.waits().front(), "operators/golden/operator_list.txt");
}

// Each round opens the list again. The pause lets the refusal window run out, since it waits one
// second for a key, and Up leaves the cursor where the next Down expects it. The empty password is
// refused as well.
TEST_F(LoginTest, AWrongPasswordIsRefusedAsOftenAsItIsTyped) {
    for (const char* wrong : {"ANA", "", "ANNA1"}) {
        keys("Down Enter");
        type(wrong);
        keys("Enter");
        pause();
        keys("Up");  // back to the top, as the next round expects
    }
    keys("Down Enter");
    type("ANNA");
    keys("Enter");
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_NR, "1");
    int refusals = 0;
    // The backend records a message once per showing, so three refusals count 3 even though the
    // text is the same each time.
    for (const std::string& m : messages()) refusals += m == "Błednie podane hasło";
    EXPECT_EQ(refusals, 3);
}

// Kowal has no password, so Enter alone logs him in. With nothing left in the queue, no prompt was
// shown.
TEST_F(LoginTest, ABlankPasswordIsNotAsked) {
    keys("Down Down Enter");
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_NR, "2");
    EXPECT_TRUE(is_administrator());
    EXPECT_EQ(backend->queue.pending(), 0u);
}

// Each call opens the list again, so the second call starts on record 0 with Kowal still in the
// session.
TEST_F(LoginTest, EnterOnAnotherRecordClosesTheListEvenWhenThePasswordWasWrong) {
    keys("Down Down Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());
    keys("Enter");  // record 0, the supervisor
    type("NIE");
    keys("Enter");
    pause();
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_NR, "2") << "the logged-in operator stays";
    EXPECT_TRUE(shown("Błednie podane hasło"));
}

TEST_F(LoginTest, EscLeavesTheListOnlyWhileSomebodyIsLoggedIn) {
    keys("Esc");
    EXPECT_FALSE(ZMIANAOPERATORA()) << "nobody logged in: the caller asks whether to end the work";
    EXPECT_FALSE(logged_in());
    keys("Down Down Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());
    keys("Esc");
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_NR, "2");
}

// The second case starts with nobody logged in, because the first case ended with a logout. A null
// password means Enter on the record alone logs in.
TEST_F(LoginTest, LogoutWithF10SaysWhoLeftAndGrantsEveryRightUntilTheNextLogin) {
    struct Case {
        const char* login;
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        {"Down Enter", "ANNA", "Nowak Anna wylogowana"},
        {"Down Down Enter", nullptr, "Kowal Piotr wylogowany"},
    };
    for (const Case& c : cases) {
        keys(c.login);
        if (c.password != nullptr) {
            type(c.password);
            keys("Enter");
        }
        ASSERT_TRUE(ZMIANAOPERATORA());
        keys("F10");
        // Lets the logout message window run out before Esc leaves the list.
        pause();
        keys("Esc");
        EXPECT_FALSE(ZMIANAOPERATORA()) << "after the logout nobody is logged in";
        EXPECT_TRUE(shown(c.message)) << c.message;
        EXPECT_EQ(M_NR, " ");
        EXPECT_EQ(M_NAZWISKO, std::string(30, ' '));
        for (int n = 1; n <= 20; ++n) EXPECT_TRUE(PRAWA(n)) << n;
    }
}

TEST_F(LoginTest, TheWorkstationSlotCarriesTheOperatorAfterEachChange) {
    open_firm(2);
    keys("Enter");
    type("SZEF");
    keys("Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(firm_field("ST").substr(0, 3), std::string("?") + ST_SZEF + "0") << "the shade stands for the supervisor";
    keys("Down Enter");
    type("ANNA");
    keys("Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(firm_field("ST").substr(0, 3), "?10");
    EXPECT_EQ(SELECT(), 1) << "the caller's work area is selected again";
}

// Each case clears the session first. It then creates an empty KODSERW.TXT or deletes it, tries
// the code on record 0 (Enter) or record 1 (Down Enter), and checks who ended up logged in, where
// " " means nobody.
TEST_F(LoginTest, ServiceCodesWorkOnlyWhereTheMarkerFileSwitchesThemOn) {
    // The clock says 15 January, 8 o'clock: the codes end in "1508".
    struct Case {
        bool marker;
        const char* move;
        const char* code;
        const char* nr;
        const char* boss = "TUMP";  // the correction password configured
    };
    const Case cases[] = {
        {false, "Enter", "TUMP1508", " "},
        {false, "Down Enter", "REROZU1508", " "},
        {true, "Enter", "TUMP1508", "0"},
        {true, "Down Enter", "REROZU1508", "1"},
        {true, "Down Enter", "TUMP1508", " "},  // the supervisor's code opens only his record
        {true, "Enter", "TUMP1509", " "},       // another hour
        // The supervisor's code follows this installation's correction password.
        {true, "Enter", "TUMP1508", " ", "POPRAWA"},
        {true, "Enter", "POPRAWA1508", "0", "POPRAWA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.marker ? " with the marker" : " without"));
        // Clears any login left by the previous case, so a refused code shows as nobody.
        M_NR = " ";
        J_BOSS = c.boss;
        if (c.marker)
            std::ofstream("KODSERW.TXT") << "";
        else
            std::filesystem::remove("KODSERW.TXT");
        keys(c.move);
        type(c.code);
        keys("Enter");
        pause();
        keys("Esc");
        ZMIANAOPERATORA();
        backend->queue.clear_queue();  // an accepted code closed the list before Esc
        EXPECT_EQ(M_NR, c.nr);
    }
}

// The old scheme keeps passwords in upper case and ignores case when checking, so typing "anna" is
// accepted. After that the login asks for a new password.
TEST_F(LoginTest, APasswordKeptTheOldWayIsSetAgainOnceItHasBeenGiven) {
    set_old_password("1", "ANNA");
    // Esc at the new password: logged in all the same, the old one asked for again next time.
    keys("Down Enter");
    type("anna");
    keys("Enter");
    pause(2);
    keys("Esc");
    pause();
    pause(2);
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_NR, "1");
    EXPECT_TRUE(shown("Hasło zmienisz przy następnym wejściu"));
    EXPECT_EQ(stored_password("1"), pad("ANNA", 10)) << "still the old one";

    // Logs Nowak out so the second login runs through the same path, this time giving the new
    // password twice.
    M_NR = " ";
    keys("Down Enter");
    type("ANNA");
    keys("Enter");
    pause(2);
    type("Nowe Haslo-2");
    keys("Enter");
    pause();
    type("Nowe Haslo-2");
    keys("Enter");
    pause();
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_NR, "1");
    EXPECT_TRUE(shown("Hasło zostało zmienione"));
    EXPECT_TRUE(hashed_password_is("1", "Nowe Haslo-2"));
    EXPECT_EQ(backend->queue.pending(), 0u);
}

// Without prawa.dbf, the list creates the table with a supervisor who has no password. The two
// pauses let its two message windows run out.
TEST_F(LoginTest, AFirstStartCreatesTheSupervisorAndSaysHowToSetHisPassword) {
    std::filesystem::remove("prawa.dbf");
    pause(5);
    pause(5);
    keys("Enter");
    EXPECT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_NR, "0");
    EXPECT_TRUE(is_administrator());
    for (int n = 1; n <= 20; ++n) EXPECT_TRUE(PRAWA(n));
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(PRAWA1(n));
    EXPECT_TRUE(shown("Utworzono zbior operatorow prawa.dbf"));
    EXPECT_TRUE(shown("Szef 0 bez hasła: Enter, F6 - nowe hasło"));
}

// Her printer field "FP-600 COM1" puts the model, padded to 10 characters, into J_DF_NAZWA. The
// global value "DF-300  " is saved in LJ_DF_NAZWA, and Nowak's login afterwards restores it.
TEST_F(LoginTest, TheOperatorsFiscalPrinterModelHoldsTheGlobalOneAside) {
    J_DF_NAZWA = "DF-300  ";
    for (int round = 0; round < 2; ++round) {
        keys("Down Down Down Enter");
        if (round == 0) {
            type("EWA");
            keys("Enter");
        }  // then Enter on her own record just closes the list
        ASSERT_TRUE(ZMIANAOPERATORA());
        EXPECT_EQ(J_DF_NAZWA, "FP-600    ");
        EXPECT_EQ(LJ_DF_NAZWA, "DF-300  ") << "round " << round;
        // A new fiscal printer description starts the printer's set-up (with Enter waiting for it),
        // which in this version says it is unavailable; the same description does not start it again.
        EXPECT_EQ(std::count(backend->messages.begin(), backend->messages.end(), "Funkcja niedostepna w tej wersji"), 1)
            << "round " << round;
        // Clears the Enter left waiting for the printer set-up, so the next round's keys start
        // clean.
        __KEYBOARD("");
    }
    EXPECT_TRUE(JEST_DF_300) << "COM names a fiscal printer";
    EXPECT_TRUE(TOJESTKASA) << "profile 8";
    keys("Down Enter");
    type("ANNA");
    keys("Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(J_DF_NAZWA, "DF-300  ");
    EXPECT_EQ(LJ_DF_NAZWA, "");
    EXPECT_FALSE(JEST_DF_300);
    EXPECT_FALSE(TOJESTKASA);
}

// The firm record is changed under a record lock in area 1, the shared copy that open_firm opened.
// Kowal has no mail server of his own, so he gets the firm's.
TEST_F(LoginTest, TheFirmsMailServerStandsInForAnOperatorWithout) {
    open_firm(1);
    DBSELECTAREA(1);
    ASSERT_TRUE(REC_LOCK(1));
    FIELDPUT("SMTP", Value(std::string("poczta.firma.pl")));
    DBUNLOCK();
    keys("Down Down Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());
    EXPECT_EQ(M_SMTP, "poczta.firma.pl");
}

// Alt-Y saves the colours of rows 9 to 11, which hold records 0 to 2, while the cursor is still on
// record 0. Each Alt-Z saves both key lines for the current record. An empty row 21 leaves just
// "|" after the first line.
TEST_F(LoginTest, TheKeyLinesFollowTheRecordAndTheOperatorsOwnRowHasItsColour) {
    keys("Down Down Enter");
    ASSERT_TRUE(ZMIANAOPERATORA());  // Kowal Piotr, an administrator
    capture({20, 21});
    std::string colours;
    SETKEY(K_ALT_Y, [&] { colours = colour(9, 8) + " " + colour(10, 8) + " " + colour(11, 40); });
    keys("Alt-Y Alt-Z Down Alt-Z Down Alt-Z Esc");  // on 0, 1 and his own record 2
    ASSERT_TRUE(ZMIANAOPERATORA());
    SETKEY(K_ALT_Y, {});
    ASSERT_EQ(captured.size(), 3u);
    const std::string logged = " Enter-Zalogowanie    F10-Wylogowanie    Esc-Wyjscie|";
    EXPECT_EQ(captured[0], logged + "|") << "the supervisor's record is not his";
    EXPECT_EQ(captured[1], logged + " F4-Edycja nazwiska   Alt_F4-Prawa|");
    EXPECT_EQ(captured[2], logged + "F6-Zmiana hasła|") << "another administrator is not his either, but his own password is";
    EXPECT_EQ(colours, "N/GR W/N N/W") << "the current row lit, his own row in its colour";
}

}  // namespace
}  // namespace sklad::testing
