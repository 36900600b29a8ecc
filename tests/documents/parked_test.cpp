// Parked entries: "!!" parks the entry being typed (its reservations released first) and offers
// the parked ones back; an entry whose copy died is taken into rob0 at the next start, its
// reservations released once, and offered back; nothing in rob0 is erased.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "data/catalogue.h"
#include "data/holder.h"
#include "documents/header.h"
#include "documents/parked_files.h"
#include "documents/reservations.h"
#include "kinds_fixture.h"
#include "session/settings.h"
#include "ui/console.h"

using namespace sklad;
using namespace sklad::kinds_fixture;

namespace {

namespace fs = std::filesystem;

class ParkedTest : public KindsTest {
  protected:
    void SetUp() override {
        KindsTest::SetUp();
        // Card A: 3 reserved by another station; card B: none.
        add_card("A", "3");
        add_card("B", "0");
    }
    void add_card(const char* indeks, const char* reserved) {
        add_records("24\\01\\as", {Row{{"MAG", t("1")}, {"INDEKS", t(indeks)}, {"ILOSC", n(10)},
                                       {"REZERWA0", Value(table_fixture::num(reserved))}}},
                    false, 2);
    }
  public:
    // Two reserving lines of an FV entry in the entry table: 2 of A, 4 of B.
    static void type_lines() {
        DBSELECTAREA(4);
        for (const auto& [indeks, quantity] : {std::pair{"A", 2}, std::pair{"B", 4}}) {
            if (!DBAPPEND()) return;
            FIELDPUT("RD", std::string("FV "));
            FIELDPUT("NRD", nrd(42));
            FIELDPUT("MAG", std::string("1"));
            FIELDPUT("INDEKS", std::string(indeks));
            FIELDPUT("ILOSC", Decimal(quantity));
        }
        DBCOMMIT();
        reserve_all_lines();
    }

  protected:
    std::string reserved(const char* indeks) {
        const SelectedArea back;
        DBSELECTAREA("as");
        DBGOTOP();  // read again
        return DBSEEK(Value(std::string("1") + indeks)) ? field_number("REZERWA0").to_plain() : "missing";
    }
    std::string reservations() { return reserved("A") + "/" + reserved("B"); }
    long entry_lines() {
        const SelectedArea back;
        DBSELECTAREA(4);
        long n = 0;
        for (DBGOTOP(); !EOF(); DBSKIP()) ++n;
        return n;
    }
    static std::vector<std::string> rob0() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("rob0", ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ParkedTest, TwoExclamationMarksParkTheEntryReleasingItsStockAndResumeIt) {
    type_lines();
    M_ODB = "ABC00001";
    ASSERT_EQ(reservations(), "5/4");
    std::string at_list, after_resume;
    SETKEY(K_ALT_Y, [&] { at_list = reservations() + " " + std::to_string(rob0().size()) + " " + hc.dump(); });
    SETKEY(K_ALT_Z, [&] {
        after_resume = reservations() + " " + std::to_string(entry_lines()) + " " + M_RD + M_NRD + " " +
                       std::to_string(rob0().size()) + (M_WZNOWIONY ? " resumed" : "");
    });
    hc.keys("! ! Enter Alt-Y Enter Alt-Z Esc");
    DBU_DOW(0);
    SETKEY(K_ALT_Y, {});
    SETKEY(K_ALT_Z, {});
    EXPECT_EQ(at_list.substr(0, 6), "3/0 2 ") << "released before anything else, the pair in rob0";
    EXPECT_NE(at_list.find(" 42 "), std::string::npos) << at_list;
    EXPECT_NE(at_list.find("poz.2"), std::string::npos) << at_list;
    EXPECT_EQ(after_resume, "5/4 2 FV " + nrd(42) + " 0 resumed") << "lines, kind and number back, reserved again";
    EXPECT_EQ(reservations(), "3/0") << "Esc gave the entry up";
    EXPECT_EQ(entry_lines(), 0);
}

TEST_F(ParkedTest, AKindChangeMovesTheReservationsToTheNewKindsRule) {
    type_lines();
    struct Case {
        const char* typed;
        const char* during;  // at the date field, after the kind was taken
    };
    // A goods-issue note reserves as the invoice did; a receipt reserves nothing.
    // Three characters fill the kind field (typed in insert mode) and move on.
    for (const Case& c : {Case{"W Z Space", "5/4 WZ "}, Case{"P Z Space", "3/0 PZ "}}) {
        std::string during;
        SETKEY(K_ALT_Y, [&] {
            const SelectedArea back;
            DBSELECTAREA(4);
            DBGOTOP();
            during = reservations() + " " + field_text("RD");
        });
        hc.keys(c.typed);
        hc.keys("Alt-Y Esc");
        DBU_DOW(0);
        SETKEY(K_ALT_Y, {});
        EXPECT_EQ(during, c.during) << c.typed;
        EXPECT_EQ(reservations(), "3/0") << "Esc gave the entry up";
        if (entry_lines() == 0) type_lines();
    }
}

TEST_F(ParkedTest, ABusyStockTableParksNothingAndChangesNothing) {
    type_lines();
    {
        sklad::testing::Holder other(table_file("24\\01\\as"), sklad::testing::Holder::Record);
        EXPECT_FALSE(park_entry());
    }
    EXPECT_TRUE(told("Zajete kartoteki towarow - sprobuj ponownie"));
    EXPECT_EQ(reservations(), "5/4");
    EXPECT_EQ(entry_lines(), 2);
    EXPECT_TRUE(rob0().empty());
    EXPECT_TRUE(park_entry());
    EXPECT_EQ(reservations(), "3/0");
    EXPECT_EQ(rob0(), (std::vector<std::string>{"dd03_0001.dbf", "dh03_0001.dbf"}));
}

// A copy of station `station` that opens the catalogue and types an entry; it dies (`die`) or
// stays alive until killed, telling `ready` when the entry is written.
pid_t copy_with_entry(int station, bool die, int ready) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    reset_workareas();
    STACJA = station;
    DBSELECTAREA(1);
    if (!NET_USE("firma", "firma", false, 1) || !INIT_DBF()) _exit(4);
    ParkedTest::type_lines();
    M_RD = "FV ";
    M_NRD = nrd(42);
    M_ODB = "ABC00001";
    write_header_file();
    if (die) kill(getpid(), SIGKILL);
    if (write(ready, "x", 1) != 1) _exit(5);
    pause();
    _exit(0);
}

TEST_F(ParkedTest, AnEntryOfACopyThatDiedIsOfferedBackAndItsStockReleasedOnce) {
    reset_workareas();  // the copies open their own files
    int status = 0;
    waitpid(copy_with_entry(3, true, -1), &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The same station starts again: its entry goes to rob0 instead of being emptied.
    restart();
    ASSERT_TRUE(INIT_DBF());
    EXPECT_EQ(reservations(), "5/4") << "the dead copy's reservations are still on the cards";
    hc.keys("N");
    CZYTAJ_ROB0();
    EXPECT_TRUE(told("Przerwane dowody: 1. Wznowic ?"));
    EXPECT_EQ(reservations(), "3/0");
    EXPECT_EQ(rob0(), (std::vector<std::string>{"dd03_0001.dbf", "dh03_0001.dbf"})) << "kept, not erased";
    CZYTAJ_ROB0();  // the next start: nothing interrupted any more, nothing released twice
    EXPECT_EQ(reservations(), "3/0");
    EXPECT_EQ(rob0().size(), 2u);
}

TEST_F(ParkedTest, AnotherStationsEntryIsAdoptedOnlyWhenItsCopyIsGone) {
    reset_workareas();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t live = copy_with_entry(4, false, ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    reset_workareas();  // a second copy: the firm table shared
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    STACJA = 5;
    ASSERT_TRUE(INIT_DBF());
    CZYTAJ_ROB0();
    EXPECT_TRUE(rob0().empty()) << "a running copy's entry is its own";
    EXPECT_EQ(reservations(), "5/4");

    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    hc.keys("Enter Alt-Y Esc Esc");  // yes: the editor opens on the list; Esc leaves it, Esc the editor
    std::string list;
    SETKEY(K_ALT_Y, [&] { list = hc.dump(); });
    CZYTAJ_ROB0();
    SETKEY(K_ALT_Y, {});
    EXPECT_NE(list.find("ABC00001"), std::string::npos) << list;
    EXPECT_EQ(reservations(), "3/0");
    EXPECT_EQ(rob0(), (std::vector<std::string>{"dd04_0001.dbf", "dh04_0001.dbf"}));
}

}  // namespace
