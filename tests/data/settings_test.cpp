/*
 * Tests the settings store. Each setting is written as a line of name, type, width, decimals and
 * value, and the file ends with an #END count of its entries. The tests write the file, read it
 * back into the global settings, or do both. Saves given a list of keys merge those keys into
 * whatever the file already holds, so many tests first write a file by hand and then check what a
 * read or a save leaves behind. Before each read, reset_settings or RESET_SESSION returns the
 * globals to their defaults, so any value found afterwards must have come from the file. Other
 * tests cover damaged files, start-up repair, the backup copy, the small value files, the VAT slot
 * rules and saving where links stand in place of files.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "data/parametr_file.h"
#include "data/settings_fixture.h"
#include "data/value_files.h"
#include "data/vat.h"
#include "platform/text/basic.h"
#include "session/data.h"

using namespace sklad;
using platform::text::trim;
using sklad::testing::SettingsTest;

namespace {

// Keys the reader overwrites after every read, whatever the file holds, so the round-trip check
// skips them; FixedValuesAreForcedAfterEveryRead shows the values they take.
const std::set<std::string> kForced = {"J_PKWIU", "J_RABAT_ZB", "J_ZAOKRAGL", "J_NODB1", "J_ZAKUPU"};

// Renders a setting's value as text for comparison: strings as they are, decimals in plain
// notation, and std::get throws for any other alternative.
std::string text_of(const platform::Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return std::get<Decimal>(v).to_plain();
}

// A value unlike any default, as wide as the setting, with bytes that need escaping.
platform::Value unusual(const SettingDef& d) {
    // Numeric settings get nines up to the width minus the decimal part, then sevens after the
    // point: width 3 with 1 decimal gives 3-(1+1)=1 nine, so "9.7", and width 3 with none gives
    // "999".
    if (d.type == 'N') {
        std::string digits(static_cast<std::size_t>(d.width - (d.decimals ? d.decimals + 1 : 0)), '9');
        if (d.decimals) digits += "." + std::string(static_cast<std::size_t>(d.decimals), '7');
        return *Decimal::parse(digits);
    }
    // Text settings start with four bytes the file must escape, followed by the name, then are cut
    // or padded with 'x' to the width: J_MAG_KOMI at width 10 keeps only "J_MAG_" after the four
    // bytes.
    std::string s = std::string("\xA5\"\\\x01") + d.name;
    s.resize(static_cast<std::size_t>(d.width), 'x');
    return s;
}

TEST_F(SettingsTest, EverySettingSurvivesAWriteAndARead) {
    for (const SettingDef& d : setting_list()) d.set(unusual(d));
    ASSERT_TRUE(write_all_settings());
    const std::string file = read(PARAMETR_MEM);
    // Every byte from unusual must therefore come out as a \x escape in the file, as the
    // J_MAG_KOMI line expects.
    for (char c : file) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "plain ASCII only";
    EXPECT_NE(file.find("J_TEZ N 3 0 999\n"), std::string::npos);
    EXPECT_NE(file.find("J_UBYTEK N 3 1 9.7\n"), std::string::npos);
    EXPECT_NE(file.find("J_MAG_KOMI C 10 0 \"\\xA5\\x22\\x5C\\x01J_MAG_\"\n"), std::string::npos);
    EXPECT_EQ(file.find("JF_KP"), std::string::npos) << "cash counters live in the firm record";

    // Defaults again before reading, so a value that matches afterwards can only have come from
    // the file.
    reset_settings();
    SettingsRead r = read_settings_file();
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.problems.empty());
    for (const SettingDef& d : setting_list()) {
        // Unsaved and forced settings are skipped; the two checks after the loop show that forcing
        // won over the nines and escapes written before.
        if (!d.saved() || kForced.count(d.name)) continue;
        EXPECT_EQ(text_of(d.get()), text_of(unusual(d))) << d.name;
    }
    EXPECT_EQ(J_PKWIU, "T");
    EXPECT_EQ(J_ZAKUPU, "T");
}

TEST_F(SettingsTest, AFileOfAnOlderVersionLeavesNewSettingsAtTheirDefaults) {
    // The file names J_NOWY_KLUCZ, which no setting defines, and lacks J_KSEF; its #END count of 3
    // matches its three entries, so nothing is reported.
    write(PARAMETR_MEM, "# older\nJ_VAT C 2 0 \" 8\"\nJ_TEZ N 3 0 30\nJ_NOWY_KLUCZ C 1 0 \"Q\"\n#END 3\n");
    SettingsRead r = read_settings_file();
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(J_KSEF, "T");
    EXPECT_EQ(J_VAT, " 8");
    EXPECT_EQ(J_TEZ, 30);

    // Saving one key keeps what another version wrote, and fills in the settings the file lacked.
    J_WITEK1 = "NOWA OPCJA";
    // Only J_WITEK1 is taken from memory: the unknown key is carried over from the file, and the
    // missing J_KSEF is added at its default.
    ASSERT_TRUE(write_settings_file({"J_WITEK1"}));
    const std::string file = read(PARAMETR_MEM);
    EXPECT_NE(file.find("J_NOWY_KLUCZ C 1 0 \"Q\""), std::string::npos);
    EXPECT_NE(file.find("J_KSEF C 1 0 \"T\""), std::string::npos);
    EXPECT_NE(file.find("J_WITEK1 C 10 0 \"NOWA OPCJA\""), std::string::npos);
}

TEST_F(SettingsTest, ADamagedFileIsReportedAndWhatCanBeReadIsKept) {
    J_VAT = " 8";
    J_TEZ = 21;
    J_WITEK3 = "OSTATNIA";
    ASSERT_TRUE(write_all_settings());
    const std::string whole = read(PARAMETR_MEM);
    // Twenty bytes past the start of the key fall inside the value of J_WITEK3, so the first case
    // leaves a line with no end.
    const std::size_t cut = whole.find("J_WITEK3") + 20;  // inside the line of J_WITEK3

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut inside a line", whole.substr(0, cut)},
        {"cut after a line", whole.substr(0, whole.find('\n', cut) + 1)},
        {"end count wrong", whole.substr(0, whole.rfind("#END")) + "#END 3\n"},
        {"binary rubbish", whole.substr(0, whole.find("J_TEZ")) + std::string("\0\xFF\x01\"zz", 6) + "\n" +
                               whole.substr(whole.find("J_TEZ"))},
        {"number that is not", whole.substr(0, whole.find("J_TEZ")) + "J_TEZ N 3 0 1x4\n" +
                                   whole.substr(whole.find('\n', whole.find("J_TEZ")) + 1)},
        {"broken escape", whole.substr(0, whole.find("J_WITEK3")) + "J_WITEK3 C 3 0 \"a\\x4\"\n" +
                              whole.substr(whole.find('\n', whole.find("J_WITEK3")) + 1)},
    };
    // Each case writes the damaged bytes and restores defaults, then expects one message window,
    // the good lines before the damage read, and the raw bytes saved as parametr.bad.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(PARAMETR_MEM, c.bytes);
        reset_settings();
        messages.clear();
        watch_messages(1);
        SettingsRead r = read_settings_file();
        EXPECT_FALSE(r.problems.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("USZKODZONY PLIK PARAMETR.MEM !"), std::string::npos);
        EXPECT_EQ(J_VAT, " 8") << "read before the damage";
        const std::string tez = std::string(c.what);
        // Only the case that spoils J_TEZ leaves it at its default of 14; the rubbish line placed
        // before J_TEZ does not stop the read, so 21 still arrives.
        EXPECT_EQ(J_TEZ, tez == "number that is not" ? 14 : 21);
        // J_WITEK3 falls back to its blank default of 35 spaces when its own line is cut or badly
        // escaped; a cut after its line, a wrong end count or damage elsewhere keeps the value.
        EXPECT_EQ(J_WITEK3, tez.rfind("cut inside", 0) == 0 || tez == "broken escape" ? SPACE(35)
                                                                                        : std::string("OSTATNIA"));
        EXPECT_EQ(J_KSEF, "T");
        EXPECT_EQ(read("parametr.bad"), c.bytes) << "kept for the administrator";
        // Removed so that the next case's check finds only its own bytes.
        std::filesystem::remove("parametr.bad");
    }
    // The next save repairs the file.
    ASSERT_TRUE(write_settings_file({"J_TEZ"}));
    // settings_from_text parses the text it is given, so this checks only the bytes now on disk.
    EXPECT_TRUE(settings_from_text(read(PARAMETR_MEM)).problems.empty());
}

TEST_F(SettingsTest, FixedValuesAreForcedAfterEveryRead) {
    write(PARAMETR_MEM,
          "J_PKWIU C 1 0 \"X\"\nJ_RABAT_ZB C 1 0 \"T\"\nJ_ZAOKRAGL C 1 0 \"T\"\nJ_NODB1 C 1 0 \"T\"\n"
          "J_ZAKUPU C 1 0 \"N\"\nJ_PTUZ C 2 0 \" 0\"\nJ_WALUTA C 1 0 \"N\"\nJ_BOSS C 10 0 \"          \"\n#END 8\n");
    // Both are set before the read to show the read overrides them: JEST_WALUTA ends "N" and slot
    // Z reads "ZW" while PTUZ_ZWOLNIONA is true.
    JEST_WALUTA = "T";
    PTUZ_ZWOLNIONA = true;  // the tables are open
    read_settings_file(PrinterModel::FromFile);
    EXPECT_EQ(J_PKWIU, "T");
    EXPECT_EQ(J_RABAT_ZB, "N");
    EXPECT_EQ(J_ZAOKRAGL, "N");
    EXPECT_EQ(J_NODB1, "N");
    EXPECT_EQ(J_ZAKUPU, "T");
    EXPECT_EQ(J_PTUZ, "ZW");
    EXPECT_EQ(JEST_WALUTA, "N");
    EXPECT_EQ(J_BOSS, "TUMP") << "an empty supervisor password would let every prompt pass";

    // Slot Z is exempt only while running: the file keeps its own value.
    ASSERT_TRUE(write_all_settings());
    // The saved line keeps " 0" although the value in force reads "ZW".
    EXPECT_NE(read(PARAMETR_MEM).find("J_PTUZ C 2 0 \" 0\""), std::string::npos);
}

TEST_F(SettingsTest, TheGlobalPrinterModelIsSavedWhileAnOperatorModelIsInForce) {
    ASSERT_TRUE(write_all_settings());  // the file holds "DF-300  "
    // The operator's printer description chose FP-600 for this copy: not a change of the setting.
    const SettingsState before = settings_state();
    // LJ_DF_NAZWA carries the file's model while J_DF_NAZWA holds the operator's, so
    // changed_settings reports nothing and the save writes the LJ value.
    LJ_DF_NAZWA = J_DF_NAZWA;
    J_DF_NAZWA = "FP-600    ";
    EXPECT_TRUE(changed_settings(before).empty());
    ASSERT_TRUE(write_all_settings());
    EXPECT_NE(read(PARAMETR_MEM).find("J_DF_NAZWA C 8 0 \"DF-300  \""), std::string::npos);
    EXPECT_EQ(J_DF_NAZWA, "FP-600    ") << "the copy keeps using the operator's model";

    // Start-up and the user editor keep the operator's model; the file's goes to LJ_DF_NAZWA.
    write(PARAMETR_MEM, "J_DF_NAZWA C 8 0 \"ORHMET  \"\n#END 1\n");
    read_settings_file(PrinterModel::Operators);
    EXPECT_EQ(J_DF_NAZWA, "FP-600    ");
    EXPECT_EQ(LJ_DF_NAZWA, "ORHMET  ");
    // The other rereads load the file's model.
    read_settings_file(PrinterModel::FromFile);
    EXPECT_EQ(J_DF_NAZWA, "ORHMET  ");
}

TEST_F(SettingsTest, ASaveChangesOnlyTheKeysThisCopyChanged) {
    ASSERT_TRUE(write_all_settings());
    // Another copy changed J_WITEK1 meanwhile.
    std::string file = read(PARAMETR_MEM);
    // Replaces the J_WITEK1 line up to its newline, not including it, as another copy's save
    // would.
    file.replace(file.find("J_WITEK1"), file.find('\n', file.find("J_WITEK1")) - file.find("J_WITEK1"),
                 "J_WITEK1 C 5 0 \"INNA!\"");
    write(PARAMETR_MEM, file);

    const SettingsState before = settings_state();
    J_WITEK2 = "MOJA";
    J_DAT_OPE = "15.01.2024";
    EXPECT_EQ(changed_settings(before), (std::vector<std::string>{"J_WITEK2", "J_DAT_OPE"}));
    // Only the two changed keys are written, so the other copy's J_WITEK1 survives both the save
    // and the read after it.
    ASSERT_TRUE(write_settings_file(changed_settings(before)));
    reset_settings();
    read_settings_file();
    EXPECT_EQ(J_WITEK1, "INNA!");
    EXPECT_EQ(J_WITEK2, "MOJA");
    EXPECT_EQ(J_DAT_OPE, "15.01.2024");
    EXPECT_FALSE(std::filesystem::exists("parametr.tmp"));
}

TEST_F(SettingsTest, TwoCopiesSavingAtOnceKeepEachOthersKeysAndNoReaderSeesHalfAFile) {
    ASSERT_TRUE(write_all_settings());
    // The number of saved settings; each parse the reader makes must find exactly this many
    // entries, so a half-written file shows up as a mismatch.
    const std::size_t settings = settings_state().size();
    constexpr int kSaves = 60;
    // Each writer process saves its own key and J_WITEK3 kSaves times, tagging the values with its
    // letter so the final file shows whose save came last.
    auto writer = [&](std::string* own, const char* own_name, char tag) {
        for (int i = 0; i < kSaves; ++i) {
            *own = tag + std::to_string(i);
            J_WITEK3 = std::string(1, tag) + " ostatni";
            // _exit ends a child without running the parent's exit handlers or gtest's reporting;
            // exit code 1 marks a failed save and 2 a bad read.
            if (!write_settings_file({own_name, "J_WITEK3"})) _exit(1);
        }
        _exit(0);
    };
    auto reader = [&] {
        for (int i = 0; i < 4 * kSaves; ++i) {
            SettingsText t = settings_from_text(read(PARAMETR_MEM));
            if (!t.problems.empty() || t.entries.size() != settings) _exit(2);
        }
        _exit(0);
    };
    pid_t pids[3];
    // fork returns 0 in the child, which runs its lambda and never returns; the parent records the
    // pid and goes on.
    if ((pids[0] = fork()) == 0) writer(&J_WITEK1, "J_WITEK1", 'A');
    if ((pids[1] = fork()) == 0) writer(&J_WITEK2, "J_WITEK2", 'B');
    if ((pids[2] = fork()) == 0) reader();
    for (pid_t p : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(p, &status, 0), p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << p << " status " << status;
    }
    reset_settings();
    SettingsRead r = read_settings_file();
    EXPECT_TRUE(r.problems.empty());
    // Each writer saves only its own key, so both keys keep their last values: the last index is
    // kSaves-1, giving "A59" and "B59".
    EXPECT_EQ(J_WITEK1, "A" + std::to_string(kSaves - 1));
    EXPECT_EQ(J_WITEK2, "B" + std::to_string(kSaves - 1));
    EXPECT_TRUE(J_WITEK3 == "A ostatni" || J_WITEK3 == "B ostatni") << J_WITEK3;
}

TEST_F(SettingsTest, DefaultVatRate) {
    struct Case {
        std::string vat, ptua;
        const char* marker;
        std::string want_vat, want_ptua;
    } cases[] = {
        {"ZW", "23", nullptr, "ZW", "23"},
        {"NP", "--", nullptr, "NP", "--"},
        {"8", "23", nullptr, " 8", "23"},
        {"8 ", "23", nullptr, " 8", "23"},
        {"0", "23", nullptr, " 0", "23"},
        {"25", "23", nullptr, "23", "23"},
        {"25", "25", nullptr, "23", "25"},
        {"25", "25", "NORWEGIA.TXT", "25", "25"},
        {" 7", "--", nullptr, "23", "23"},
        {"8", "23", "vat_13_5.txt", " 8.0", "23"},
        {"13.5", "23", "VAT_13_5.TXT", "23.0", "23"},
    };
    // Each case sets the default rate and slot A, sometimes with a marker file present. "8" and "8
    // " become " 8", and "25" becomes "23" unless NORWEGIA.TXT exists. " 7" with slot A "--" sets
    // both to "23". The vat_13_5 marker, spelt in either case, gives one decimal place, as in "
    // 8.0".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vat + (c.marker ? std::string(" with ") + c.marker : ""));
        if (c.marker) write(c.marker, "");
        J_VAT = c.vat;
        J_PTUA = c.ptua;
        EXPECT_TRUE(VAT_DOMYSLNY(0));
        EXPECT_EQ(J_VAT, c.want_vat);
        EXPECT_EQ(J_PTUA, c.want_ptua);
        // The marker is removed so that it affects only its own case.
        if (c.marker) std::filesystem::remove(c.marker);
    }
    // As a field check it also shows the rate.
    J_VAT = "5";
    VAT_DOMYSLNY();
    EXPECT_EQ(hc.text(13, 78, 2), " 5");
    EXPECT_EQ(hc.colour(13, 79), "W+/N");
}

TEST(VatSlots, SprPtuAlignsASlotValue) {
    struct Case {
        std::string in, out;
    } cases[] = {{"00", " 0"}, {"  ", " 0"}, {"0 ", " 0"}, {"", " 0"}, {"8 ", " 8"}, {"8", " 8"},
                 {"05", " 5"}, {"ZW", "ZW"}, {"23", "23"}, {" 8", " 8"}, {"NP", "NP"}};
    // Slot values are two characters. Any zero or blank form becomes " 0", and a single digit or
    // one with a leading zero is right-aligned. Letter codes and two-digit rates pass unchanged.
    for (const Case& c : cases) {
        std::string slot = c.in;
        EXPECT_TRUE(SPR_PTU(slot));
        EXPECT_EQ(slot, c.out) << "from \"" << c.in << "\"";
    }
}

TEST_F(SettingsTest, StartUpCreatesNormalisesAndSavesTheFile) {
    // No file: defaults are written at once.
    settings_at_start("");
    EXPECT_TRUE(std::filesystem::exists(PARAMETR_MEM));
    // The new file holds one entry for each setting in the state.
    EXPECT_EQ(settings_from_text(read(PARAMETR_MEM)).entries.size(), settings_state().size());

    // An old rate and old slots are normalised and saved; "3" switches on three decimals.
    write(PARAMETR_MEM, "J_VAT C 2 0 \"8 \"\nJ_PTUA C 2 0 \"22\"\nJ_PTUB C 2 0 \" 7\"\nJ_WITEK1 C 1 0 \"W\"\n#END 4\n");
    reset_settings();
    // The slots move from "22" to "23" and from " 7" to " 8"; the reread after defaults proves the
    // result was saved, not just set.
    settings_at_start("3");
    EXPECT_EQ(J_VAT, "23") << "normalised again over the new slots, not left at 22";
    EXPECT_EQ(J_PTUA, "23");
    EXPECT_EQ(J_PTUB, " 8");
    EXPECT_EQ(J_I3, "3");
    reset_settings();
    read_settings_file();
    EXPECT_EQ(J_VAT, "23");
    EXPECT_EQ(J_PTUA, "23");
    EXPECT_EQ(J_PTUB, " 8");
    EXPECT_EQ(J_I3, "3");
    EXPECT_EQ(J_WITEK1, "W") << "the file's other keys stay";

    // Not with the ORHMET printer.
    write(PARAMETR_MEM, "J_DF_NAZWA C 8 0 \"ORHMET  \"\n#END 1\n");
    reset_settings();
    // With that model in the file, the same argument leaves J_I3 at "2".
    settings_at_start("3");
    EXPECT_EQ(J_I3, "2");
}

TEST_F(SettingsTest, ValueFiles) {
    read_pominac_file();
    EXPECT_EQ(M_RD_POMIN, "");
    // Entries are split at commas and line ends and trimmed of spaces, CR and form feed, then each
    // is written with a comma before and after: "FZ, PA,\r\nWZ\f\n" gives ",FZ,PA,WZ,".
    write("Pominac.txt", "FZ, PA,\r\nWZ\f\n");
    read_pominac_file();
    EXPECT_EQ(M_RD_POMIN, ",FZ,PA,WZ,");
    // The file kp_.--- being present appends ",KP_,KW_," after the existing list, hence the
    // doubled comma.
    write("kp_.---", "");
    read_pominac_file();
    EXPECT_EQ(M_RD_POMIN, ",FZ,PA,WZ,,KP_,KW_,");

    struct Case {
        std::string bytes, want;
    } banks[] = {{"  PKO BP SA \r\n", "PKO BP SA"}, {std::string(20, 'B'), std::string(20, 'B')},
                 {std::string(21, 'B'), ""}};
    // The bank name is trimmed and kept up to 20 characters; at 21 it is dropped to empty.
    for (const Case& c : banks) {
        write("bankbold.txt", c.bytes);
        read_bankbold_file();
        EXPECT_EQ(M_BANKBOLD, c.want);
    }

    const Date fallback = Date::from_ymd(2001, 1, 1);
    struct DateCase {
        const char* bytes;  // nullptr: no file
        Date want;
    } dates[] = {{nullptr, fallback},
                 {" 10.01.2024\r\n", Date::from_ymd(2024, 1, 10)},
                 {"16.01.2024", fallback},  // after today (15.01.2024)
                 {"\r\n", fallback},
                 {"31.02.2023", fallback}};
    // The date file is removed before each case, so the nullptr case really has no file; a
    // missing, blank, impossible or later-than-today date falls back.
    for (const DateCase& c : dates) {
        std::filesystem::remove("DATA.RR");
        if (c.bytes) write("DATA.RR", c.bytes);
        read_data_rr_file();
        EXPECT_EQ(M_DATA_RR, c.want) << (c.bytes ? c.bytes : "no file");
    }
}

// A line of the settings file replaced by another.
std::string with_line(std::string file, const std::string& name, const std::string& line) {
    // Searches for newline, name and space, so a key matches only at the start of a line and J_TEZ
    // cannot match a longer key; the key must not be on the first line.
    const std::size_t at = file.find("\n" + name + " ") + 1;
    return file.replace(at, file.find('\n', at) - at, line);
}

TEST_F(SettingsTest, AValueThatDoesNotFitItsSettingIsNamedOnceAndCorrected) {
    J_VAT = " 8";
    ASSERT_TRUE(write_all_settings());
    const std::string bad =
        with_line(with_line(read(PARAMETR_MEM), "J_TEZ", "J_TEZ N 4 0 9999"), "J_LEN_P", "J_LEN_P C 1 0 \"7\"");
    write(PARAMETR_MEM, bad);

    // Read at a login and again in an editor: named on screen and in bledy.txt once, defaults kept.
    reset_settings();
    watch_messages(1);
    SettingsRead r = read_settings_file();
    const double after_first = hc.clock().seconds();
    read_settings_file();
    EXPECT_EQ(hc.clock().seconds(), after_first) << "no window at the second read";
    // Values that do not fit count as bad settings, not as damage, and take their defaults of 14
    // and 4.
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(r.bad_settings, (std::vector<std::string>{"J_TEZ", "J_LEN_P"}));
    EXPECT_EQ(J_TEZ, 14);
    EXPECT_EQ(J_LEN_P, 4);
    EXPECT_EQ(J_VAT, " 8") << "the rest of the file is read";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("ZLE USTAWIENIE: J_TEZ, J_LEN_P"), std::string::npos) << messages[0];
    const std::string log = read("bledy.txt");
    EXPECT_NE(log.find("\xE2\x94\x82 parametr.mem: J_TEZ = \"9999\", liczba 9999 nie miesci sie w N 3 - przyjeto 14"),
              std::string::npos)
        << log;  // in UTF-8, with the box character as the separator
    EXPECT_NE(log.find("J_LEN_P = \"7\", typ C zamiast N"), std::string::npos) << log;
    // First and last occurrence at the same offset means the name was logged once, though the file
    // was read twice.
    EXPECT_EQ(log.find("J_TEZ"), log.rfind("J_TEZ")) << "logged once";

    // The next save of any key writes the default over the bad lines.
    J_WITEK1 = "X";
    // Saving an unrelated key writes the defaults over the bad lines too.
    ASSERT_TRUE(write_settings_file({"J_WITEK1"}));
    std::string file = read(PARAMETR_MEM);
    EXPECT_NE(file.find("\nJ_TEZ N 3 0 14\n"), std::string::npos);
    EXPECT_NE(file.find("\nJ_LEN_P N 1 0 4\n"), std::string::npos);

    // At start-up the file is corrected at once, so the next start finds nothing to say.
    write(PARAMETR_MEM, bad);
    // Defaults again, so start-up meets the bad lines fresh; the read afterwards finds no problems
    // because start-up has already saved the correction.
    RESET_SESSION();
    settings_at_start("");
    EXPECT_TRUE(read_settings_file().problems.empty());
    EXPECT_NE(read(PARAMETR_MEM).find("\nJ_TEZ N 3 0 14\n"), std::string::npos);
}

TEST_F(SettingsTest, ADamagedFileGivesWayToTheCopyAndIsKeptForTheAdministrator) {
    J_VAT = " 8";
    J_TEZ = 30;
    J_WITEK3 = "TRZECIA";
    // The copy holds J_TEZ 30; the later save puts 45 into parametr.mem only, and the cut 12 bytes
    // past J_WITEK3 keeps the J_TEZ line but spoils J_WITEK3.
    ASSERT_TRUE(write_settings_copy());
    // Saved since in parametr.mem only; then the file was cut inside the line of J_WITEK3.
    J_TEZ = 45;
    ASSERT_TRUE(write_settings_file({"J_TEZ"}));
    const std::string whole = read(PARAMETR_MEM);
    const std::string cut = whole.substr(0, whole.find("J_WITEK3") + 12);

    struct Case {
        const char* what;
        bool damaged;  // else missing
    } cases[] = {{"damaged", true}, {"missing", false}};
    // Order matters: the missing case runs second and expects 45 only because the damaged case
    // rewrote the copy at the end of its turn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.damaged)
            write(PARAMETR_MEM, cut);
        else
            std::filesystem::remove(PARAMETR_MEM);
        RESET_SESSION();
        messages.clear();
        watch_messages(1);
        settings_at_start("");
        EXPECT_EQ(trim(J_WITEK3), "TRZECIA") << "from the copy";
        EXPECT_EQ(J_VAT, " 8");
        // The damaged file still said 45, newer than the copy; the copy written on leaving has it.
        EXPECT_EQ(J_TEZ, 45);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.damaged ? "USZKODZONY PLIK PARAMETR.MEM !" : "odtworzone z PARAMETR.TXT"),
                  std::string::npos);
        if (c.damaged) {
            EXPECT_EQ(read("parametr.bad"), cut);
        }
        // In both cases start-up writes a complete parametr.mem again.
        EXPECT_TRUE(settings_from_text(read(PARAMETR_MEM)).problems.empty()) << "written anew";
        // Leaving the program rewrites the copy with these settings, not with defaults.
        ASSERT_TRUE(write_settings_copy());
        EXPECT_NE(read(PARAMETR_TXT).find("TRZECIA"), std::string::npos);
    }
    EXPECT_NE(read("bledy.txt").find("parametr.mem uszkodzony: "), std::string::npos);
    EXPECT_NE(read("bledy.txt").find("kopia w parametr.bad - ustawienia z parametr.txt"), std::string::npos);
}

TEST_F(SettingsTest, TheCopyHoldsWhatTheSettingsFileHolds) {
    ASSERT_TRUE(write_all_settings());
    // Another copy saved J_WITEK1 since; this copy runs with slot Z exempt and a short J_MAG00.
    write(PARAMETR_MEM, with_line(read(PARAMETR_MEM), "J_WITEK1", "J_WITEK1 C 5 0 \"INNA!\""));
    // The running values are now in force; with J_MAG00 shortened as well, the copy must still
    // match the file byte for byte rather than these values.
    settings_after_open();
    J_MAG00 = "1";
    ASSERT_TRUE(write_settings_copy());
    const std::string copy = read(PARAMETR_TXT);
    // The copy is compared with the file as a whole, so any running value that leaked into it
    // fails here.
    EXPECT_EQ(copy, read(PARAMETR_MEM));
    EXPECT_NE(copy.find("J_WITEK1 C 5 0 \"INNA!\""), std::string::npos) << "another copy's save is not undone";
    EXPECT_NE(copy.find("J_BOSS C 10 0 \"TUMP      \""), std::string::npos) << "at its width";
    EXPECT_NE(copy.find("J_PTUZ C 2 0 \" 0\""), std::string::npos) << "the file's slot Z, not the exemption";
    EXPECT_NE(copy.find("J_MAG_KOMI C 1 0 \"\\xB3\""), std::string::npos) << "its blanks removed on purpose";
}

TEST_F(SettingsTest, ASaveWritesThroughNoLinkAndLeavesNoScratchFile) {
    char tmpl[] = "/tmp/elsewhereXXXXXX";
    // mkdtemp replaces the six X's in place and creates the directory that holds the link targets,
    // away from the working folder.
    const std::filesystem::path elsewhere = mkdtemp(tmpl);
    write(elsewhere / "own", "an account's own file");
    write(elsewhere / "copy", "another");
    // Links planted under the old fixed scratch name and under the copy's name.
    std::filesystem::create_symlink(elsewhere / "own", "parametr.tmp");
    std::filesystem::create_symlink(elsewhere / "copy", PARAMETR_TXT);
    // Both saves must replace the link names rather than open them, so the target files keep their
    // text.
    ASSERT_TRUE(write_all_settings());
    ASSERT_TRUE(write_settings_copy());
    EXPECT_EQ(read(elsewhere / "own"), "an account's own file");
    EXPECT_EQ(read(elsewhere / "copy"), "another");
    EXPECT_FALSE(std::filesystem::is_symlink(PARAMETR_TXT)) << "the link is replaced, not written through";

    // A link in place of the settings file is not read, nor copied aside.
    std::filesystem::remove(PARAMETR_MEM);
    std::filesystem::create_symlink(elsewhere / "own", PARAMETR_MEM);
    // A link as the settings file counts as damaged, and nothing is copied to parametr.bad.
    EXPECT_TRUE(read_settings_file().damaged);
    EXPECT_FALSE(std::filesystem::exists("parametr.bad"));

    // A save that fails (here: a folder where the file should be) leaves no scratch file behind.
    std::filesystem::remove("parametr.tmp");
    std::filesystem::remove(PARAMETR_MEM);
    // A directory under the file's name makes the save fail.
    std::filesystem::create_directory(PARAMETR_MEM);
    EXPECT_FALSE(write_all_settings());
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    std::filesystem::remove_all(elsewhere);
}

}  // namespace
