/*
 * Runs the settings and firm editors (PARAMETRY_PROGRAMU, INST_VELT, ED_FIRMY) against keys queued
 * on the harness. The working folder has its firma table open in area 1 and its kind table slow
 * open in area 9. Alt-S is a hot key: watch_screens makes it keep the whole screen from inside a
 * read, and single tests rebind it to read a row or to act as another copy of the program. Results
 * are checked in the session variables, in the PARAMETR_MEM file and its PARAMETR_TXT copy, and in
 * the firm record.
 */
#include <gtest/gtest.h>

#include <regex>

#include "data/access.h"
#include "data/engine.h"
#include "data/settings_fixture.h"
#include "golden.h"
#include "operators/rights.h"
#include "platform/table/table.h"
#include "session/program.h"
#include "shell/editors.h"

using namespace sklad;

namespace {

namespace table = platform::table;

// A working folder with a firm record (areas as the catalogue opens them: 1 firma, 9 slow).
class EditorsTest : public sklad::testing::SettingsTest {
  protected:
    // TWORZ takes a table name followed by name, type, length and decimals for each field. The
    // single firm record carries the values later tests compare against: name HURTOWNIA, server
    // stary.serwer, AB set to A, and counters KP 10 and KW 5.
    void SetUp() override {
        SettingsTest::SetUp();
        reset_workareas();
        ASSERT_TRUE(TWORZ("firma,ODB,C,8,0,NODB,C,30,0,NODB1,C,30,0,UODB,C,25,0,KODB,C,6,0,MODB,C,18,0,"
                          "BODB,C,54,0,NRBO,C,40,0,BODB1,C,54,0,NRBO1,C,40,0,NIP_KRAJ,C,2,0,REGON,C,13,0,"
                          "TEL,C,25,0,SMTP,C,30,0,BDO,C,13,0,REGON0,C,13,0,KRS_NR,C,13,0,KRS_SAD,C,80,0,"
                          "KAPITAL,N,12,0,KOD_POD,C,13,0,OD_GODZ,N,5,2,AB,C,1,0,NR_RK,C,6,0,"
                          "KP,N,8,0,KW,N,8,0,NO,N,8,0,KP_KW,N,8,0,KP_,N,8,0,WE,N,8,0"));
        DBSELECTAREA(1);
        ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
        ASSERT_TRUE(ADD_REC(1));
        FIELDPUT("NODB", std::string("HURTOWNIA"));
        FIELDPUT("SMTP", std::string("stary.serwer"));
        FIELDPUT("OD_GODZ", Decimal(8));
        FIELDPUT("AB", std::string("A"));
        FIELDPUT("KP", Decimal(10));
        FIELDPUT("KW", Decimal(5));
        DBCOMMIT();
        DBUNLOCK();
        ASSERT_TRUE(TWORZ("slow,RD,C,3,0,OPIS,C,74,0,NRD,N,8,0"));
        DBSELECTAREA(9);
        ASSERT_TRUE(NET_USE("slow", "slow", false, 1));
        // Five document kinds are added, then indexed on rd.
        for (const char* rd : {"FV ", "SD ", "KP ", "KW ", "FZ "}) {
            ASSERT_TRUE(ADD_REC(1));
            FIELDPUT("RD", std::string(rd));
        }
        DBUNLOCK();
        DBCREATEINDEX("slow", "rd");
        DBSELECTAREA(1);
        // Writes the starting settings, so the parameter files exist before an editor runs.
        ASSERT_TRUE(write_all_settings());
    }
    void TearDown() override {
        SETKEY(K_ALT_S, {});
        reset_workareas();
        SettingsTest::TearDown();
    }

    // Downs that lead from the first field of a page to the setting's field (all fields shown).
    static std::string downs_to(SettingPage page, std::string_view name) {
        // Counts the settings of the page that are listed before the named one, one Down each; if
        // J_TEZ were third on its page, the result would be two Downs. A name not on the page
        // fails the test and returns a Down for every setting of the page.
        std::string keys;
        for (const SettingDef& d : setting_list()) {
            if (d.page != page) continue;
            if (d.name == name) return keys;
            keys += "Down ";
        }
        ADD_FAILURE() << name;
        return keys;
    }

    // Alt-S keeps the whole screen (rows of UTF-8 cells) each time it is pressed inside a read.
    using Screen = std::vector<std::vector<std::string>>;
    std::vector<Screen> screens;
    void snap() { hc.keys("Alt-S"); }
    void watch_screens() {
        SETKEY(K_ALT_S, [this] {
            Screen s(25);
            // Reads one cell at a time, so each multi-byte box-drawing character takes one entry.
            for (int r = 0; r < 25; ++r)
                for (int c = 0; c < 80; ++c) s[r].push_back(hc.text(r, c, 1));
            screens.push_back(s);
        });
    }
    // Columns `from` to the end of the row, trailing blanks dropped.
    static std::string row_of(const Screen& s, int r, int from = 0) {
        std::string out;
        for (int c = from; c < 80; ++c) out += s[r][c];
        // On an all-blank row, find_last_not_of gives npos, and npos + 1 wraps to zero, so the
        // whole string is erased.
        out.erase(out.find_last_not_of(' ') + 1);
        return out;
    }

    // Leaves area 1 selected, with the pointer on the firm record.
    Value firm(std::string_view field) {
        DBSELECTAREA(1);
        DBGOTOP();
        return FIELDGET(field);
    }
};

// Snapshots are taken on page 1 before any key, then on pages 2 and 3. The second PgDn from page 3
// ends the editor, which saves J_TEZ to both files as name, type, length, decimals and value.
TEST_F(EditorsTest, UserParametersShowThreePagesAndSaveWhatWasChanged) {
    watch_screens();
    snap();
    hc.keys(downs_to(SettingPage::P1, "J_TEZ"));
    hc.type("30");
    hc.keys("Enter Esc");  // Esc keeps what was typed and goes on to the next page
    snap();
    hc.keys("PgDn");
    snap();
    hc.keys("PgDn");
    ASSERT_TRUE(PARAMETRY_PROGRAMU(1));
    ASSERT_EQ(screens.size(), 3u);

    const Screen& p1 = screens[0];
    EXPECT_EQ(row_of(p1, 0), "Co wysylac do drukarki fiskalnej :");
    EXPECT_EQ(row_of(p1, 1), "Czy pomagac w wydawaniu pieniedzy            N     Magazyn o stanach ujemnych U");
    EXPECT_EQ(row_of(p1, 13), "Jaki jest najczesciej uzywany dowod          FV    VAT domyslny               23");
    // The KP and KW counters, 10 and 5, come from the firm record.
    EXPECT_EQ(row_of(p1, 21), "Magazyny komisowe                       │          Licznik KP:    10  KW:      5");
    EXPECT_EQ(row_of(p1, 24), "Miejsca po przecinku w ilosciach [2/3]       2     Licznik dowodow KP_  :      0");
    EXPECT_EQ(row_of(screens[1], 6, 45), "Kod kreskowy z wagi MEDESA       28");
    EXPECT_NE(row_of(screens[2], 0).find("PARAMETRY PROGRAMU c.d."), std::string::npos);
    EXPECT_EQ(row_of(screens[2], 17), "Stawki PTU  23  8  5  0 ZW  0  0");

    EXPECT_EQ(J_TEZ, 30);
    EXPECT_NE(read(PARAMETR_MEM).find("J_TEZ N 3 0 30\n"), std::string::npos);
    EXPECT_NE(read(PARAMETR_TXT).find("J_TEZ N 3 0 30\n"), std::string::npos);
    EXPECT_EQ(std::get<std::string>(firm("AB")), "A") << "the drive letter was not changed";
}

// Compares the first screen that waited for a key, page 1 before any input, with the stored golden
// text.
TEST_F(EditorsTest, SettingsEditorScreen) {
    hc.keys("PgDn PgDn PgDn");
    PARAMETRY_PROGRAMU(1);
    ASSERT_FALSE(hc.backend().waits().empty());
    sklad::testing::expect_golden_screen(hc.backend().waits().front(), "shell/golden/settings_editor.txt");
}

// For each setting, the refused value is typed and Entered, then cleared with Ctrl-Y, and the
// fixed value is typed; three PgDns end the editor. Expected values are padded to the field's
// width, so 7 in J_MAG_U is stored as 7 and a blank.
TEST_F(EditorsTest, FieldChecksRefuseWhatTheyMust) {
    struct Case {
        const char* setting;
        const char* typed;  // refused first, then `fixed`
        const char* fixed;
        std::string want;
    } cases[] = {
        {"J_NOWE_STA", "X", "T", "T"},     {"J_SPZ", "Z", "P", "P"},        {"J_MAG_GLOW", "0", "2", "2"},
        {"J_MAG_U", "0", "7", "7 "},       {"J_XKP", "KX", "KP", "KP "},     {"J_NAPED", "1", "C", "C"},
        {"J_I3", "4", "3", "3"},           {"J_OPA", "", "OP", "OP "},       {"J_FZ", "PZ", "FA", "FA "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Tones are counted from here because the backend keeps them across cases.
        const std::size_t bells = hc.backend().tones().size();
        hc.keys(downs_to(SettingPage::P1, c.setting) + "Ctrl-Y");
        hc.type(c.typed);
        hc.keys("Enter Ctrl-Y");
        hc.type(c.fixed);
        hc.keys("PgDn PgDn PgDn");
        PARAMETRY_PROGRAMU(1);
        EXPECT_EQ(hc.backend().tones().size(), bells + 1) << "a bell for the refused value";
        // No queued key is left unread.
        EXPECT_EQ(hc.backend().pending(), 0u);
        EXPECT_EQ(find_setting(c.setting)->get(), Value(c.want));
    }
}

// J_RD XX is not in slow, so row 17 names it in a message, and SD is then accepted. JEST_RD finds
// FZ against the padded FZ in the table.
TEST_F(EditorsTest, AKindMissingFromTheKindTableIsNamed) {
    std::string message;
    SETKEY(K_ALT_S, [&] { message = hc.row_trimmed(17); });
    hc.keys(downs_to(SettingPage::P1, "J_RD") + "Ctrl-Y");
    hc.type("XX");
    hc.keys("Enter Alt-S");
    hc.pause(1);  // the message stays its second
    hc.keys("Ctrl-Y");
    hc.type("SD");
    hc.keys("PgDn PgDn PgDn");
    PARAMETRY_PROGRAMU(1);
    EXPECT_NE(message.find("BRAK XX  W SŁOWNIKU !"), std::string::npos) << message;
    EXPECT_EQ(hc.backend().tones().size(), 2u);
    EXPECT_EQ(J_RD, "SD ");

    EXPECT_TRUE(JEST_RD("FZ"));
    EXPECT_FALSE(JEST_RD("PA "));
    DBSELECTAREA(9);
    ASSERT_TRUE(FLOCK());
    // Every kind is deleted under a file lock, leaving the table empty.
    DBEVAL([] { DBDELETE(); });
    DBUNLOCK();
    EXPECT_TRUE(JEST_RD("PA ")) << "an empty kind table accepts any kind";
    reset_workareas();
    EXPECT_TRUE(JEST_RD("PA ")) << "and so does none";
}

// Without MARZA.MIN, the margin field is not offered and J_MIN_MARZ stays 0. With the file
// present, typing 25 asks for the supervisor password: two wrong attempts leave 0, while the
// attempt in the second case is accepted and stores 25.
TEST_F(EditorsTest, TheMinimumMarginNeedsTheSupervisorPassword) {
    const std::string to_margin = "PgDn PgDn " + downs_to(SettingPage::P3, "J_MIN_MARZ");
    hc.keys(to_margin + "PgDn");
    PARAMETRY_PROGRAMU(1);
    EXPECT_EQ(J_MIN_MARZ, 0);  // without MARZA.MIN the field is not there: nothing was typed into it

    write("MARZA.MIN", "");
    struct Case {
        std::vector<const char*> attempts;
        int want;
    } cases[] = {{{"ZLE", "ZLE"}, 0}, {{"tump"}, 25}};
    for (const Case& c : cases) {
        hc.keys(to_margin);
        hc.type("25");
        hc.keys("Enter");
        for (const char* attempt : c.attempts) {
            hc.type(attempt);
            hc.keys("Enter");
        }
        hc.keys("PgDn");
        PARAMETRY_PROGRAMU(1);
        EXPECT_EQ(J_MIN_MARZ, c.want) << c.attempts[0];
        EXPECT_EQ(hc.backend().pending(), 0u);
    }
}

// An operator printer model is set in LJ_DF_NAZWA and the global one in J_DF_NAZWA. The page 1
// label shows the global model, and the files take the operator's value in J_DF_NAZWA's eight-wide
// entry. The variable in memory keeps the global model.
TEST_F(EditorsTest, SavingWhileAnOperatorModelIsInForceKeepsTheGlobalModel) {
    LJ_DF_NAZWA = "DF-300  ";
    J_DF_NAZWA = "FP-600    ";
    watch_screens();
    snap();
    hc.type("FV");
    hc.keys("PgDn PgDn PgDn");
    PARAMETRY_PROGRAMU(1);
    EXPECT_EQ(row_of(screens.at(0), 0).substr(0, 31), "Co wysylac do drukarki FP-600 :");
    const std::string file = read(PARAMETR_MEM);
    EXPECT_NE(file.find("J_DF_NAZWA C 8 0 \"DF-300  \""), std::string::npos);
    EXPECT_NE(file.find("J_DF C 40 0 \"FV      "), std::string::npos);
    EXPECT_EQ(J_DF_NAZWA, "FP-600    ");
    EXPECT_NE(read(PARAMETR_TXT).find("J_DF_NAZWA C 8 0 \"DF-300  \""), std::string::npos);
}

// Typed warehouses lose blanks and zeros: 1 0 2 is stored as 12, while empty or all-zero input
// stores the single byte given in the case table. reset_settings followed by read_settings_file
// shows the same value coming back from the file.
TEST_F(EditorsTest, ConsignmentWarehousesLoseBlanksAndZeros) {
    struct Case {
        const char* typed;
        std::string stored;
    } cases[] = {{"1 0 2", "12"}, {"", "\xB3"}, {"00", "\xB3"}};
    for (const Case& c : cases) {
        hc.keys(downs_to(SettingPage::P1, "J_MAG_KOMI") + "Ctrl-Y");
        hc.type(c.typed);
        hc.keys("PgDn PgDn PgDn");
        PARAMETRY_PROGRAMU(1);
        EXPECT_EQ(J_MAG_KOMI, c.stored) << c.typed;
        reset_settings();
        read_settings_file();
        EXPECT_EQ(J_MAG_KOMI, c.stored) << "as saved";
    }
}

// Alt-S, pressed after J_NAPED is typed, has another copy raise KP to 12 in the firm record. Only
// the user's changes are written, AB from J_NAPED and KW from JF_KW, so KP keeps the other copy's
// 12.
TEST_F(EditorsTest, OnlyTheCountersTheUserChangedGoToTheFirmRecord) {
    // Another copy draws a cash receipt number while this user edits the parameters.
    SETKEY(K_ALT_S, [] {
        table::Table other("firma.dbf");
        other.go_top();
        ASSERT_TRUE(other.lock_record());
        other.put("KP", Decimal(12));
        other.unlock();
    });
    hc.keys(downs_to(SettingPage::P1, "J_NAPED"));
    hc.type("C");
    hc.keys("Alt-S");
    // Sends the Downs for JF_KW minus those already sent for J_NAPED, which comes before it on the
    // page. If J_NAPED needed five Downs and JF_KW nine, four would be sent here.
    hc.keys(downs_to(SettingPage::P1, "JF_KW").substr(downs_to(SettingPage::P1, "J_NAPED").size()));
    hc.type("7");
    hc.keys("PgDn PgDn PgDn");
    PARAMETRY_PROGRAMU(1);
    EXPECT_EQ(std::get<Decimal>(firm("KP")), Decimal(12)) << "never put back to 10";
    EXPECT_EQ(std::get<Decimal>(firm("KW")), Decimal(7));
    EXPECT_EQ(std::get<std::string>(firm("AB")), "C");
    EXPECT_EQ(J_NAPED, "C");
}

// The stock-card table as has no CENAM or ATEST field and carries ILOSC with two decimals. Saving
// therefore brings J_POZIOM back from 5 to 1, J_ATEST to N and J_I3 to 2.
TEST_F(EditorsTest, SettingsTheStockCardsCannotCarryGoBack) {
    ASSERT_TRUE(TWORZ("as,MAG,C,1,0,INDEKS,C,8,0,ILOSC,N,19,2"));
    DBSELECTAREA(2);
    ASSERT_TRUE(NET_USE("as", "as", false, 1));
    J_POZIOM = 5;
    J_ATEST = "T";
    J_I3 = "3";
    ASSERT_TRUE(write_all_settings());
    M_DRUKARKA = "EPSON COM2";
    hc.keys("PgDn PgDn PgDn");
    PARAMETRY_PROGRAMU(1);
    M_DRUKARKA = "EPSON";
    EXPECT_EQ(J_POZIOM, 1) << "no CENAM on the cards";
    EXPECT_EQ(J_ATEST, "N") << "no ATEST on the cards";
    EXPECT_EQ(J_I3, "2") << "quantities with two decimals";
    EXPECT_TRUE(JEST_DF_300);
    EXPECT_NE(read(PARAMETR_MEM).find("J_POZIOM N 2 0 1\n"), std::string::npos);
}

// Without right one (the first character of M_PRAWA is N), page 1 lacks the receipt discount field
// and page 3 lacks the correcting receipts line.
TEST_F(EditorsTest, ReceiptDiscountFieldsNeedRightOne) {
    M_PRAWA = "N" + std::string(19, ' ');
    watch_screens();
    snap();
    hc.keys("PgDn PgDn");
    snap();
    hc.keys("PgDn");
    PARAMETRY_PROGRAMU(1);
    M_PRAWA = std::string(20, ' ');
    EXPECT_EQ(row_of(screens.at(0), 17, 45), " 14") << "no maximum discount on receipts";
    EXPECT_EQ(row_of(screens.at(1), 2), "") << "no correcting receipts while editing";
}

// INST_VELT runs three times with J_KANTY set to T, N, then T again. The first run keeps an
// existing OPERATOR.TXT, the second deletes it, and the third creates an empty log and stamps
// J_DAT_OPE and J_TIM_OPE. A final run without PARAMETR_MEM reads the copy and writes the file
// again from it.
TEST_F(EditorsTest, AdministratorParameters) {
    write("OPERATOR.TXT", "stary log\n");
    watch_screens();
    snap();
    hc.keys("Down Down");  // J_NAZWA, J_AUTOMAT, J_KANTY
    hc.type("T");
    hc.keys("PgDn");
    ASSERT_TRUE(INST_VELT());
    const Screen& s = screens.at(0);
    EXPECT_EQ(row_of(s, 0), "  PARAMETRYZACJA PROGRAMU   OBSŁUGA HURTOWNI");
    EXPECT_EQ(row_of(s, 2), "Czy automatycznie ksiegowac po wydrukowaniu        ? N");
    EXPECT_EQ(row_of(s, 8), "Czy blokowac sprzedaz niesolidnym platnikom  [N/T] ? N  Ilosc dni karencji:  10");
    EXPECT_EQ(row_of(s, 10), "                       w jakim napedzie robic kopie:");
    EXPECT_EQ(row_of(s, 13), "Czy wysylac e-faktury przy ksiegowaniu       [T/N] ? T");
    EXPECT_EQ(row_of(s, 14), "1 opcja instalatora :");
    EXPECT_EQ(row_of(s, 17), "") << "shrinkage rates only when set";
    EXPECT_EQ(J_KANTY, "T");
    EXPECT_EQ(read("OPERATOR.TXT"), "stary log\n") << "an existing log stays";
    std::string file = read(PARAMETR_MEM);
    EXPECT_NE(file.find("J_KANTY C 1 0 \"T\""), std::string::npos);
    EXPECT_NE(file.find("J_WALUTA C 1 0 \"N\""), std::string::npos);

    // Switched off: the log goes. Esc saves nothing but still rewrites the copy (from the file).
    hc.keys("Down Down");
    hc.type("N");
    hc.keys("PgDn");
    INST_VELT();
    EXPECT_FALSE(std::filesystem::exists("OPERATOR.TXT"));
    // Esc after J_AUTOMAT is typed keeps T in memory but saves nothing, so the file keeps N and
    // the copy is rewritten from the file.
    hc.keys("Down");
    hc.type("T");
    hc.keys("Enter Esc");
    INST_VELT();
    EXPECT_EQ(J_AUTOMAT, "T");
    EXPECT_NE(read(PARAMETR_MEM).find("J_AUTOMAT C 1 0 \"N\""), std::string::npos);
    EXPECT_EQ(read(PARAMETR_TXT), read(PARAMETR_MEM)) << "the copy holds what the file holds";

    // Switched on without a log: an empty one, its date and time kept.
    hc.keys("Down Down");
    hc.type("T");
    hc.keys("PgDn");
    INST_VELT();
    EXPECT_TRUE(std::filesystem::exists("operator.txt"));
    EXPECT_TRUE(std::regex_match(J_DAT_OPE, std::regex(R"(\d\d\.\d\d\.\d{4})"))) << J_DAT_OPE;
    EXPECT_TRUE(std::regex_match(J_TIM_OPE, std::regex(R"(\d\d:\d\d:\d\d)"))) << J_TIM_OPE;

    // Without parametr.mem the copy is read, and the file made again from it.
    std::filesystem::remove(PARAMETR_MEM);
    reset_settings();
    hc.keys("PgDn");
    INST_VELT();
    EXPECT_EQ(J_KANTY, "T");
    EXPECT_NE(read(PARAMETR_MEM).find("J_KANTY C 1 0 \"T\""), std::string::npos);
}

// KODB is typed as 00950 and stored as 00-950, REGON is upper-cased and padded to 13, and the name
// is padded to 30. Fields not typed, such as OD_GODZ and KP, keep their values.
TEST_F(EditorsTest, FirmDataAreWrittenToTheFirmRecord) {
    watch_screens();
    snap();
    hc.keys("Ctrl-Y");
    hc.type("NOWA FIRMA");
    hc.keys("Down Down");  // NODB1, KODB
    hc.type("00950");
    hc.keys("Down Down Down");  // MODB, UODB, REGON
    hc.type("pl1234");
    hc.keys("PgDn");
    ASSERT_TRUE(ED_FIRMY());
    const Screen& s = screens.at(0);
    EXPECT_EQ(row_of(s, 0), "                            EDYCJA DANYCH O FIRMIE");
    EXPECT_EQ(row_of(s, 2), "Nazwa firmy (wiersz_1): HURTOWNIA");
    EXPECT_EQ(row_of(s, 4), "") << "the record has no third name line";
    EXPECT_EQ(row_of(s, 7), "Kod pocztowy          :   -");
    EXPECT_EQ(row_of(s, 10), "Nr identyfikacyjny    :                   Kraj   :");
    EXPECT_EQ(row_of(s, 15), "Nazwa banku   (2)     :");
    EXPECT_EQ(row_of(s, 17), "") << "no third bank";
    EXPECT_EQ(row_of(s, 24), "Esc - wyjscie");
    EXPECT_EQ(std::get<std::string>(firm("NODB")), "NOWA FIRMA" + std::string(20, ' '));
    EXPECT_EQ(std::get<std::string>(firm("KODB")), "00-950");
    EXPECT_EQ(std::get<std::string>(firm("REGON")), "PL1234       ");
    EXPECT_EQ(std::get<Decimal>(firm("OD_GODZ")), Decimal(8)) << "opening hours untouched";
    EXPECT_EQ(std::get<Decimal>(firm("KP")), Decimal(10));
}

// Two Rights move the cursor from column 24, where the thirty-wide name field starts, to column
// 26. Columns 24 to 53 are reversed, and column 54, just past the field, is not.
TEST_F(EditorsTest, TheFirmFormShowsTheCursorAndTheFieldBeingTyped) {
    struct Seen {
        std::string active_first, active_last, past_end, other;
        int cursor = -1, row = -1, col = -1;
    } seen;
    SETKEY(K_ALT_S, [&] {
        seen = {hc.colour(2, 24), hc.colour(2, 53), hc.colour(2, 54), hc.colour(3, 24), SETCURSOR(), ROW(), COL()};
    });
    hc.keys("Right Right Alt-S Esc");
    ED_FIRMY();
    // The name is drawn exactly as wide as it takes, and the field being typed into stands out.
    EXPECT_EQ(seen.active_first, "N/W");
    EXPECT_EQ(seen.active_last, "N/W");
    EXPECT_EQ(seen.past_end, "W/N");
    EXPECT_EQ(seen.other, "W+/N");
    EXPECT_NE(seen.cursor, SC_NONE) << "the cursor shows while the form waits";
    EXPECT_EQ(seen.row, 2);
    EXPECT_EQ(seen.col, 26);
    EXPECT_EQ(SETCURSOR(), SC_NONE) << "and hides again after";
}

// With the empty KRS.TXT present, page 2 shows the register block. The KRS number typed first is
// saved; the server typed just before Esc is not.
TEST_F(EditorsTest, TheSecondFirmPageAndItsEsc) {
    write("KRS.TXT", "");
    watch_screens();
    hc.keys("PgDn");
    snap();
    hc.type("0000123456");
    hc.keys("Down Down Down");  // KRS_SAD, KAPITAL, REGON0, SMTP
    hc.keys("Down Ctrl-Y");
    hc.type("nowy.serwer");
    hc.keys("Down Esc");
    ED_FIRMY();
    const Screen& s = screens.at(0);
    EXPECT_EQ(row_of(s, 0), "                            EDYCJA DANYCH O FIRMIE c.d.");
    EXPECT_EQ(row_of(s, 2), "Krajowy Rejestr Sadowy");
    EXPECT_EQ(row_of(s, 3), "──────────────────────");
    EXPECT_EQ(row_of(s, 6), "KRS nazwa sadu   :");
    EXPECT_EQ(row_of(s, 12), "Serwer poczty wychodzacej: stary.serwer");
    EXPECT_EQ(std::get<std::string>(firm("KRS_NR")), "0000123456   ");
    EXPECT_EQ(std::get<std::string>(firm("SMTP")), "stary.serwer" + std::string(18, ' ')) << "Esc keeps the server";
}

// Another Table handle locks the firm record for the whole run, so ED_FIRMY waits at least 15
// seconds on the harness clock and leaves NODB as it was.
TEST_F(EditorsTest, AFirmRecordHeldByAnotherCopyIsNotWritten) {
    table::Table other("firma.dbf");
    other.go_top();
    ASSERT_TRUE(other.lock_record());
    hc.keys("Ctrl-Y");
    hc.type("INNA");
    hc.keys("PgDn");
    const auto start = hc.clock().elapsed();
    ED_FIRMY();
    EXPECT_GE(hc.clock().elapsed() - start, std::chrono::seconds(15));
    other.unlock();
    EXPECT_EQ(std::get<std::string>(firm("NODB")), "HURTOWNIA" + std::string(21, ' '));
}

}  // namespace
