/*
 * Checks the formatting helpers: NEWROUND and MROUND rounding, A_DO_N powers, SLOWNIE amounts in
 * words, the L and l_text overprint letters, and the number, month and date formatters. The plain
 * helper turns SLOWNIE's overprint sequences back into UTF-8 letters, so the expected words can be
 * written in readable form.
 */
#include <gtest/gtest.h>

#include "platform/text/cp852.h"
#include "ui/format.h"
#include "ui/rounding.h"
#include "ui/slownie.h"

using namespace sklad;
using platform::Date;
using platform::Decimal;

namespace {
// The dereference assumes the literal parses; every call passes a valid literal.
Decimal D(const char* s) { return *Decimal::parse(s); }
// SLOWNIE's overprint form read back as plain UTF-8 with the marks turned into letters.
std::string plain(const std::string& overprint) {
    // Each form is three bytes: a base letter, a backspace and a mark. Only the letters listed
    // here are turned back.
    static const struct {
        const char* form;
        const char* letter;
    } marks[] = {{"a\b,", "ą"}, {"e\b,", "ę"}, {"c\b'", "ć"}, {"n\b'", "ń"}, {"o\b'", "ó"},
                 {"s\b'", "ś"}, {"z\b'", "ź"}, {"l\b/", "ł"}, {"Z\b-", "Ż"}};
    std::string s = overprint;
    for (const auto& m : marks)
        for (std::size_t p; (p = s.find(m.form)) != std::string::npos;) s.replace(p, 3, m.letter);
    return s;
}
}  // namespace

TEST(Rounding, NewroundAndMround) {
    struct Case {
        const char* x;
        int d;
        const char* expected;
    } cases[] = {
        {"2.345", 2, "2.35"},   {"-2.345", 2, "-2.35"}, {"2.675", 2, "2.68"},  {"1.005", 2, "1.01"},
        {"0.5", 0, "1"},        {"-0.5", 0, "-1"},      {"2.344", 2, "2.34"},  {"1234567890123.455", 2, "1234567890123.46"},
        {"0.0000005", 6, "0.000001"}, {"123.4567895", 6, "123.456790"}, {"-0.0049", 2, "0.00"},
    };
    // The cases round halves away from zero: -2.345 gives -2.35 and -0.5 gives -1. 1.005 gives
    // 1.01, so the arithmetic is exact in decimal.
    for (const auto& c : cases) EXPECT_EQ(NEWROUND(D(c.x), c.d), D(c.expected)) << c.x;
    // With no digit count the result is a whole number, so 7.5 gives 8.
    EXPECT_EQ(NEWROUND(D("7.5")), D("8"));
    EXPECT_EQ(MROUND(D("10.125")), D("10.13"));
    // Unlike NEWROUND, MROUND rounds 10.125 up to 10.13 but -10.125 to -10.12.
    EXPECT_EQ(MROUND(D("-10.125")), D("-10.12"));
    // A_DO_N raises a to the power n: 1.5 squared is 2.25, 10 to the 0 is 1, and 2 to the -2 is
    // 0.25.
    EXPECT_EQ(A_DO_N(D("1.5"), 2), D("2.25"));
    EXPECT_EQ(A_DO_N(D("10"), 0), D("1"));
    EXPECT_EQ(A_DO_N(D("2"), -2), D("0.25"));
}

TEST(Slownie, AmountsInWords) {
    struct Case {
        const char* amount;
        const char* words;
    } cases[] = {
        {"0.05", " 5/100"},
        {"-12", "KWOTA DO ZWROTU dwanaście "},
        {"100", "sto "},
        {"101000", "sto jeden tysięcy "},
        {"1000", "jeden tysiąc "},
        {"2000", "dwa tysiące "},
        {"5000", "pięć tysięcy "},
        {"12000", "dwanaście tysięcy "},
        {"22000", "dwadzieścia dwa tysiące "},
        {"21000", "dwadzieścia jeden tysięcy "},
        {"1000000", "jeden milion "},
        {"3000000", "trzy miliony "},
        {"15000000", "piętnaście milionów "},
        {"2345.50", "dwa tysiące trzysta czterdzieści pięć  50/100"},
        {"999999999.99", "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć "
                         "tysięcy dziewięćset dziewięćdziesiąt dziewięć  99/100"},
        {"1234567890.12", "1234567890  12/100"},
        {"0", ""},
        {"1.999", "dwa "},
        {"-0.5", "KWOTA DO ZWROTU  50/100"},
    };
    // The cases cover these rules: the word for thousands and millions follows the count (2 and 22
    // take one form, 5, 12 and 21 another). Amounts of a billion or more fall back to digits.
    // Cents follow a double space as "NN/100". Negative amounts get a prefix, zero gives empty
    // text, and 1.999 is read as two.
    for (const auto& c : cases) EXPECT_EQ(plain(SLOWNIE(D(c.amount))), c.words) << c.amount;
    // The overprint form itself: pięć is p, i, e, backspace, comma, c, backspace, apostrophe.
    EXPECT_EQ(SLOWNIE(D("5")), "pie\b,c\b' ");
    EXPECT_EQ(USUN_CHR8(SLOWNIE(D("5"))), "piec ");
}

TEST(Slownie, OverprintLetters) {
    using platform::text::from_utf8;
    // L gives the overprint form of one CP852 character, and a character without a mark comes back
    // unchanged. l_text applies L to each character of a string.
    EXPECT_EQ(L(from_utf8("ż")[0]), "z\b'");
    EXPECT_EQ(L(from_utf8("Ż")[0]), "Z\b-");
    EXPECT_EQ(L(from_utf8("Ł")[0]), "L\b/");
    EXPECT_EQ(L('x'), "x");
    EXPECT_EQ(l_text(from_utf8("Łódź")), "L\b/o\b'dz\b'");
}

TEST(Format, NumbersMonthsAndDates) {
    // STR2 keeps only the last two digits, so 100 gives "00".
    EXPECT_EQ(STR2(0), "00");
    EXPECT_EQ(STR2(100), "00");
    EXPECT_EQ(STR2(7), "07");
    EXPECT_EQ(STR2(42), "42");
    EXPECT_EQ(STR3(5), "005");
    EXPECT_EQ(STR3(120), "120");
    // K_MIES gives the number of days in a month. "00" gives 29 but "1900" gives 28, so a
    // two-digit "00" is taken as 2000.
    EXPECT_EQ(K_MIES("02", "00"), "29");
    EXPECT_EQ(K_MIES("02", "1900"), "28");
    EXPECT_EQ(K_MIES("02", "24"), "29");
    EXPECT_EQ(K_MIES("02", "99"), "28");
    EXPECT_EQ(K_MIES("04", "2024"), "30");
    EXPECT_EQ(K_MIES("12", "2024"), "31");
    // The argument is read as YY/MM. K_MIES_FK gives the month's last day and P_MIES its first.
    EXPECT_EQ(K_MIES_FK("24/02"), "29.02.2024");
    EXPECT_EQ(P_MIES("24/11"), "01.11.2024");
    // The month name is padded to 11 columns, right-aligned for a known month and left-aligned for
    // "nieznany", and then followed by " 'YY". "13" still has a name, but "14" does not.
    EXPECT_EQ(MIESIAC("13", "24"), "  Trzynasty '24");
    EXPECT_EQ(MIESIAC("01", "25"), "    Styczen '25");
    EXPECT_EQ(MIESIAC("14", "25"), "nieznany    '25");
    // DTOC_X writes the month in Roman numerals, and an empty date gives a blank dotted template.
    EXPECT_EQ(DTOC_X(Date::from_ymd(2024, 12, 5)), "05.XII.2024");
    EXPECT_EQ(DTOC_X(Date()), "  .  .    ");
    EXPECT_EQ(CENTRUJ("abcd"), std::string(38, ' ') + "abcd");
    EXPECT_TRUE(T_N("N"));
    EXPECT_FALSE(T_N("X"));
    EXPECT_TRUE(SPR("D"));
    EXPECT_FALSE(SPR("E"));
}
