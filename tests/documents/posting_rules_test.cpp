// The rules of posting as tables of cases, the expected figures worked out by hand.
#include "documents/posting_rules.h"

#include <gtest/gtest.h>

using namespace sklad;

namespace {

// The parse result is dereferenced unchecked, so every literal in the tables below must be valid
// decimal text.
Decimal d(const char* s) { return *Decimal::parse(s); }

// Only code, both class letters and the description are set; every other field of Kind keeps its
// default, so the rules are tested on these alone.
Kind kind(const char* rd, char r_p, char s_z, const char* opis = "") {
    Kind k;
    k.rd = rd;
    k.r_p = r_p;
    k.s_z = s_z;
    k.opis = opis;
    return k;
}

// Each row reads as stock before, card price, quantity q, own price p, c, rate k, then the four
// switches and the expected average.
TEST(AveragePrice, ReceiptsAndReturnsAsTheCardStands) {
    struct Case {
        const char* name;
        const char *s, *card, *q, *p, *c, *k;
        bool kind_x, currency, zle_uzgo, bo;
        const char* expect;
    };
    // Weighted: (5 × 9 + 10 × 12) / 15 = 11; in currency p becomes 3 × 4.5 = 13.5, so (45 + 135) /
    // 15 = 12. When −4 + 10 leaves stock at or above zero the own price wins; −15 + 10 stays
    // negative and the card's 9 stays. Six decimals: (1 + 3) / 3 = 1.333333.
    const Case cases[] = {
        {"weighted", "5", "9", "10", "12", "0", "0", false, false, false, false, "11"},
        {"negative stock covered: own price", "-4", "9", "10", "12", "0", "0", false, false, false, false, "12"},
        {"stays negative: card's price", "-15", "9", "10", "12", "0", "0", false, false, false, false, "9"},
        {"stays negative, J_ZLE_UZGO: own", "-15", "9", "10", "12", "0", "0", false, false, true, false, "12"},
        {"return that empties: own price", "5", "9", "-5", "8", "0", "0", false, false, false, false, "8"},
        {"return that leaves stock: unchanged", "10", "9", "-5", "8", "0", "0", false, false, false, false, "9"},
        {"currency weighted with p x k", "5", "9", "10", "3", "0", "4.5", false, true, false, false, "12"},
        {"currency, negative covered", "-4", "9", "10", "3", "0", "4.5", false, true, false, false, "13.5"},
        {"currency, rate 0 reads as 1", "0", "0", "2", "3", "0", "0", false, true, false, false, "3"},
        {"kind X from c", "5", "9", "10", "99", "12", "0", true, false, false, false, "11"},
        {"kind X return that empties: card's", "5", "9", "-5", "8", "7", "0", true, false, false, false, "9"},
        {"opening balance correction keeps c", "5", "9", "10", "12", "7.25", "0", false, false, false, true, "7.25"},
        {"six decimals", "1", "1", "2", "1.5", "0", "0", false, false, false, false, "1.333333"},
    };
    for (const Case& c : cases) {
        // AvgFacts takes q first and the stock second, unlike the row's order, so a new row must
        // follow the Case fields and not the braces here.
        AvgFacts f{d(c.q), d(c.s), d(c.card), d(c.p), d(c.c), d(c.k), c.kind_x, c.currency, c.zle_uzgo, c.bo};
        EXPECT_EQ(average_price(f), d(c.expect)) << c.name;
    }
}

// Reversing 15 at 11 with the receipt of 10 at 12: (15 × 11 − 10 × 12) / (15 − 10) = 45 / 5 = 9.
// When the card's price is no longer the price the receipt left, 10.5 against 11, the card's price
// is kept.
TEST(AveragePrice, ReversalGivesBackThePriceBeforeTheReceiptOnlyWhenNothingMovedItSince) {
    // 5 @ 9 + 10 @ 12 -> 15 @ 11; taking the receipt out again gives 9.
    EXPECT_EQ(reverse_average(d("15"), d("11"), d("11"), d("10"), d("12")), d("9"));
    // A later receipt moved the card's price: it stands.
    EXPECT_EQ(reverse_average(d("20"), d("10.5"), d("11"), d("10"), d("12")), d("10.5"));
    // Nothing was left before the receipt (it set its own price), or a return: unchanged.
    EXPECT_EQ(reverse_average(d("10"), d("12"), d("12"), d("10"), d("12")), d("12"));
    // A return has negative q, so there is nothing to reverse and the card's 9 is returned.
    EXPECT_EQ(reverse_average(d("5"), d("9"), d("9"), d("-5"), d("8")), d("9"));
}

TEST(ReceiptPrices, LineAndCardPricesByKind) {
    const Kind pz = kind("PZ ", 'P', 'Z'), pd = kind("PD ", 'P', 'D'), bo = kind("BO ", 'P', 'D');
    const Kind prow = kind("PZP", 'P', 'Z', "PROWIZJA"), px = kind("PX ", 'P', 'X');
    const Kind pdash = kind("PZ-", 'P', 'Z'), p3 = kind("PZ3", 'P', 'Z', "CENA3");
    auto facts = [](const char* s, const char* card, const char* q, const char* p, const char* c, const char* pz) {
        ReceiptFacts f;
        f.avg = AvgFacts{d(q), d(s), d(card), d(p), d(c), d("0")};
        f.card_cena_pz = d(pz);
        return f;
    };
    // Purchase: line and card take the average, the last purchase price becomes p.
    ReceiptPrices r = receipt_prices(pz, facts("5", "9", "10", "12", "8", "10"));
    // 11 is again (5 × 9 + 10 × 12) / 15; the purchase ignores the line's c of 8 and replaces the
    // last purchase price 10 with p.
    EXPECT_EQ(r.line_cena0, d("11"));
    EXPECT_EQ(r.card_cena0, d("11"));
    EXPECT_EQ(r.card_cena_pz, d("12"));
    // Stock-only receipt: the line keeps its c; last purchase price only when none.
    r = receipt_prices(pd, facts("5", "9", "10", "12", "8", "10"));
    EXPECT_EQ(r.line_cena0, d("8"));
    EXPECT_EQ(r.card_cena0, d("11"));
    EXPECT_EQ(r.card_cena_pz, d("12"));  // PD without "-" sets it like a purchase
    // Opening balance: the line takes A; an existing last purchase price stays.
    r = receipt_prices(bo, facts("0", "0", "10", "12", "12", "10"));
    // With no stock before, the average is the receipt's own price p, 12; the card's nonzero last
    // purchase price is left unwritten.
    EXPECT_EQ(r.line_cena0, d("12"));
    EXPECT_FALSE(r.card_cena_pz.has_value());
    // Commission kind: the line keeps c; a code with "-" or CENA3 sets the last price only when none.
    EXPECT_EQ(receipt_prices(prow, facts("5", "9", "10", "12", "8", "0")).line_cena0, d("8"));
    // The dash code keeps an existing last purchase price of 10, while CENA3 with the card at 0
    // takes p, 12.
    EXPECT_FALSE(receipt_prices(pdash, facts("5", "9", "10", "12", "8", "10")).card_cena_pz.has_value());
    EXPECT_EQ(receipt_prices(p3, facts("5", "9", "10", "12", "8", "0")).card_cena_pz, d("12"));
    // Standard prices (J_ODCH): neither line nor card is averaged; a card at 0 takes the line's c.
    ReceiptFacts odch = facts("5", "9", "10", "12", "8", "10");
    // With standard prices the card's price is left unwritten while it is nonzero; set to 0 it
    // takes the line's c of 8.
    odch.odch = true;
    r = receipt_prices(pz, odch);
    EXPECT_EQ(r.line_cena0, d("8"));
    EXPECT_FALSE(r.card_cena0.has_value());
    odch.avg.card_cena0 = d("0");
    EXPECT_EQ(receipt_prices(pz, odch).card_cena0, d("8"));
    // Combined receipt: gross p, net from the rate; the last purchase price left alone.
    ReceiptFacts comb = facts("0", "0", "1", "12.30", "5", "0");
    comb.rate = d("23");
    r = receipt_prices(px, comb);
    // Gross 12.30 at rate 23 gives net 12.30 / 1.23 = 10; with "(SD)" in the description the gross
    // price is not written.
    EXPECT_EQ(r.card_cena2, d("12.30"));
    EXPECT_EQ(r.card_cena, d("10"));
    EXPECT_FALSE(r.card_cena_pz.has_value());
    EXPECT_FALSE(receipt_prices(kind("PX ", 'P', 'X', "(SD)"), comb).card_cena2.has_value());
}

TEST(StockEffect, ClassesAndExemptions) {
    struct Case {
        const char* name;
        Kind k;
        const char* podgrupa;
        bool fvzmieni, nip_nasz;
        const char *ilosc, *b_p_i, *b_r_i, *b_r_i_sd, *target, *reload;
    };
    const Kind fv = kind("FV ", 'R', 'S'), rw = kind("RW ", 'R', 'D'), mm = kind("MM ", 'M', 'D');
    const Kind pz = kind("PZ ", 'P', 'Z'), ks = kind("KS ", 'K', 'S'), kz = kind("KZ ", 'K', 'Z');
    const Kind zam = kind("ZAM", 'R', 'S'), kd = kind("KD ", 'K', 'D');
    // Every row moves 3 units: a sale lowers stock by 3 and raises issues and sales; a stock-only
    // issue raises issues only; the order kind moves like a sale but loads no reservation.
    // Services W and U move nothing on issues, yet a U subgroup on a receipt still moves even with
    // the switches against it.
    const Case cases[] = {
        {"sale", fv, "        ", true, false, "-3", "0", "3", "3", "0", "3"},
        {"stock-only issue: no sale figure", rw, "        ", true, false, "-3", "0", "3", "0", "0", "3"},
        {"move: source and target", mm, "        ", true, false, "-3", "0", "3", "0", "3", "3"},
        {"receipt", pz, "        ", true, false, "3", "3", "0", "0", "0", "0"},
        {"sale correction issues", ks, "        ", true, false, "-3", "0", "3", "3", "0", "0"},
        {"purchase correction receives", kz, "        ", true, false, "3", "3", "0", "0", "0", "0"},
        {"order: moves, reserves nothing", zam, "        ", true, false, "-3", "0", "3", "3", "0", "0"},
        {"sale with J_FVZMIENI N", fv, "        ", false, false, "0", "0", "0", "0", "0", "0"},
        {"sale with NIP_NASZ.TXT", fv, "        ", true, true, "0", "0", "0", "0", "0", "0"},
        {"sale of a service W", fv, "W       ", true, false, "0", "0", "0", "0", "0", "0"},
        {"sale correction of a service U", ks, "U       ", true, false, "0", "0", "0", "0", "0", "0"},
        {"service subgroup on a receipt moves", pz, "U       ", false, true, "3", "3", "0", "0", "0", "0"},
        {"stock-only correction: no stock", kd, "        ", true, false, "0", "0", "0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        std::string pg = c.podgrupa;
        // Cut to four characters, the width the undo call below passes as "    ".
        pg.resize(4);
        const StockEffect e = stock_effect(c.k, d("3"), pg, StockSettings{c.fvzmieni, c.nip_nasz});
        EXPECT_EQ(e.d_ilosc, d(c.ilosc)) << c.name;
        EXPECT_EQ(e.d_b_p_i, d(c.b_p_i)) << c.name;
        EXPECT_EQ(e.d_b_r_i, d(c.b_r_i)) << c.name;
        EXPECT_EQ(e.d_b_r_i_sd, d(c.b_r_i_sd)) << c.name;
        EXPECT_EQ(e.target_d_ilosc, d(c.target)) << c.name;
        // A move's target gains the same 3 in both stock and receipts, so one expected value
        // checks both target fields.
        EXPECT_EQ(e.target_d_b_p_i, d(c.target)) << c.name;
        EXPECT_EQ(e.reserved_on_load, d(c.reload)) << c.name;
    }
    // undo negates every delta of the move: the source gets its 3 back and the target loses 3.
    const StockEffect back = undo(stock_effect(mm, d("3"), "    ", {}));
    EXPECT_EQ(back.d_ilosc, d("3"));
    EXPECT_EQ(back.d_b_r_i, d("-3"));
    EXPECT_EQ(back.target_d_ilosc, d("-3"));
}

TEST(SettlementAmounts, EntryAndContractorByClass) {
    struct Case {
        const char* name;
        Kind k;
        char spz;
        const char *netto, *vat, *value, *cash, *kurs, *foreign;
        bool rate_table;
        bool write;
        const char *obwn, *obma, *d_obwn, *d_obma;
    };
    const Kind fv = kind("FV ", 'R', 'S'), pz = kind("PZ ", 'P', 'Z'), ks = kind("KS ", 'K', 'S');
    const Kind wewn = kind("PZW", 'P', 'Z', "WEWN"), rr = kind("PZR", 'P', 'Z', "ROLNIK");
    const Kind rr_off = kind("PZR", 'P', 'Z', "ROLNIK.---");
    // Farmer: 1000 less 0.1 % of 1000 is 999. Currency sale: 100 × 4.3333 = 433.33. Currency
    // purchase: 99.99 × 4.3333 = 433.286667, rounded once to 433.29.
    const Case cases[] = {
        {"sale on credit: V = net + VAT", fv, 'P', "100", "23", "999", "0", "0", "0", false, true, "123", "0", "123", "0"},
        {"sale in cash: no entry", fv, 'G', "100", "23", "123", "123", "0", "0", false, false, "0", "0", "0", "0"},
        {"free of charge: no entry", fv, 'B', "100", "23", "123", "0", "0", "0", false, false, "0", "0", "0", "0"},
        {"sale correction lowers", ks, 'P', "-10", "-2.30", "0", "0", "0", "0", false, true, "-12.30", "0", "-12.30", "0"},
        {"purchase: the dialog's value", pz, 'P', "100", "23", "123", "0", "0", "0", false, true, "0", "123", "0", "123"},
        {"internal purchase before 1.11.2019: net", wewn, 'P', "100", "23", "123", "0", "0", "0", false, true, "0", "100", "0", "100"},
        {"farmer: V - 0.1 % of net", rr, 'P', "1000", "0", "1000", "0", "0", "0", false, true, "0", "999", "0", "999"},
        {"farmer switched off", rr_off, 'P', "1000", "0", "1000", "0", "0", "0", false, true, "0", "1000", "0", "1000"},
        {"currency sale with rate table", fv, 'P', "100", "0", "100", "0", "4.3333", "0", true, true, "100", "0", "433.33", "0"},
        {"currency purchase: foreign total, one home rounding", pz, 'P', "433.33", "0", "433.33", "0", "4.3333", "99.99", false,
         true, "0", "99.99", "0", "433.29"},
    };
    for (const Case& c : cases) {
        SettlementFacts f;
        f.spz = c.spz;
        // 15.10.2019 plus 14 days gives the due date 29.10.2019 checked below, and falls before
        // 1.11.2019, so the internal purchase settles at net 100.
        f.data = Date::from_ymd(2019, 10, 15);
        f.tez = 14;
        f.netto = d(c.netto);
        f.vat = d(c.vat);
        f.value = d(c.value);
        f.cash = d(c.cash);
        f.kurs = d(c.kurs);
        f.foreign_total = d(c.foreign);
        f.rate_table = c.rate_table;
        const SettlementAmounts a = settlement_amounts(c.k, f);
        EXPECT_EQ(a.write, c.write) << c.name;
        if (!a.write) continue;
        EXPECT_EQ(a.obwn, d(c.obwn)) << c.name;
        EXPECT_EQ(a.obma, d(c.obma)) << c.name;
        EXPECT_EQ(a.d_obwn, d(c.d_obwn)) << c.name;
        EXPECT_EQ(a.d_obma, d(c.d_obma)) << c.name;
        EXPECT_EQ(a.termin, Date::from_ymd(2019, 10, 29)) << c.name;
    }
    // A fresh SettlementFacts keeps default values in every field not set here; pro-forma blocks
    // the entry whatever else is given.
    SettlementFacts f;
    f.spz = 'P';
    f.remarks = "!!! do not touch this text";
    f.pro_forma = true;
    EXPECT_FALSE(settlement_amounts(fv, f).write);
    f.pro_forma = false;
    const SettlementAmounts a = settlement_amounts(fv, f);
    EXPECT_TRUE(a.keep_tresc);
    // The kept text is the remarks' first 17 characters.
    EXPECT_EQ(a.tresc, "!!! do not touch ");
    // After 1.11.2019 an internal purchase settles at the dialog's value; RR0 rounds to whole units.
    f.data = Date::from_ymd(2020, 1, 2);
    f.netto = d("1500");
    f.value = d("1845");
    EXPECT_EQ(settlement_amounts(wewn, f).obma, d("1845"));
    f.rolnik_rr0 = true;
    // RR0 turns 0.1 % of 1500, that is 1.5, into a deduction of 2 whole units.
    EXPECT_EQ(settlement_amounts(rr, f).deduction, d("2"));
}

TEST(SplitPayment, ThresholdMethodDateAndMarks) {
    const Kind fv = kind("FV ", 'R', 'S'), off = kind("FV ", 'R', 'S', "MPP.---"), pz = kind("PZ ", 'P', 'Z');
    const Date after = Date::from_ymd(2020, 3, 1), before = Date::from_ymd(2019, 10, 31);
    struct Case {
        const char* name;
        Kind k;
        Date data;
        const char* gross;
        char spz;
        const char* remarks;
        bool mpp_xxx, expect;
    };
    // The threshold is inclusive: 15000.00 gross triggers and 14999.99 does not; remarks "MPP " or
    // the marker trigger even at 100 or 0.01 and with spz F or N, while cash, a date before the
    // law, the "MPP.---" description and a purchase never do.
    const Case cases[] = {
        {"just below", fv, after, "14999.99", 'P', "", false, false},
        {"threshold", fv, after, "15000.00", 'P', "", false, true},
        {"cash", fv, after, "15000.00", 'G', "", false, false},
        {"remarks MPP", fv, after, "100", 'F', "MPP ", false, true},
        {"marker MPP.XXX", fv, after, "0.01", 'N', "", true, true},
        {"before the law", fv, before, "20000", 'P', "", false, false},
        {"kind switched off", off, after, "20000", 'P', "", false, false},
        {"purchase", pz, after, "20000", 'P', "", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_payment(c.k, SplitFacts{c.data, d(c.gross), c.spz, c.remarks, c.mpp_xxx}), c.expect) << c.name;
}

TEST(MustPost, WhenTheDialogDoesNotAsk) {
    struct Case {
        const char* name;
        MustPostFacts f;
        bool expect;
    };
    // An automatic posting needs all of printed, a nonzero value and not pro-forma; dropping any
    // one of them leaves it to the dialog.
    const Case cases[] = {
        {"plain new document asks", {}, false},
        {"correction", {.correction = true}, true},
        {"automatic after printing", {.automat = true, .printed = true, .value = Decimal(5)}, true},
        {"automatic, not printed", {.automat = true, .value = Decimal(5)}, false},
        {"automatic, pro-forma", {.automat = true, .printed = true, .value = Decimal(5), .pro_forma = true}, false},
        {"automatic, value 0", {.automat = true, .printed = true}, false},
        {"printed, counter passed", {.printed = true, .counter_passed = true}, true},
        {"next number taken", {.next_number_taken = true}, true},
        {"opening balance", {.opening_balance = true}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(must_post(c.f), c.expect) << c.name;
}

// Digits are read only from the fourth character, so "SD1 5" yields 5 alone, repeats keep their
// first position as in 12, 15, 7, and a run of twelve digits is dropped.
TEST(DocumentNumbers, RunsOfDigitsOnceEachFromTheFourthCharacter) {
    using V = std::vector<long long>;
    EXPECT_EQ(document_numbers("WZ 12,15"), (V{12, 15}));
    EXPECT_EQ(document_numbers("WZ 12 15 12 7"), (V{12, 15, 7}));
    EXPECT_EQ(document_numbers("SD1 5"), (V{5}));  // the kind's own digits are not read
    EXPECT_EQ(document_numbers("^WZ 3"), (V{3}));
    EXPECT_EQ(document_numbers("\xF1WZ 4/2026"), (V{4, 2026}));
    EXPECT_EQ(document_numbers("WZ 123456789012 8"), (V{8}));  // wider than a number: ignored
    // Text of fewer than four characters gives no numbers.
    EXPECT_EQ(document_numbers("WZ"), V{});
}

// Each row reads as quantity, purchase price, value, VAT, mode and packaging flag.
TEST(HeaderTotals, SummedFromLinesByModeAndKind) {
    const std::vector<HeaderLine> lines = {
        {d("2"), d("4.5"), d("20"), d("4.60"), 'N', false},  // net line
        {d("1"), d("3.333"), d("12.30"), d("2.30"), 'B', false},  // gross line: net = value - VAT
        {d("3"), d("1.111"), d("9"), d("0"), '0', false},  // at purchase price: net = cost
        {d("5"), d("0.5"), d("2.50"), d("0"), 'N', true},  // packaging
    };
    HeaderTotals t = line_header_totals(kind("FV ", 'R', 'S'), lines);
    // Each cost is rounded to two places before summing: 1 × 3.333 and 3 × 1.111 both give 3.33.
    EXPECT_EQ(t.wartosc0, d("18.16"));  // 9 + 3.33 + 3.33 + 2.50
    EXPECT_EQ(t.netto, d("35.83"));     // 20 + 10 + 3.33 + 2.50
    EXPECT_EQ(t.vat, d("6.90"));
    EXPECT_EQ(t.opa, d("2.50"));
    // Kind X: net is the cost value; "(SD)" keeps VAT 0; no packaging outside sales and purchases.
    t = line_header_totals(kind("PX ", 'P', 'X', "(SD)"), lines);
    // The kind X total takes net as the cost value, 18.16, so netto equals wartosc0.
    EXPECT_EQ(t.netto, t.wartosc0);
    EXPECT_EQ(t.vat, d("0"));
    EXPECT_EQ(t.opa, d("0"));
}

}  // namespace
