// Several real copies on one folder (the station driver): slots taken in order, the last copy
// turned away, slots left by a killed copy, reuse of a released slot, copies starting together,
// the end by signal and the one-copy-per-computer guard.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <set>

#include "station.h"
#include "station_fixture.h"

using namespace sklad;
using namespace sklad::testing;

namespace {

class StationsTest : public StationTest {
  protected:
    fs::path dir() const { return folder.path(); }
    std::string slots() { return firm_text("ST", dir()); }
    static std::string pracuje(const std::string& taken) { return std::string(30, ' ') + taken + " - PRACUJE"; }
};

TEST_F(StationsTest, CopiesTakeSlotsInOrderUntilNoneIsLeft) {
    std::vector<std::unique_ptr<Station>> copies;
    for (int n = 1; n <= 30; ++n) {
        copies.push_back(std::make_unique<Station>(dir()));
        ASSERT_EQ(copies.back()->workstation_number(), n);
    }
    EXPECT_TRUE(copies[0]->report().rebuild_indexes);
    EXPECT_FALSE(copies[1]->report().rebuild_indexes);
    EXPECT_EQ(copies[1]->report().row21, pracuje("?"));
    EXPECT_EQ(slots(), std::string(30, '?'));

    Station last(dir());
    EXPECT_EQ(last.workstation_number(), 0);
    EXPECT_TRUE(last.report().shown("Wszystkie stacje zajete"));
    EXPECT_EQ(last.report().row21, pracuje(std::string(30, '?')));

    for (auto& c : copies) EXPECT_EQ(c->release(), 0);
    EXPECT_EQ(slots(), zeros(30));
}

TEST_F(StationsTest, MarkerTwoSlotsLetsTwoCopiesIn) {
    write(dir() / "ST2.TXT", "");
    Station a(dir()), b(dir()), c(dir());
    EXPECT_EQ(a.workstation_number(), 1);
    EXPECT_EQ(b.workstation_number(), 2);
    EXPECT_EQ(c.workstation_number(), 0);
    EXPECT_TRUE(c.report().shown("Wszystkie stacje zajete"));
    EXPECT_EQ(field_width(dir() / "firma.dbf", "ST"), 2);
}

TEST_F(StationsTest, AKilledCopyIsReportedByTheNextLoneStart) {
    auto a = std::make_unique<Station>(dir());
    auto b = std::make_unique<Station>(dir());
    ASSERT_EQ(b->workstation_number(), 2);
    b->kill9();
    EXPECT_EQ(a->release(), 0);
    EXPECT_EQ(slots(), "0?" + zeros(28));

    Station c(dir(), "1");  // with an argument only slots left taken ask for the rebuild
    EXPECT_EQ(c.workstation_number(), 1);
    EXPECT_EQ(c.report().row20, std::string(30, ' ') + "? - zle wyszedl z programu");
    EXPECT_TRUE(c.report().rebuild_indexes);
    const std::string log = read(dir() / "bledy.txt");
    EXPECT_TRUE(std::regex_match(log, std::regex("\\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d \xE2\x94\x82 \\?\r\n"))) << log;
    EXPECT_EQ(slots(), "?" + zeros(29));
}

TEST_F(StationsTest, AReleasedSlotIsTakenAgain) {
    auto a = std::make_unique<Station>(dir());
    Station b(dir());
    ASSERT_EQ(b.workstation_number(), 2);
    EXPECT_EQ(a->release(), 0);
    Station c(dir());
    EXPECT_EQ(c.workstation_number(), 1);
    EXPECT_EQ(c.report().row21, pracuje("?"));
    EXPECT_EQ(slots(), "??" + zeros(28));
}

TEST_F(StationsTest, APeriodGivenToALaterCopyBecomesTheFirmsPeriod) {
    Station a(dir());
    fs::create_directories(dir() / "24" / "03");
    table_fixture::make_table(dir() / "24" / "03" / "as.dbf", {{"MAG", FieldType::Character, 1, 0}}, {});
    Station b(dir(), "03.24");
    EXPECT_EQ(b.workstation_number(), 2);
    EXPECT_EQ(firm_text("BMR", dir()), "03.24");
}

TEST_F(StationsTest, CopiesStartingTogetherNeverShareANumber) {
    Station first(dir());
    ASSERT_EQ(first.workstation_number(), 1);
    std::vector<std::unique_ptr<Station>> copies;
    for (int i = 0; i < 8; ++i) copies.push_back(std::make_unique<Station>(dir(), "", std::vector<std::pair<std::string, std::string>>{}, false));
    std::set<int> numbers;
    for (auto& c : copies) {
        const int n = c->read_report().workstation_number;
        EXPECT_GT(n, 1);
        EXPECT_TRUE(numbers.insert(n).second) << "workstation " << n << " given twice";
    }
    const std::string st = slots();
    for (int n = 2; n <= 9; ++n) EXPECT_EQ(st[static_cast<std::size_t>(n - 1)], '?') << st;
}

// Every copy gets in: the first one's scratch names and its exclusive start make the others wait,
// never fail, and none of them takes the first one for gone.
TEST_F(StationsTest, CopiesStartingTogetherOnAnEmptyFolderMakeOneFirmTable) {
    std::vector<std::unique_ptr<Station>> copies;
    for (int i = 0; i < 6; ++i) copies.push_back(std::make_unique<Station>(dir(), "", std::vector<std::pair<std::string, std::string>>{}, false));
    std::set<int> numbers;
    for (auto& c : copies) {
        const Station::Report& r = c->read_report();
        const int n = r.workstation_number;
        EXPECT_GT(n, 0);
        for (const std::string& m : r.messages) EXPECT_EQ(m.find("niedostepny"), std::string::npos) << m;
        if (n > 0) {
            EXPECT_TRUE(numbers.insert(n).second) << "workstation " << n << " given twice";
        }
    }
    EXPECT_EQ(numbers.size(), copies.size());
    for (const auto& e : fs::directory_iterator(dir()))
        EXPECT_NE(e.path().filename().string().rfind("strukt", 0), 0u) << "scratch left: " << e.path();
    table::Table t(dir() / "firma.dbf", table::OpenMode::ReadOnly);
    EXPECT_EQ(t.lastrec(), 1u);
    int taken = 0;
    for (char c : slots()) taken += c == '?';
    EXPECT_EQ(taken, static_cast<int>(numbers.size()));
}

// A copy started while another one holds the firm table exclusively waits for it instead of
// being turned away, and takes the next slot once that copy shares the table.
TEST_F(StationsTest, ACopyStartingWhileAnotherStartsWaitsForIt) {
    make_firm("?" + zeros(29), "01.24");
    table::Table starting(dir() / "firma.dbf", table::OpenMode::Exclusive);
    // The table is handed over once the new copy has been refused at least once: every attempt
    // opens the file (exclusively, then shared), so three opens are seen by then.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir() / "firma.dbf").c_str(), IN_OPEN), 0);
    Station b(dir(), "1", {}, false);
    for (int opens = 0; opens < 3;) {
        pollfd p{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the copy never tried the table";
        alignas(inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(events + at)->len))
            ++opens;
    }
    ::close(watch);
    starting.share();
    const Station::Report& r = b.read_report();
    EXPECT_EQ(r.workstation_number, 2);
    bool waited = false;
    for (const std::string& m : r.messages) waited = waited || m.rfind("Musisz zaczekac ", 0) == 0;
    EXPECT_TRUE(waited);
    EXPECT_FALSE(r.shown("2.Mam problemy z wejsciem"));
    EXPECT_EQ(slots(), "??" + zeros(28));
}

TEST_F(StationsTest, ASignalEndsTheCopyInOrder) {
    Station a(dir());
    Station b(dir());
    ASSERT_EQ(b.workstation_number(), 2);
    EXPECT_EQ(b.end_by(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(slots(), "?" + zeros(29));
    EXPECT_TRUE(fs::exists(dir() / "parametr.txt"));
}

TEST_F(StationsTest, OneCopyPerComputerWithTheMarker) {
    table_fixture::ScratchFolder drive_c;
    const std::vector<std::pair<std::string, std::string>> computer{{"SKLAD_DRIVE_C", drive_c.path().string()}};
    table_fixture::ScratchFolder other;
    write(dir() / "VATJEDEN.TXT", "");
    write(other.path() / "VATJEDEN.TXT", "");

    Station a(dir(), "", computer);
    EXPECT_EQ(a.workstation_number(), 1);
    EXPECT_TRUE(fs::exists(drive_c.path() / "vat_rob" / "program.dbf"));
    Station b(other.path(), "", computer);  // another data folder, the same computer
    EXPECT_EQ(b.workstation_number(), 0);
    EXPECT_TRUE(b.report().shown("Program juz otwarty na pasku"));
    table_fixture::ScratchFolder drive_c2;
    Station elsewhere(dir(), "", {{"SKLAD_DRIVE_C", drive_c2.path().string()}});  // another computer
    EXPECT_EQ(elsewhere.workstation_number(), 2);

    EXPECT_EQ(a.release(), 0);
    table::Table guard(drive_c.path() / "vat_rob" / "program.dbf", table::OpenMode::ReadOnly);
    EXPECT_EQ(guard.lastrec(), 1u);
}

}  // namespace
