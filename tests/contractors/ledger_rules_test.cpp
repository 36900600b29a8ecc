// The ledger's rules over values: the balanced predicate, what F10 and F3 do, the compensation
// entries, the payment's texts and the stamp's next second.
#include <gtest/gtest.h>

#include "contractors/ledger.h"
#include "platform/text/cp852.h"

namespace sklad::testing {
namespace {

// Dereferences the parse result unchecked, so every text given to it here must be a well-formed
// decimal.
Decimal num(const char* s) {
    return *Decimal::parse(s);
}

// wn fills the debit OBWN, ma fills the credit OBMA and kurs fills the rate. Every entry is dated
// 10.01.2024, which is the date the payment purpose text ends with below.
Entry entry(const char* rd, const char* nrd, const char* wn, const char* ma, const char* kurs = "0",
            const char* mag = "1", const char* tresc = "") {
    Entry e;
    e.RD = rd;
    e.NRD = nrd;
    e.OBWN = num(wn);
    e.OBMA = num(ma);
    e.KURS = num(kurs);
    e.MAG = mag;
    e.TRESC = tresc;
    e.DATA = Date::from_ymd(2024, 1, 10);
    return e;
}

// Counts each entry once through count_mark, giving the Marks that balanced, settle_outcome,
// compensation_plan and payment_offers read.
Marks marks_of(const std::vector<Entry>& es) {
    Marks m;
    for (const Entry& e : es)
        count_mark(m, e, 1);
    return m;
}

// Sums are compared to two decimals, so 10.004 against 10.001 balances while a grosz on a million
// does not. With rates, a match of either the home sums or the currency sums is enough.
TEST(LedgerRules, BalancedAtTwoDecimalsAlsoInCurrency) {
    struct Case {
        std::vector<Entry> marked;
        bool balanced;
        const char* why;
    };
    const Case cases[] = {
        {{entry("FV ", "1", "100.00", "0"), entry("KP ", "1", "0", "100.00")}, true, "equal"},
        {{entry("FV ", "1", "100.00", "0"), entry("KP ", "1", "0", "99.99")}, false, "a grosz apart"},
        {{entry("FV ", "1", "1000000.00", "0"), entry("KP ", "1", "0", "1000000.01")},
         false,
         "a million and a grosz"},
        {{entry("FV ", "1", "2000000.00", "0"), entry("KP ", "1", "0", "1000000.00")},
         false,
         "wide amounts differ"},
        {{entry("FV ", "1", "10.004", "0"), entry("KP ", "1", "0", "10.001")}, true, "third decimal ignored"},
        // 100 EUR at 4.3333 is 433.33 at home; a payment of 433.33 at home balances the home sums.
        {{entry("FV ", "1", "100.00", "0", "4.3333"), entry("KP ", "1", "0", "433.33")}, true, "home sums"},
        // Both in currency at different rates: the currency sums agree, the home sums do not.
        {{entry("FV ", "1", "100.00", "0", "4.30"), entry("KP ", "1", "0", "100.00", "4.40")},
         true,
         "currency sums"},
        {{entry("FV ", "1", "100.00", "0", "4.30"), entry("KP ", "1", "0", "99.00", "4.40")},
         false,
         "neither"},
        {{entry("FV ", "1", "50.00", "50.00")}, true, "one entry on both sides"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(balanced(marks_of(c.marked)), c.balanced);
    }
}

// The outcome is read from the marks and the notice flag. Nothing marked gives NothingMarked, and
// one side only gives MarkMore. A balance gives Pair whatever the flag. 100.00 against 99.99 gives
// Compensate without the notice and NoticeOnly with it.
TEST(LedgerRules, SettleOutcomeByMarksBalanceAndNotice) {
    const Entry debit = entry("FV ", "1", "100.00", "0"), credit = entry("KP ", "1", "0", "100.00"),
                short_credit = entry("KP ", "2", "0", "99.99"), both = entry("FV ", "2", "40.00", "40.00");
    struct Case {
        std::vector<Entry> marked;
        bool notice;
        SettleOutcome expected;
    };
    const Case cases[] = {
        {{}, false, SettleOutcome::NothingMarked},
        {{debit}, false, SettleOutcome::MarkMore},
        {{debit}, true, SettleOutcome::MarkMore},
        {{both}, false, SettleOutcome::Pair},
        {{debit, credit}, false, SettleOutcome::Pair},
        {{debit, credit}, true, SettleOutcome::Pair},
        {{debit, short_credit}, false, SettleOutcome::Compensate},
        {{debit, short_credit}, true, SettleOutcome::NoticeOnly},
        {{debit, debit, credit}, false, SettleOutcome::Compensate},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(settle_outcome(marks_of(cases[i].marked), cases[i].notice), cases[i].expected);
    }
}

// Two KO entries close the difference. 100.00 debit against 99.99 credit gives side W and 0.01,
// while 250.00 credit against 200.00 debit gives side M and 50.00.
TEST(LedgerRules, CompensationCarriesTheDifferenceOnBothSides) {
    const Date today = Date::from_ymd(2024, 1, 15);
    const std::vector<Entry> marked = {entry("FV ", "     123", "100.00", "0"),
                                       entry("KP ", "       7", "0", "99.99", "0", "0")};
    const CompensationPlan plan = compensation_plan(marks_of(marked), marked);
    EXPECT_EQ(plan.side, 'W');
    EXPECT_EQ(plan.k, num("0.01"));
    // The reference is RD and NRD trimmed and joined by a dash. A PZ with text gives that text,
    // and a lone KW gives KO with today's date.
    const std::string ref = compensation_reference(marked, today);
    EXPECT_EQ(ref, "FV-123");
    const auto [first, second] = compensation_entries(plan, ref, "O", "ALFA    ", today);
    // The first balances the selection (credit) and is paired; the second stays open (debit).
    EXPECT_EQ(first.OBMA, num("0.01"));
    EXPECT_TRUE(first.OBWN.is_zero());
    EXPECT_EQ(first.ZAP, "X");
    EXPECT_EQ(second.OBWN, num("0.01"));
    EXPECT_TRUE(second.OBMA.is_zero());
    for (const Entry* e : {&first, &second}) {
        EXPECT_EQ(e->RD, "KO ");
        EXPECT_EQ(e->MAG, "0");
        EXPECT_EQ(e->SPZ, "P");
        EXPECT_EQ(e->DATA, today);
        EXPECT_EQ(e->TERMIN, today);
    }
    // Adding the first KO entry once to the original marks must balance them: 100.00 debit against
    // 99.99 plus 0.01 credit.
    Marks m = marks_of(marked);
    count_mark(m, first, 1);
    EXPECT_TRUE(balanced(m)) << "the first KO entry balances the selection";

    // The firm owes more: side M, the difference on the debit side of the first entry.
    const std::vector<Entry> owed = {entry("PZ ", "       5", "0", "250.00", "0", "1", "FAKTURA 77/24"),
                                     entry("KW ", "       3", "200.00", "0", "0", "0")};
    const CompensationPlan m_plan = compensation_plan(marks_of(owed), owed);
    EXPECT_EQ(m_plan.side, 'M');
    EXPECT_EQ(m_plan.k, num("50.00"));
    EXPECT_EQ(compensation_reference(owed, today), "FAKTURA 77/24");
    // On side M the difference lands on the debit OBWN of the first entry, 50.00 here.
    EXPECT_EQ(compensation_entries(m_plan, "x", "D", "HURT", today).first.OBWN, num("50.00"));
    EXPECT_EQ(compensation_reference({entry("KW ", "1", "5", "0", "0", "0")}, today), "KO 15.01.2024");
}

// The offers depend on which side outweighs. An empty or balanced selection offers nothing, an
// open debit offers four documents starting with a cash receipt, and an open credit offers three
// starting with a transfer order.
TEST(LedgerRules, PaymentOffersBySignAndThePurposeText) {
    const Entry fv = entry("FV ", "      12", "100.00", "0"),
                pz = entry("PZ ", "       4", "0", "80.00", "0", "1", "DOSTAWA 4"),
                rr = entry("RR ", "       9", "0", "30.00");
    EXPECT_TRUE(payment_offers(Marks{}).empty()) << "nothing marked";
    EXPECT_TRUE(payment_offers(marks_of({fv, entry("KP ", "1", "0", "100.00")})).empty()) << "balanced";
    EXPECT_EQ(payment_offers(marks_of({fv})).front(), "DOWOD KP           ");
    EXPECT_EQ(payment_offers(marks_of({fv})).size(), 4u);
    EXPECT_EQ(payment_offers(marks_of({fv}))[2], std::string("WEZWANIE DO ZAPŁATY"_852));
    EXPECT_EQ(payment_offers(marks_of({pz})).front(), "POLECENIE PRZELEWU ");
    EXPECT_EQ(payment_offers(marks_of({pz})).size(), 3u);

    // Each entry gives RD-NRD trimmed, except that the PZ with a TRESC gives its text. The parts
    // are joined by commas and followed by z and the entries' date.
    EXPECT_EQ(payment_purpose({fv, pz, rr}), "FV-12,DOSTAWA 4,RR-9 z 10.01.2024");

    // The payment entry balances what is marked: a receipt of 20.00 on the credit side.
    const Entry pay = payment_entry(marks_of({fv, pz}), "KP ", "       1", Date::from_ymd(2024, 1, 15),
                                    "FV-12,DOSTAWA 4 ABCDEFGH", "O", "ALFA    ", false);
    EXPECT_EQ(pay.OBMA, num("20.00"));
    EXPECT_TRUE(pay.OBWN.is_zero());
    EXPECT_EQ(pay.R_P, "R");
    EXPECT_EQ(pay.SPZ, "G");
    EXPECT_EQ(pay.TRESC.size(), 17u);
    Marks m = marks_of({fv, pz});
    count_mark(m, pay, 1);
    EXPECT_TRUE(balanced(m));

    // Each payment kind maps to a group letter, R or P, and to an SPZ code that may be blank, as
    // in NOU and NOO.
    struct Kind {
        const char* rd;
        const char* letter;
        const char* spz;
    };
    for (const Kind& k : {Kind{"KP ", "R", "G"}, Kind{"NOU", "R", " "}, Kind{"KW ", "P", "G"},
                          Kind{"PP ", "P", "P"}, Kind{"NOO", "P", " "}, Kind{"BDW", "P", "G"}}) {
        SCOPED_TRACE(k.rd);
        EXPECT_EQ(payment_group_letter(k.rd), k.letter);
        EXPECT_EQ(payment_spz(k.rd), k.spz);
    }
}

// The second carries into minutes and hours, and past 23:59:59 into the next date, here from 31
// January to 1 February.
TEST(LedgerRules, NextSecondOfAStamp) {
    const Date d = Date::from_ymd(2024, 1, 31);
    EXPECT_EQ(next_second(d, "08:00:00"), std::make_pair(d, std::string("08:00:01")));
    EXPECT_EQ(next_second(d, "08:59:59"), std::make_pair(d, std::string("09:00:00")));
    EXPECT_EQ(next_second(d, "23:59:59"),
              std::make_pair(Date::from_ymd(2024, 2, 1), std::string("00:00:00")));
}

}  // namespace
}  // namespace sklad::testing
