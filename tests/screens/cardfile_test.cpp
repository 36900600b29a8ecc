/*
 * Runs the sample card-file screen DBU_TW against keys queued on the AppScreen harness, which the
 * screen reads until Esc. The fixture's Alt-X hot key appends a Seen snapshot from inside any
 * wait. Tests bind Alt-Y or Alt-Z the same way to capture colours or rows, or to act as another
 * workstation, and unbind them after the run. The checks then cover the snapshots in order and the
 * final screen, table and session state.
 */
#include "screens/cardfile.h"

#include <gtest/gtest.h>

#include "golden.h"
#include "platform/table/table.h"
#include "screens/sample_cardfile.h"

using namespace sklad;
using namespace sklad::sample;

namespace {

// All cases run in one session, so each starts where the last one left the pointer. The list has
// six rows, 17 to 22: PgDn from 1A0002 on row 18 moves six records to 1A0008 on the same row, and
// PgUp from 2A0300 on row 22 goes back six records to 2A0294.
TEST_F(CardFileTest, TheFormAndTheLitRowFollowThePointer) {
    struct Case {
        const char* keys;
        const char* record;
        int lit_row;
    };
    const Case cases[] = {
        {"", "1A0001", 17},
        {"Down Down", "1A0003", 19},
        {"Up", "1A0002", 18},
        {"PgDn", "1A0008", 18},
        {"Ctrl-PgDn", "2A0300", 22},
        {"PgUp", "2A0294", 22},
        {"Ctrl-PgUp Up", "1A0001", 17},  // the top hit stays
        {"Right Right Left", "1A0001", 17},
    };
    std::string keys;
    // One Alt-X after each case gives exactly one snapshot per case, in case order.
    for (const Case& c : cases) keys += std::string(c.keys) + " Alt-X ";
    hc.keys(keys + "Esc");
    EXPECT_TRUE(DBU_TW());
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].keys);
        EXPECT_EQ(seen[i].record, cases[i].record);
        EXPECT_EQ(seen[i].lit_row, cases[i].lit_row);
        // This is INDEKS without the warehouse letter, padded to eight: 1A0001 shows as A0001 and
        // three blanks.
        EXPECT_EQ(seen[i].code, std::string(cases[i].record).substr(1) + "   ") << "the form shows the lit record";
    }
    // The order in force, MAG+INDEKS, appears in the title where the screen's title string is
    // blank.
    EXPECT_EQ(hc.row_trimmed(14), "           KARTOTEKA TOWAROW     MAG+INDEKS                             F1-pomoc");
    EXPECT_EQ(hc.colour(14, 0), "W+/B");
    EXPECT_EQ(hc.row_trimmed(15), "M Indeks   Nazwa                          jm         Ilosc       Cena");
    EXPECT_EQ(hc.text(17, 0, 21), "1│A0001   │TOWAR 001 ");
    EXPECT_EQ(hc.text(24, 0, 13), "F4-Edycja    ");
    EXPECT_EQ(hc.colour(24, 0), "W+/N") << "key names are bright";
    EXPECT_EQ(hc.colour(24, 2), "W/N");
    EXPECT_EQ(current(), "1A0001") << "the screen leaves the table on its first record";
    EXPECT_EQ(INDEXORD(), 1);
}

TEST_F(CardFileTest, SampleCardFileScreen) {
    hc.keys("Esc");
    EXPECT_TRUE(DBU_TW());
    ASSERT_FALSE(hc.backend().waits().empty());
    sklad::testing::expect_golden_screen(hc.backend().waits().front(), "screens/golden/card_file.txt");
}

// In order 1, the keys 1A015 seek 1A0150. The x would make 1A015X, which starts no key, so it is
// dropped. Backspace leaves 1A01, which seeks 1A0100, and Down ends the search. Tab moves to order
// 2, where the upper-cased letter finds ŁOPATA (item 150) and then ŚRUBA M6 (item 151).
TEST_F(CardFileTest, TypeAheadSeeksInTheOrderInForce) {
    // Warehouse + code: the warehouse letter at column 0, the code from column 2, the mark after it.
    std::string colours;
    SETKEY(K_ALT_Y, [&] { colours = hc.colour(24, 0) + " " + hc.colour(24, 5) + " " + hc.colour(24, 6); });
    hc.keys("1 a 0 1 5 Alt-X Alt-Y x Alt-X Backspace Alt-X Down Alt-X");
    // By name: Tab, then Polish letters typed in either code page.
    hc.keys("Tab");
    hc.key(0x92);  // ł in the older code page
    hc.keys("Alt-X Backspace Alt-X");
    hc.key(0x98);  // ś in code page 852 (Ś in the older one)
    hc.keys("Alt-X Esc");
    EXPECT_TRUE(DBU_TW());
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].record, "1A0150");
    EXPECT_EQ(seen[0].line, "1 A015▬      F5-Dopisanie    F6-Filtr    F9-Druk");
    EXPECT_EQ(colours, "N/W N/W N*/W");
    SETKEY(K_ALT_Y, {});
    EXPECT_EQ(seen[1].record, "1A0150") << "a character that extends no key is dropped";
    EXPECT_EQ(seen[1].line, seen[0].line);
    EXPECT_EQ(seen[2].record, "1A0100");
    EXPECT_EQ(seen[3].record, "1A0101") << "a move ends the search";
    EXPECT_EQ(seen[3].line, "F4-Edycja    F5-Dopisanie    F6-Filtr    F9-Druk");
    EXPECT_EQ(seen[4].record, "1A0150");
    // The name buffer covers the thirty columns 11 to 40, blanking the F5 and F6 labels, while
    // F9-Druk at column 41 stays.
    EXPECT_EQ(seen[4].line, "F4-Edycja  Ł▬" + std::string(28, ' ') + "F9-Druk") << "names from column 11";
    EXPECT_EQ(seen[5].record, "1A0001") << "an emptied buffer goes to the first record of the order";
    EXPECT_EQ(seen[6].record, "1A0151");
}

// FILTR_TW keeps warehouse 2 and goes to its top; type-ahead is off while FILTRUJ is set, so the
// digit 1 moves nothing.
TEST_F(CardFileTest, AChosenFilterIsMarkedOnTheKeyLineAndEndsWithTheScreen) {
    hc.keys("F6 Alt-X 1 Alt-X Down Alt-X Esc");
    EXPECT_TRUE(DBU_TW());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].record, "2A0201");
    EXPECT_EQ(seen[1].record, "2A0201") << "no type-ahead while filtering";
    EXPECT_EQ(seen[2].record, "2A0202");
    EXPECT_EQ(seen[2].line, "F4-Edycja    F5-Dopisanie    F6-Filtr    F9-Druk");
    // F6-Filtr starts at column 29: the key name is bright, the dash at 31 is plain, and from
    // column 32 the word is reversed to mark the filter.
    EXPECT_EQ(hc.colour(24, 32), "N/W") << "Filtr in reverse";
    EXPECT_EQ(hc.colour(24, 31), "W/N");
    EXPECT_EQ(hc.colour(24, 29), "W+/N");
    EXPECT_EQ(hc.text(17, 0, 7), "2│A0201");
    EXPECT_FALSE(FILTRUJ);
    EXPECT_EQ(DBFILTER(), "") << "the default filter is back";
    EXPECT_EQ(current(), "1A0001");
}

// Snapshot 1 is taken inside the print question's wait and snapshot 2 after N answers it; the list
// must come back with 1A0003 on its old row.
TEST_F(CardFileTest, AnActionOverAWindowLeavesTheSameRecordLit) {
    std::string question;
    SETKEY(K_ALT_Y, [&] { question = hc.row_trimmed(17); });
    hc.keys("Down Down Alt-X F9 Alt-X Alt-Y N Alt-X Esc");
    EXPECT_TRUE(DBU_TW());
    SETKEY(K_ALT_Y, {});
    EXPECT_NE(question.find("CZY DRUKOWAC KARTOTEKI ?"), std::string::npos) << question;
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].record, "1A0003");
    EXPECT_EQ(seen[2].record, "1A0003");
    EXPECT_EQ(seen[2].lit_row, seen[0].lit_row);
    EXPECT_EQ(seen[2].code, "A0003   ");
    EXPECT_EQ(hc.text(17, 0, 7), "1│A0001") << "the list is whole again";
}

// The table is emptied with __DBZAP and then reopened as the fixture opens it, so the screen
// starts with no records.
TEST_F(CardFileTest, AnEmptyTableShowsOneBlankRecord) {
    DBCLOSEAREA();
    ASSERT_TRUE(DBUSEAREA(false, "towary", "tw", false));
    ORDLISTADD("tw1");
    ORDLISTADD("tw2");
    __DBZAP();
    DBCLOSEAREA();
    ASSERT_TRUE(DBUSEAREA(false, "towary", "tw"));
    ORDLISTADD("tw1");
    ORDLISTADD("tw2");
    hc.keys("Alt-X Esc");
    EXPECT_TRUE(DBU_TW());
    EXPECT_EQ(LASTREC(), 1);
    ASSERT_EQ(seen.size(), 1u);
    // current() joins a blank MAG with an empty, trimmed INDEKS.
    EXPECT_EQ(seen[0].record, " ");
    EXPECT_EQ(seen[0].lit_row, 17);
}

// What the other workstation does while the form is open: it posts a document against the same
// card, through its own handle on the table.
void another_workstation_posts(uint32_t recno) {
    // Uses its own Table handle, outside the work areas, and writes only once it holds the record
    // lock.
    platform::table::Table t("towary.dbf");
    t.go_to(recno);
    ASSERT_TRUE(t.lock_record());
    t.put("ILOSC", Decimal(777));
    t.put("JM", std::string("KG"));
    t.unlock();
}

// Record 3 is edited. Alt-Y notes colours before F4, while MAG is read and while NAZWA is read.
// Alt-Z, pressed while MAG is read, has the other workstation change ILOSC and JM. Ctrl-Y clears
// NAZWA before the new name is typed, and PgDn saves.
TEST_F(CardFileTest, TheFormIsShownThenEditedAndSavesOnlyWhatTheOperatorChanged) {
    std::vector<std::string> colours;
    // These are MAG at row 0, NAZWA at row 2 and ILOSC at row 7 of the form.
    auto note_colours = [&] { colours.push_back(hc.colour(0, 20) + " " + hc.colour(2, 20) + " " + hc.colour(7, 65)); };
    SETKEY(K_ALT_Y, note_colours);
    SETKEY(K_ALT_Z, [] { another_workstation_posts(3); });
    hc.keys("Down Down Alt-Y F4 Alt-Y Alt-Z Enter Enter Ctrl-Y");
    hc.type("nowa nazwa");
    hc.keys("Alt-Y PgDn Alt-X Esc");
    EXPECT_TRUE(DBU_TW());
    SETKEY(K_ALT_Y, {});
    SETKEY(K_ALT_Z, {});
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0], "W+/N W+/N W+/N") << "shown in display colours";
    EXPECT_EQ(colours[1], "N/W W+/N W+/N") << "the field being read is lit";
    EXPECT_EQ(colours[2], "W+/N N/W W+/N");
    DBGOTO(3);
    EXPECT_EQ(field("NAZWA"), "NOWA NAZWA") << "the operator's change is saved";
    EXPECT_EQ(field_number("ILOSC"), Decimal(777)) << "the quantity the other workstation posted is not written back";
    EXPECT_EQ(field("JM"), "KG");
    // CENA was generated as twice the item number: 3 × 2.
    EXPECT_EQ(field_number("CENA"), Decimal(6));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].record, "1A0003");
    EXPECT_EQ(hc.text(7, 65, 12), "     777.000") << "the form shows the record as saved";
}

// DOPISZ_TW appends only because INDEKS was filled, so the new record becomes number 301 after the
// 300 generated ones.
TEST_F(CardFileTest, ANewRecordTakesEveryFieldOfTheForm) {
    hc.keys("F5");
    hc.type("1");
    hc.keys("Enter");
    hc.type("B0001");
    hc.keys("Enter");
    hc.type("NOWY");
    hc.keys("PgDn Alt-X Esc");
    EXPECT_TRUE(DBU_TW());
    EXPECT_EQ(LASTREC(), 301);
    DBGOTO(301);
    EXPECT_EQ(current(), "1B0001");
    EXPECT_EQ(field("NAZWA"), "NOWY");
    EXPECT_EQ(field_number("ILOSC"), Decimal(0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].record, "1B0001") << "the list stands on the new record";
}

// Four Enters bring the read to GRUPA, whose when clause sets POMOC to 7, so F1 runs GR_HELP. On
// the second F1, g0012 is typed into the picker's search, and Enter puts G0012 into M_GRUPA and
// moves the read on.
TEST_F(CardFileTest, F1InAFieldOpensTheChosenPickerAndEscRestoresTheScreen) {
    std::vector<std::string> screens;
    std::string picker_colours;
    SETKEY(K_ALT_Y, [&] { screens.push_back(hc.dump()); });
    SETKEY(K_ALT_Z, [&] { picker_colours = hc.colour(4, 30) + " " + hc.colour(5, 30) + " " + hc.colour(2, 29); });
    hc.keys("F4 Enter Enter Enter Enter Alt-Y F1 Alt-Y Alt-Z Esc Alt-Y");
    hc.keys("F1 g 0 0 1 2 Enter PgDn Esc");
    EXPECT_TRUE(DBU_TW());
    SETKEY(K_ALT_Y, {});
    SETKEY(K_ALT_Z, {});
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[2], screens[0]) << "Esc in the picker gives the form back as it was";
    const std::string picker = screens[1];
    EXPECT_NE(picker.find("╔═════"), std::string::npos) << picker;
    EXPECT_NE(picker.find("Kod      Nazwa grupy"), std::string::npos) << picker;
    EXPECT_NE(picker.find("\nKlucz : KOD\n"), std::string::npos) << picker;
    EXPECT_EQ(picker_colours, "W+/B B/W W+/B") << "the picker's colours";
    DBGOTO(1);
    EXPECT_EQ(field("GRUPA"), "G0012") << "the picked code was saved";
    // The group field's valid clause resets POMOC when the read leaves that field.
    EXPECT_EQ(POMOC, 0);
    EXPECT_TRUE(SETKEY(K_F1)) << "F1 is bound to HELP again";
}

// BMR in the firm record names a different month than HH, so the screen shows the read-only key
// line and ignores F4 and F5, but F9 still asks its question.
TEST_F(CardFileTest, AnotherMonthOffersOnlyTheKeysThatDoNotChangeData) {
    DBCREATE("firma", {{"BMR", FieldType::Character, 5, 0}});
    DBSELECTAREA(1);
    ASSERT_TRUE(DBUSEAREA(false, "firma", "firma"));
    ASSERT_TRUE(ADD_REC(1));
    FIELDPUT("BMR", std::string("02.24"));
    DBUNLOCK();
    memvar_new("HH", std::string("24\\01"));
    DBSELECTAREA("TW");
    std::string question;
    SETKEY(K_ALT_Y, [&] { question = hc.row_trimmed(17); });
    hc.keys("Alt-X F4 F5 Alt-X F9 Alt-Y N Esc");
    const bool ran = DBU_TW();
    memvar_put("HH", std::string());
    memvar_release("HH");
    SETKEY(K_ALT_Y, {});
    EXPECT_TRUE(ran);
    EXPECT_EQ(hc.text(14, 65, 15), "    Styczen '24");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].line, "                             F6-Filtr    F9-Druk");
    EXPECT_EQ(seen[1].record, "1A0001");
    EXPECT_NE(question.find("CZY DRUKOWAC"), std::string::npos) << "F9 works";
    EXPECT_EQ(LASTREC(), 300) << "F5 added nothing";
}

// form_box draws its frame over the screen and reads the gets that the routines place. It then
// restores what was under the frame and returns true on Enter, false on Esc.
TEST_F(CardFileTest, AParameterBoxIsReadOverARestoredScreenAndEscCancelsIt) {
    memvar_new("M_GRUPA", std::string(8, ' '));
    auto box = [](std::string_view colour) {
        DISPOUTAT(11, 21, "Grupa :");
        __GET(11, 29, "M_GRUPA", "!!!!!!!!", {}, {}, colour);
    };
    std::string frame;
    SETKEY(K_ALT_Y, [&] { frame = hc.text(10, 20, 3) + " " + hc.colour(10, 20) + " " + hc.text(11, 21, 8); });
    DISPOUTAT(11, 21, "pod spodem");
    hc.keys("Alt-Y g 1 Enter");
    EXPECT_TRUE(form_box(10, 20, 12, 50, {box}));
    EXPECT_EQ(frame, "┌── R+/N Grupa : ");
    EXPECT_EQ(hc.text(11, 21, 10), "pod spodem") << "the screen is restored";
    // The !!!!!!!! picture upper-cases g1 and pads it to eight.
    EXPECT_EQ(std::get<std::string>(*memvar_get("M_GRUPA")), "G1      ");
    hc.keys("x Esc");
    EXPECT_FALSE(form_box(10, 20, 12, 50, {box}));
    SETKEY(K_ALT_Y, {});
    memvar_release("M_GRUPA");
}

}  // namespace
