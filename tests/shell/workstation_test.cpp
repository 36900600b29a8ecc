// Registration of a copy that starts alone, release, slot marks and scratch names, in this
// process. Several copies at once: workstation_process_test.cpp.
#include <atomic>
#include <regex>
#include <thread>

#include "data/catalogue.h"
#include "data/workstation.h"
#include "platform/table/structure.h"
#include "station_fixture.h"
#include "ui/app_screen.h"

using namespace sklad;
using namespace sklad::testing;
using sklad::testing::AppScreen;

namespace {

using WorkstationTest = StationTest;

TEST_F(WorkstationTest, FirstCopyOnAnEmptyFolderMakesTheFirmTableAndTakesSlotOne) {
    EXPECT_EQ(IN_NET(), 1);
    EXPECT_EQ(STACJA, 1);
    EXPECT_TRUE(firma_exclusive());  // kept until the catalogue reopens it shared
    EXPECT_TRUE(PIERWSZE_WEJSCIE);
    EXPECT_TRUE(INDEKSOWAC);
    EXPECT_EQ(firm_text("ST"), "?" + zeros(29));
    EXPECT_EQ(firm_text("BMR"), "01.24");
    EXPECT_EQ(firm_text("FK"), "C:\\FF" + std::string(11, ' '));
    EXPECT_TRUE(fs::exists("firma.dbf"));
    EXPECT_FALSE(fs::exists("bledy.txt"));
    // No leftover of the private name the table was built under.
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().rfind("firma.", 0) == 0, e.path().filename() == "firma.dbf");
}

TEST_F(WorkstationTest, IndexesAreRebuiltWithoutArgumentOrAfterSlotsLeftTakenOrWithArgumentThree) {
    struct Case {
        std::string argument;
        std::string st;
        bool rebuild;
    } cases[] = {
        {"", zeros(30), true},
        {"1", zeros(30), false},
        {"1", "0?" + zeros(28), true},
        {"3", zeros(30), true},
    };
    for (const Case& c : cases) {
        reset_copy();
        fs::remove("firma.dbf");
        make_firm(c.st);
        EXPECT_EQ(IN_NET(c.argument), 1) << c.argument;
        EXPECT_EQ(INDEKSOWAC, c.rebuild) << "argument '" << c.argument << "', slots " << c.st;
    }
}

TEST_F(WorkstationTest, AFirmTableThatCannotBeReadIsReportedAndItsReasonLogged) {
    write("firma.dbf", std::string(40, 'x'));  // not a table: another program's file, or damaged
    EXPECT_EQ(IN_NET(), 0);
    EXPECT_TRUE(screen.shown("Plik firma niedostepny")) << "the operator gets the program's words";
    const std::string log = read("bledy.txt");
    EXPECT_NE(log.find("firma.dbf: "), std::string::npos) << log;
    EXPECT_GT(log.size(), std::string("15.01.2024, 08:00 \xB3 firma.dbf: \r\n").size()) << "and the reason " << log;
}

TEST_F(WorkstationTest, SlotsLeftTakenAreShownLoggedAndReset) {
    write("bledy.txt", "earlier line\r\n");
    make_firm("?5" + std::string(1, ST_SZEF) + zeros(27));
    ASSERT_EQ(IN_NET("1"), 1);
    EXPECT_EQ(screen.row(20), std::string(30, ' ') + "?50 - zle wyszedl z programu");
    const std::string log = read("bledy.txt");
    EXPECT_TRUE(std::regex_match(log, std::regex("earlier line\r\n15\\.01\\.2024, 08:0\\d \xE2\x94\x82 \\?50\r\n"))) << log;
    EXPECT_EQ(firm_text("ST"), "?" + zeros(29));
    EXPECT_TRUE(INDEKSOWAC);
}

TEST_F(WorkstationTest, SupervisorLeftLoggedInShowsAsZero) {
    make_firm(std::string(1, ST_SZEF) + zeros(29));
    ASSERT_EQ(IN_NET("1"), 1);
    EXPECT_EQ(screen.row(20), std::string(30, ' ') + "0 - zle wyszedl z programu");
}

TEST_F(WorkstationTest, OldFirmLayoutIsUpgradedKeepingTheRecord) {
    table_fixture::make_table("firma.dbf",
                              {{"NODB", FieldType::Character, 30, 0},
                               {"BODB", FieldType::Character, 50, 0},
                               {"BMR", FieldType::Character, 5, 0},
                               {"ST", FieldType::Character, 30, 0}},
                              {{Value(std::string("HURTOWNIA")), Value(std::string("BANK")),
                                Value(std::string("02.24")), Value("?" + zeros(29))}});
    write("ST99.TXT", "");
    ASSERT_EQ(IN_NET("1"), 1);
    EXPECT_TRUE(firma_exclusive());
    reset_workareas();
    EXPECT_EQ(field_width("firma.dbf", "ST"), 99);
    EXPECT_EQ(field_width("firma.dbf", "BODB"), 54);
    EXPECT_EQ(field_width("firma.dbf", "KRS_SAD"), 80);
    EXPECT_EQ(firm_text("NODB"), "HURTOWNIA" + std::string(21, ' '));
    EXPECT_EQ(firm_text("BMR"), "02.24");
    EXPECT_EQ(firm_text("ST"), "?" + zeros(98));
    table::Table t("firma.dbf", table::OpenMode::ReadOnly);
    EXPECT_EQ(t.lastrec(), 1u);
}

TEST_F(WorkstationTest, FirmLayoutChecks) {
    auto current = [](int slots) { return platform::table::parse_table_definition(structure_firma("firma", slots)).fields; };
    EXPECT_FALSE(firma_needs_rebuild(current(30), ""));
    EXPECT_TRUE(firma_needs_rebuild(current(30), "3"));
    Fields without_bdo = current(30);
    std::erase_if(without_bdo, [](const FieldDef& f) { return f.name == "BDO"; });
    EXPECT_TRUE(firma_needs_rebuild(without_bdo, ""));
    write("ST99.TXT", "");
    EXPECT_TRUE(firma_needs_rebuild(current(30), ""));
    EXPECT_FALSE(firma_needs_rebuild(current(99), ""));
    fs::remove("ST99.TXT");
    write("ST2.TXT", "");
    EXPECT_FALSE(firma_needs_rebuild(current(30), ""));  // only a new table gets two slots
    EXPECT_EQ(workstation_slots(), 2);
}

TEST_F(WorkstationTest, PeriodArgumentWithDataBecomesTheFirmsPeriod) {
    make_firm(zeros(30), "01.24");
    fs::create_directories("24/03");
    table_fixture::make_table("24/03/as.dbf", {{"MAG", FieldType::Character, 1, 0}}, {});
    ASSERT_EQ(IN_NET("03.24"), 1);
    EXPECT_EQ(firm_text("BMR"), "03.24");
    for (const std::string& m : screen.messages()) EXPECT_EQ(m.find("pomylka"), std::string::npos) << m;
}

TEST_F(WorkstationTest, PeriodArgumentWithoutDataIsShownTwiceAndDropped) {
    make_firm(zeros(30), "01.24");
    ASSERT_EQ(IN_NET("04.24"), 1);
    EXPECT_EQ(firm_text("BMR"), "01.24");
    int shown = 0;
    for (const std::string& m : screen.messages()) shown += m == "04.24 - to jakas pomylka!!!";
    EXPECT_EQ(shown, 2);

    // Text that is no month is no period argument at all.
    reset_copy();
    screen.backend().clear_messages();
    ASSERT_EQ(IN_NET("13.24"), 1);
    EXPECT_EQ(firm_text("BMR"), "01.24");
    for (const std::string& m : screen.messages()) EXPECT_EQ(m.find("pomylka"), std::string::npos) << m;
}

TEST_F(WorkstationTest, ReleaseFreesTheSlotAndWritesTheSettingsCopy) {
    ASSERT_EQ(IN_NET(), 1);
    ASSERT_TRUE(release_firma());
    EXPECT_TRUE(OUT_NET());
    EXPECT_EQ(firm_text("ST"), zeros(30));
    EXPECT_TRUE(fs::exists("parametr.txt"));
    EXPECT_FALSE(STACJA_ZAJETA);
}

// The token of whole-data work (the firm table held exclusively) is handed back and taken again
// with no moment between: a copy starting then would open the table exclusively, take itself
// for the only one and reset every slot. Another "copy" tries exclusive opens all the while.
TEST_F(WorkstationTest, TheFirmTableIsNeverFreeWhileTheTokenChangesHands) {
    ASSERT_EQ(IN_NET(), 1);
    std::atomic<bool> stop{false};
    std::atomic<int> got_in{0}, tries{0};
    std::thread starting_copy([&] {
        while (!stop) {
            try {
                table::Table t("firma.dbf", table::OpenMode::Exclusive);
                ++got_in;
            } catch (const table::TableError&) {
                // refused, as it must be
            }
            ++tries;
        }
    });
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(release_firma());
        EXPECT_FALSE(firma_exclusive());
        refused += take_firma_exclusive(1, true) ? 0 : 1;
    }
    stop = true;
    starting_copy.join();
    EXPECT_EQ(got_in, 0) << "in " << tries << " tries";
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(firma_exclusive());
    EXPECT_EQ(firm_text("ST"), "?" + zeros(29));
}

// A copy that starts while another holds the firm table exclusively (its own start, the morning
// index rebuild) waits, showing for how long; Esc gives up without touching the slots.
TEST_F(WorkstationTest, ACopyStartingWhileAnotherHoldsTheFirmTableWaitsUntilEsc) {
    make_firm("?" + zeros(29));
    auto other = std::make_unique<table::Table>("firma.dbf", table::OpenMode::Exclusive);
    {
        AppScreen keys;
        keys.pause(3);
        keys.keys("Esc");
        EXPECT_EQ(IN_NET(), 0);
        EXPECT_FALSE(STACJA_ZAJETA);
        bool seen = false;
        for (const auto& wait : keys.backend().waits())
            seen = seen || wait[17].find("Musisz zaczekac 00:03  Esc-rezygnacja") != std::string::npos;
        EXPECT_TRUE(seen) << keys.dump();
        EXPECT_EQ(keys.row_trimmed(17), "") << "the window is gone";
    }
    other.reset();
    EXPECT_EQ(firm_text("ST"), "?" + zeros(29));
}

TEST_F(WorkstationTest, ACopyThatNeverRegisteredFreesNobodysSlot) {
    // Another copy holds slot 1; this one has the firm table open but no slot of its own (a
    // failed repair start), with STACJA still at its default 1.
    make_firm("3" + zeros(29));
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    EXPECT_TRUE(OUT_NET());
    EXPECT_EQ(firm_text("ST"), "3" + zeros(29));
    EXPECT_TRUE(fs::exists("parametr.txt"));
}

TEST_F(WorkstationTest, OperatorChangeMarksTheSlot) {
    ASSERT_EQ(IN_NET(), 1);
    EXPECT_TRUE(mark_slot_operator("7"));
    EXPECT_EQ(firm_text("ST"), "7" + zeros(29));
    EXPECT_TRUE(mark_slot_operator("0"));
    EXPECT_EQ(firm_text("ST"), std::string(1, ST_SZEF) + zeros(29));
}

TEST_F(WorkstationTest, ScratchFilesCarryTheTwoDigitNumber) {
    struct Case {
        int workstation_number;
        const char* base;
        const char* extension;
        const char* name;
    } cases[] = {{1, "d", "", "rob\\d01"}, {7, "fa_n", "", "rob\\fa_n07"}, {99, "wydruk", ".prn", "rob\\wydruk99.prn"}};
    for (const Case& c : cases) {
        STACJA = c.workstation_number;
        EXPECT_EQ(workstation_file(c.base, c.extension), c.name);
    }
}

}  // namespace
