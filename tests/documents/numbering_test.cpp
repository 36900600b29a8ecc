// Numbers of new documents: the proposal on the header, the number drawn at saving and its
// uniqueness check, and the entry lines re-stamped when the kind changes.
#include "documents/numbering.h"

#include "documents/kind_field.h"
#include "kinds_fixture.h"
#include "session/settings.h"

using namespace sklad;
using namespace sklad::kinds_fixture;

namespace {

using Outcome = Proposal::Outcome;

TEST_F(KindsTest, TheProposalPassesNumbersOtherCopiesSavedAndStopsAtASecondCollision) {
    struct Case {
        const char* rd;
        const char* opis;
        long long counter;
        std::initializer_list<long long> headers;
        Outcome outcome;
        long long proposed;
        long long counter_after;
    };
    // A1 proposes counter + 1 = 42 without writing. A2 passes the saved 42 and moves the counter
    // to 42. A3 meets 43 as well, a second collision, and proposes nothing. With "DYSK" in the
    // opis, A4 proposes one past the highest header: 50 + 1 = 51. A5 and A6 have no number left
    // above 99999998.
    const Case cases[] = {
        {"A1 ", "FAKTURA", 41, {}, Outcome::Proposed, 42, 41},
        {"A2 ", "FAKTURA", 41, {42}, Outcome::Proposed, 43, 42},
        {"A3 ", "FAKTURA", 41, {42, 43}, Outcome::Collision, 0, 42},
        {"A4 ", "FAKTURA DYSK", 41, {42, 43, 44, 50}, Outcome::Proposed, 51, 50},  // after the highest
        {"A5 ", "FAKTURA", 99999999, {}, Outcome::UsedUp, 0, 99999999},
        {"A6 ", "FAKTURA", 99999998, {99999999}, Outcome::UsedUp, 0, 99999999},
    };
    // Every kind and its headers are created before any proposal, so each case runs against all
    // the tables already filled.
    for (const Case& c : cases) {
        add_kind(c.rd, c.opis, 'R', 'S', c.counter);
        add_headers(c.rd, c.headers);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rd);
        const Proposal p = propose_number(c.rd);
        EXPECT_EQ(p.outcome, c.outcome);
        if (c.outcome == Outcome::Proposed) {
            EXPECT_EQ(p.nrd, nrd(c.proposed));
        }
        EXPECT_EQ(counter(c.rd), c.counter_after);
    }
}

TEST_F(KindsTest, AResumedEntryKeepsItsNumber) {
    set_counter("FV", 41);
    // An entry line of FV already carrying 17 makes the proposal keep 17 instead of drawing 42.
    // Once a header 17 exists, the same proposal is a collision and the counter stays at 41.
    add_entry_line("FV", nrd(17), "S", "N", "1", "1", "23");
    Proposal p = propose_number("FV");
    EXPECT_EQ(p.outcome, Outcome::Proposed);
    EXPECT_EQ(p.nrd, nrd(17));
    add_headers("FV", {17});
    EXPECT_EQ(propose_number("FV").outcome, Outcome::Collision) << "taken meanwhile: the operator must look";
    EXPECT_EQ(counter("FV"), 41);
}

TEST_F(KindsTest, SavingDrawsTheNextFreeNumberAndTellsWhenAPrintedOneMoved) {
    struct Case {
        const char* rd;
        long long counter;
        std::initializer_list<long long> headers;
        const char* printed;
        long long number;
        long long counter_after;
        const char* message;
    };
    // B2 skips saved 11 and 12 to draw 13. B3's printed 15 is above the counter, so it is kept and
    // the counter follows. B4's 15 is taken, so it draws 16 and asks for a reprint. B5's 8 is
    // taken, so it draws counter + 1 = 11 and names the kind. B6's free 8 stays and the counter
    // keeps 10.
    const Case cases[] = {
        {"B1 ", 10, {}, "", 11, 11, ""},
        {"B2 ", 10, {11, 12}, "", 13, 13, ""},  // headers past the counter: moved silently
        {"B3 ", 10, {}, "15", 15, 15, ""},      // printed above the counter: kept, counter follows
        {"B4 ", 10, {15}, "15", 16, 16, "Wydrukowac jeszcze raz !!"},
        {"B5 ", 10, {8}, "8", 11, 11, "Sprawdz nr B5 "},
        {"B6 ", 10, {}, "8", 8, 10, ""},  // a printed number below the counter that is free stays
    };
    for (const Case& c : cases) {
        add_kind(c.rd, "FAKTURA", 'R', 'S', c.counter);
        add_headers(c.rd, c.headers);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rd);
        // Only the screens shown from this point on belong to this case's allocation.
        const std::size_t before = hc.backend().waits().size();
        const Allocation a = NADAJ_NRD(c.rd, c.printed);
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.nrd, nrd(c.number));
        EXPECT_EQ(counter(c.rd), c.counter_after);
        std::string shown_now;
        for (std::size_t i = before; i < hc.backend().waits().size(); ++i)
            shown_now += sklad::testing::screen_text(hc.backend().waits()[i]);
        if (*c.message) {
            EXPECT_NE(shown_now.find(c.message), std::string::npos) << shown_now;
        } else {
            EXPECT_EQ(shown_now, "") << "nothing to tell";
        }
    }
}

TEST_F(KindsTest, APostingDrawsWithoutWritingAndLearnsWhereTheCounterMustGo) {
    // The posting writes the counter itself, once its plan is on disk.
    add_kind("D1 ", "FAKTURA", 'R', 'S', 10);
    add_headers("D1 ", {11, 12});
    // allocate_number needs the kind's record locked by the caller. It returns through `to` the
    // value the counter must reach, without writing it: 13 after headers 11 and 12, or the
    // unchanged 10 for a free printed 8.
    ASSERT_TRUE(lock_kind_record("D1 "));
    long long to = 0;
    const Allocation a = allocate_number("D1 ", "", &to);
    unlock_kind_record();
    EXPECT_EQ(a.nrd, nrd(13));
    EXPECT_EQ(to, 13);
    EXPECT_EQ(counter("D1 "), 10) << "nothing written";
    ASSERT_TRUE(lock_kind_record("D1 "));
    const Allocation printed = allocate_number("D1 ", nrd(8), &to);
    unlock_kind_record();
    EXPECT_EQ(printed.nrd, nrd(8));
    EXPECT_EQ(to, 10) << "a printed number below the counter leaves it";
}

TEST_F(KindsTest, TheLastNumberStopsTheDrawingWithoutWritingAnything) {
    add_kind("C1 ", "FAKTURA", 'R', 'S', 99999999);
    add_kind("C2 ", "FAKTURA", 'R', 'S', 99999998);
    // Neither kind has a number above its counter, so the callback never runs, no header is
    // written and the counter is left as it was.
    add_headers("C2", {99999999});
    bool written = false;
    for (const char* rd : {"C1 ", "C2 "}) {
        SCOPED_TRACE(rd);
        const Allocation a = NADAJ_NRD(rd, "", [&](const std::string&) { written = true; });
        EXPECT_FALSE(a.ok);
        EXPECT_FALSE(written) << "no header without a number";
        EXPECT_TRUE(told("Brak wolnych numerow " + std::string(rd).substr(0, 2)));
    }
    EXPECT_EQ(counter("C1"), 99999999);
    EXPECT_EQ(counter("C2"), 99999998) << "nothing written, the counter never wraps";
}

TEST_F(KindsTest, GapClosingWithZikoNeverGoesToOrBelowTheCounter) {
    touch("ZIKO.TXT");
    // Numbers 16 to 20 are drawn by other copies whose documents are not saved yet.
    add_kind("D1 ", "FAKTURA", 'R', 'S', 20);
    // D1 draws 21, not a gap such as 4, because gap closing stays above the counter. D2's printed
    // 40 comes down to 25 + 1 = 26 while the counter moves to 40. D3 has no header between 20 and
    // 40, so it comes down only to 21.
    add_headers("D1", {1, 2, 3, 15});
    EXPECT_EQ(NADAJ_NRD("D1").nrd, nrd(21));
    // A printed number far above comes down to one above the highest header below it.
    add_kind("D2 ", "FAKTURA", 'R', 'S', 20);
    add_headers("D2", {1, 2, 25});
    EXPECT_EQ(NADAJ_NRD("D2", nrd(40)).nrd, nrd(26));
    EXPECT_EQ(counter("D2"), 40) << "the counter does not come back down";
    // ...and no further than the counter the drawing found.
    add_kind("D3 ", "FAKTURA", 'R', 'S', 20);
    add_headers("D3", {1, 2});
    EXPECT_EQ(NADAJ_NRD("D3", nrd(40)).nrd, nrd(21));
}

TEST_F(KindsTest, ACorrectionWhoseNumberALiveHeaderHasIsRenumbered) {
    add_kind("E1 ", "FAKTURA", 'R', 'S', 5);
    add_headers("E1", {3, 4});
    // Header 3 is live, so the correction's 3 is replaced by counter + 1 = 6, the operator is
    // told, and the counter is written as 6. The kind's record is locked around the call.
    ASSERT_TRUE(lock_kind_record("E1"));
    EXPECT_EQ(ZIKO_NRD("E1", nrd(3), "2"), nrd(6)) << "past the counter: 5 may be drawn and not saved";
    unlock_kind_record();
    EXPECT_TRUE(told("Zmienilem numer !!"));
    EXPECT_EQ(counter("E1"), 6);
}

TEST_F(KindsTest, ABusyKindRecordDrawsNothingAndSaysSo) {
    set_counter("FV", 5);
    // Holder keeps FV's record in slow locked. The allocation fails with the busy message, calls
    // no callback and leaves the counter at 5.
    sklad::testing::Holder saving(table_file("24\\01\\slow"), sklad::testing::Holder::Record);  // FV is record 1
    bool written = false;
    const Allocation a = NADAJ_NRD("FV", "", [&](const std::string&) { written = true; });
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.message, "Zajety rodzaj dowodu FV");
    EXPECT_FALSE(written);
    EXPECT_EQ(counter("FV"), 5);
}

}  // namespace
