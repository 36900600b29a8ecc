// The decisions of the header's fields as tables: the default date, the date, the payment method
// and term, the due date, and what a customer's own payment does to a sale.
#include <gtest/gtest.h>

#include "documents/header_rules.h"
#include "platform/text/cp852.h"

using namespace sklad;
using platform::Date;

namespace {

// An empty string gives a default-constructed Date, so "" in the tables below means no date; any
// other text is expected to parse as day.month.year, because the optional from from_dmy is
// dereferenced without a check.
Date d(const char* dmy) { return dmy[0] ? *Date::from_dmy(dmy) : Date(); }

// Builds the period of one calendar month, from its first day to the day before the next month's
// first day.
Period month(int year, int m) {
    const Date first = Date::from_ymd(year, m, 1);
    // December rolls over into January of the next year, so month(2023, 12) runs from 01.12.2023
    // to 31.12.2023.
    const Date next = m == 12 ? Date::from_ymd(year + 1, 1, 1) : Date::from_ymd(year, m + 1, 1);
    return {first, next - 1};
}

// Sets only the fields of a Kind that the header rules read; cuv defaults to 'U' and the
// description to empty.
Kind kind(const char* rd, char r_p, char s_z, char cuv = 'U', const char* opis = "") {
    Kind k;
    k.rd = rd;
    k.r_p = r_p;
    k.s_z = s_z;
    k.cuv = cuv;
    k.opis = opis;
    return k;
}

// Appends "|" after each message, so one message compares as "TEXT|" and no message compares as
// "".
std::string texts(const std::vector<Said>& said) {
    std::string all;
    for (const Said& s : said) all += s.text + "|";
    return all;
}

// Today is 15.01.2024 in the first case. A later day, 03.02, clamps to the period's last day,
// 31.01. An earlier day, 20.12.2023, clamps to its first day, 01.01.2024.
TEST(HeaderRules, TheDefaultDateIsTodayInsideThePeriodElseItsNearestEnd) {
    const Period jan = month(2024, 1);
    EXPECT_EQ(default_date(d("15.01.2024"), jan), d("15.01.2024"));
    EXPECT_EQ(default_date(d("03.02.2024"), jan), d("31.01.2024"));
    EXPECT_EQ(default_date(d("20.12.2023"), jan), d("01.01.2024"));
}

TEST(HeaderRules, TheDateTable) {
    struct Case {
        const char* name;
        const char* typed;
        int period_month;  // 1: 01.2024, 12: 12.2023
        // new_document false is a correction. right14 and right1 go straight into DateFacts. sale
        // decides whether a later-dated previous number is a conflict, as the purchase row shows.
        bool new_document, right14, right1, sale;
        const char* previous;  // date of the document numbered one lower, "" none
        bool accepted;
        const char* date;
        // The expected messages joined by texts(), in the order they were said.
        const char* said;
    };
    // The row "today's month after the period" has a typed date outside the 12.2023 period, so the
    // date falls back to the default, 31.12.2023, and the operator is also told to close the
    // period. A conflict without right 1 on a day other than today stops after the first conflict
    // line. A previous date outside the period is let through with a message of its own.
    const Case cases[] = {
        {"empty takes the default once", "", 1, true, false, false, false, "", false, "15.01.2024", ""},
        {"outside the period", "10.02.2024", 1, true, true, true, false, "", false, "15.01.2024",
         "BIEZACYM MIESIACEM JEST STYCZEN|"},
        {"today's month after the period: close it", "10.01.2024", 12, true, true, true, false, "", false,
         "31.12.2023", "BIEZACYM MIESIACEM JEST GRUDZIEN|Zamknij okres obrachunkowy|"},
        {"today", "15.01.2024", 1, true, false, false, true, "", true, "15.01.2024", ""},
        {"yesterday without right 14", "14.01.2024", 1, true, false, false, false, "", false, "14.01.2024",
         "POMYLONO DATE ! Dzisiaj jest 15.01.2024|NIE MASZ PRAWA !!!!|"},
        {"yesterday with right 14", "14.01.2024", 1, true, true, false, false, "", true, "14.01.2024",
         "POMYLONO DATE ! Dzisiaj jest 15.01.2024|"},
        {"last day of the previous, open month", "31.12.2023", 12, true, false, false, false, "", true,
         "31.12.2023", "POMYLONO DATE ! Dzisiaj jest 15.01.2024|"},
        {"a correction keeps any day of the period", "02.01.2024", 1, false, false, false, true, "", true,
         "02.01.2024", ""},
        {"previous number dated later, typed today", "15.01.2024", 1, true, false, false, true, "20.01.2024", true,
         "15.01.2024", "1. KONFLIKT DAT z: FV      41|2. Popraw date na: 20.01.2024|3. Puszczam wyjatkowo|"},
        {"previous later, another day, no right 1", "14.01.2024", 1, true, true, false, true, "20.01.2024", false,
         "14.01.2024", "POMYLONO DATE ! Dzisiaj jest 15.01.2024|1. KONFLIKT DAT z: FV      41|"},
        {"previous later, right 1", "14.01.2024", 1, true, true, true, true, "20.01.2024", true, "14.01.2024",
         "POMYLONO DATE ! Dzisiaj jest 15.01.2024|1. KONFLIKT DAT z: FV      41|2. Popraw date na: 20.01.2024|"
         "3. Puszczam wyjatkowo|"},
        {"previous dated outside the period", "15.01.2024", 1, true, false, false, true, "03.02.2024", true,
         "15.01.2024", "1. KONFLIKT DAT z: FV      41|2. Puszczam bo uszkodzona baza|"},
        {"previous earlier: no conflict", "15.01.2024", 1, true, false, false, true, "10.01.2024", true,
         "15.01.2024", ""},
        {"previous later on a purchase: no conflict", "15.01.2024", 1, true, false, false, false, "20.01.2024",
         true, "15.01.2024", ""},
    };
    for (const Case& c : cases) {
        DateFacts f;
        f.typed = d(c.typed);
        // Today is fixed for every row, so "today" and "yesterday" in the row names mean 15.01 and
        // 14.01.2024.
        f.today = d("15.01.2024");
        // period_month only ever holds 1 or 12; any value other than 1 selects 12.2023.
        f.period = c.period_month == 1 ? month(2024, 1) : month(2023, 12);
        f.month_name = c.period_month == 1 ? "STYCZEN" : "GRUDZIEN";
        f.new_document = c.new_document;
        f.right14 = c.right14;
        f.right1 = c.right1;
        f.sale = c.sale;
        // When the previous column is empty, previous_date stays unset, which the rows with ""
        // treat as no previous document to compare with.
        if (c.previous[0]) f.previous_date = d(c.previous);
        // The previous number is quoted verbatim in each KONFLIKT DAT message, padding included.
        f.previous = "FV      41";
        const DateResult r = check_date(f);
        EXPECT_EQ(r.accepted, c.accepted) << c.name;
        EXPECT_EQ(r.date, d(c.date)) << c.name;
        EXPECT_EQ(texts(r.said), c.said) << c.name;
    }
}

TEST(HeaderRules, ThePaymentTable) {
    // The third argument, 'S', 'Z', 'D' or 'X', and the cuv of rw, 'C', select the branches the
    // rows below name: sale, purchase, stock-only and combined.
    const Kind fv = kind("FV ", 'R', 'S'), ks = kind("KS ", 'K', 'S'), pz = kind("PZ ", 'P', 'Z');
    const Kind wz = kind("WZ ", 'R', 'D'), wz_sale = kind("WZ ", 'R', 'S'), rw = kind("RW ", 'R', 'D', 'C');
    const Kind rd = kind("RD ", 'R', 'D'), x = kind("RX ", 'R', 'X');
    // These descriptions carry SPZ= and TEZ= settings, which override the typed method and term:
    // SPZ=H gives H with 90 days, and SPZ=P TEZ=30 gives P with 30 days.
    const Kind spz_h = kind("FH ", 'R', 'S', 'U', "SPRZEDAZ SPZ=H"), spz_p = kind("FP ", 'R', 'S', 'U', "SPZ=P TEZ=30");
    struct Case {
        const char* name;
        const Kind& k;
        char method;
        int term;
        // ' ' means the customer has no method of its own.
        char customer;
        bool marker;
        bool accepted;
        char method_after;
        int term_after;
        // Only whether any message was said; the exact texts are checked after the table.
        bool told;
    };
    const Case cases[] = {
        {"correction free of charge", ks, 'B', 5, ' ', false, true, 'B', 0, false},
        {"SPZ=H in the description", spz_h, 'P', 0, ' ', false, true, 'H', 90, false},
        {"SPZ= and TEZ=", spz_p, 'G', 0, ' ', false, true, 'P', 30, false},
        {"cash sale", fv, 'G', 14, ' ', false, true, 'G', 0, false},
        {"the customer's own method", fv, 'T', 7, 'T', false, true, 'T', 7, false},
        {"goods-issue note", wz, 'P', 14, ' ', false, true, 'B', 0, false},
        {"goods-issue sale kind, marker keeps the method", wz_sale, 'P', 0, ' ', true, true, 'P', 14, false},
        {"goods-issue sale kind without the marker", wz_sale, 'P', 0, ' ', false, true, 'B', 0, false},
        {"stock-only at purchase prices", rw, 'T', 3, ' ', false, true, 'B', 0, false},
        {"stock-only transfer becomes T 1", rd, 'P', 5, ' ', false, true, 'T', 1, false},
        {"stock-only free of charge", rd, 'B', 9, ' ', false, true, 'B', 0, false},
        {"combined", x, 'P', 5, ' ', false, true, 'T', 1, false},
        {"blank on a sale", fv, ' ', 5, ' ', false, false, 'T', 0, true},
        {"unknown letter", fv, 'X', 5, ' ', false, false, 'X', 5, true},
        {"transfer with no term takes J_TEZ", fv, 'P', 0, ' ', false, true, 'P', 14, false},
        {"transfer keeps a typed term", fv, 'P', 21, ' ', false, true, 'P', 21, false},
        {"H is 90 days", fv, 'H', 5, ' ', false, true, 'H', 90, false},
        {"card has no term", fv, 'C', 5, ' ', false, true, 'C', 0, false},
        {"purchase transfer", pz, 'P', 0, ' ', false, true, 'P', 14, false},
    };
    for (const Case& c : cases) {
        // The last argument, 14, is the default term. It is what a transfer typed with term 0
        // receives, as in the J_TEZ and purchase rows.
        const PaymentResult r = check_payment({c.method, c.term, c.k, true, c.customer, c.marker, 14});
        EXPECT_EQ(r.accepted, c.accepted) << c.name;
        EXPECT_EQ(r.method, c.method_after) << c.name;
        EXPECT_EQ(r.term, c.term_after) << c.name;
        // A refused method leaves the typed values in place, as 'X' with 5 shows. The exception is
        // a blank on a sale, which comes back as 'T' with term 0.
        EXPECT_EQ(!r.said.empty(), c.told) << c.name;
    }
    // The expected text goes through the _852 literal from the cp852 header, because the message
    // contains a Polish letter.
    EXPECT_EQ(texts(check_payment({' ', 0, fv, true, ' ', false, 14}).said), std::string("JAKI JEST SPOSOB ZAPŁATY ?|"_852));
    // With the fourth argument false, an unknown letter on a goods-issue note lists the
    // recommended symbols instead of asking for the method.
    EXPECT_EQ(texts(check_payment({'X', 0, wz, false, ' ', false, 14}).said), "ZALECANE SYMBOLE : P,G,B,C,T,F,K,H,N,D|");
    EXPECT_EQ(check_payment({'X', 0, wz, false, ' ', false, 14}).method, 'B') << "a goods-issue note is set to B";
    EXPECT_EQ(check_payment({'G', 30, ks, false, ' ', false, 14}).term, 0) << "a correction still checks the term";
}

// check_due_date gets the document date, the typed due date, a flag and the method. It returns the
// term in days and whether it is accepted.
TEST(HeaderRules, TheDueDateKeepsTheTermBetweenZeroAnd999) {
    const Date date = d("10.01.2024");
    EXPECT_FALSE(check_due_date(date, d("09.01.2024"), true, 'P').accepted);
    // With the flag false and method G, a due date before the document date is still refused,
    // because the term would be -1.
    EXPECT_FALSE(check_due_date(date, d("09.01.2024"), false, 'G').accepted) << "a negative term";
    EXPECT_FALSE(check_due_date(date, date + 1000, false, 'P').accepted);
    // 999 days is the largest accepted term; 1000 days is refused.
    EXPECT_TRUE(check_due_date(date, date + 999, false, 'P').accepted);
    // From 10.01 to 09.02.2024 is 21 + 9 = 30 days.
    EXPECT_EQ(check_due_date(date, d("09.02.2024"), true, 'T').term, 30);
    // G, B and N never carry a term, whatever term is asked for.
    for (char m : {'G', 'B', 'N'}) EXPECT_EQ(term_for(m, 30), 0) << m;
    // A negative term clamps to 0.
    EXPECT_EQ(term_for('P', -3), 0);
    EXPECT_EQ(term_for('P', 30), 30);
}

TEST(HeaderRules, DefaultAndKindProposedPayment) {
    using P = std::pair<char, int>;
    EXPECT_EQ(default_payment('P', 14, false), P('P', 14));
    EXPECT_EQ(default_payment('H', 14, false), P('H', 14));
    EXPECT_EQ(default_payment('G', 14, false), P('G', 0));
    // An unknown default letter becomes T with 15 days, not with the given 14.
    EXPECT_EQ(default_payment('X', 14, false), P('T', 15));
    // With the flag true, a G default is turned into a transfer with the given term.
    EXPECT_EQ(default_payment('G', 14, true), P('P', 14)) << "purchases";

    // A sale kind proposes a transfer with the default term even when the default method is G.
    // With the flag true it keeps G with no term.
    EXPECT_EQ(kind_payment(kind("FE ", 'R', 'S'), 'G', 14, false), P('P', 14));
    EXPECT_EQ(kind_payment(kind("FE ", 'R', 'S'), 'G', 14, true), P('G', 0)) << "SPZZMIEN.TXT";
    // A stock-only kind with cuv 'C' is free of charge. One with the default 'U' becomes T with 1
    // day, and a kind whose second field is 'M' becomes B with no term.
    EXPECT_EQ(kind_payment(kind("RW ", 'R', 'D', 'C'), 'G', 14, false), P('B', 0));
    EXPECT_EQ(kind_payment(kind("RD ", 'R', 'D'), 'G', 14, false), P('T', 1));
    EXPECT_EQ(kind_payment(kind("MM ", 'M', 'D'), 'G', 14, false), P('B', 0));
}

TEST(HeaderRules, ASaleTakesTheCustomersOwnPayment) {
    const Kind fv = kind("FV ", 'R', 'S'), zam = kind("ZAM", 'R', 'S'), pz = kind("PZ ", 'P', 'Z');
    struct Case {
        const char* name;
        const Kind& k;
        char method;
        int term;
        char customer;
        // customer_term is the customer's own term in days, taken together with the customer's
        // method.
        int customer_term;
        bool limit, restricted;
        char method_after;
        int term_after;
        const char* said;
    };
    // The customer's method replaces a typed G. A typed transfer that already has a term is kept
    // unless the customer's method is F or the operator is restricted. limit only reports the
    // customer's terms. A '*' customer resets the method to G with 0 days. Kinds ZAM and PZ are
    // never touched.
    const Case cases[] = {
        {"no own method", fv, 'G', 0, ' ', 0, false, false, 'G', 0, ""},
        {"taken and told", fv, 'G', 0, 'P', 21, false, false, 'P', 21, "Zmien termin zaplaty P, termin 21 dni|"},
        {"transfer with a term already", fv, 'P', 14, 'T', 7, false, false, 'P', 14, ""},
        {"factoring always taken", fv, 'P', 14, 'F', 60, false, false, 'F', 60, "Zmieniam termin zaplaty F, termin 60 dni|"},
        {"restricted operator", fv, 'P', 14, 'T', 7, false, true, 'T', 7, "Zmieniam termin zaplaty T, termin 7 dni|"},
        {"LIMIT.TXT only tells", fv, 'G', 0, 'P', 21, true, false, 'G', 0, "Odbiorca ma spz.P, termin 21 dni|"},
        {"a blocked customer's method is not taken", fv, 'T', 0, '*', 0, false, false, 'G', 0,
         "Zmien termin zaplaty G, termin 0 dni|"},
        {"orders left alone", zam, 'G', 0, 'P', 21, false, false, 'G', 0, ""},
        {"purchases left alone", pz, 'P', 14, 'T', 7, false, false, 'P', 14, ""},
    };
    for (const Case& c : cases) {
        // The last argument is false in every row.
        const PaymentResult r = customer_payment({c.k, c.method, c.term, c.customer, c.customer_term, c.limit, c.restricted, false});
        EXPECT_EQ(r.method, c.method_after) << c.name;
        EXPECT_EQ(r.term, c.term_after) << c.name;
        EXPECT_EQ(texts(r.said), c.said) << c.name;
    }
}

}  // namespace
