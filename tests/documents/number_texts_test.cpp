// Numbers as the operator types them, as printouts write them and as references carry them.
#include <gtest/gtest.h>

#include "documents/numbering.h"
#include "platform/table/workarea_fixture.h"
#include "session/memvar.h"
#include "session/settings.h"

using namespace sklad;

namespace {

TEST(TypedNumbers, RightAlignedWithoutTrailingLettersUnlessTheyCarryASlash) {
    // Empty, blank and all-zero input give no number. Digits are right-aligned to eight characters
    // and trailing non-digits are cut, so "123A    " becomes "     123". Text containing a slash
    // is kept exactly as typed, left-aligned too.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", std::nullopt},
        {"        ", std::nullopt},
        {"0", std::nullopt},
        {"000", std::nullopt},
        {"7", "       7"},
        {"123A    ", "     123"},
        {"  45 x", "      45"},
        {"12A3", "    12A3"},  // only trailing non-digits go
        {"12345678", "12345678"},
        {"12/03/24", "12/03/24"},
        {"7/03    ", "7/03    "},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(typed_number(typed), expected) << "'" << typed << "'";
}

Kind fv(std::string opis = "FAKTURA VAT") {
    Kind k;
    k.rd = "FV ";
    k.opis = std::move(opis);
    k.r_p = 'R';
    k.s_z = 'S';
    return k;
}

TEST(PrintedNumbers, PeriodSuffixesAndTheCompanySymbol) {
    // J_ZER_NRD and J_FV_SYMBO are globals the loop overwrites, hence the RESET_SESSION call at
    // the end.
    table_fixture::ScratchFolder dir(true);
    const platform::Date march = platform::Date::from_ymd(2024, 3, 15);
    struct Case {
        const char* opis;
        const char* monthly;
        const char* symbol;
        const char* printed;
    };
    const Case cases[] = {
        {"FAKTURA VAT", "N", "    ", "FV-7"},
        {"FAKTURA VAT", "T", "    ", "FV-7/03"},
        {"FAKTURA VAT", "T", "??  ", "FV-7/03/24"},
        {"FAKTURA VAT", "N", "??  ", "FV-7/24"},
        {"FAKTURA VAT", "N", "WSD ", "FV-7"},
        {"FAKTURA VAT", "N", "KR  ", "FV-7/KR"},
        {"FAKTURA ZERUJ1.NRD", "N", "    ", "FV-7/03/24"},
        {"FAKTURA ZERUJ1.NRD", "T", "??  ", "FV-7/03/24"},  // no second year
        {"FAKTURA \xF1" "SKL1 X", "T", "KR  ", "FV-7/03/SKL1"},  // its own symbol instead of the company's
    };
    for (const Case& c : cases) {
        J_ZER_NRD = c.monthly;
        J_FV_SYMBO = c.symbol;
        EXPECT_EQ(printed_number(fv(c.opis), "       7", march), c.printed) << c.opis << " " << c.monthly << " '" << c.symbol << "'";
    }
    J_FV_SYMBO = "KR  ";
    // FV_SYMBO returns the suffix with its slash and trimmed. A symbol after the 0xF1 byte in the
    // opis wins over J_FV_SYMBO; without one, the global "KR  " gives "/KR".
    EXPECT_EQ(FV_SYMBO("FAKTURA \xF1" "ODDZ2", march), "/ODDZ2");
    EXPECT_EQ(FV_SYMBO("FAKTURA", march), "/KR");
    RESET_SESSION();
}

TEST(References, TheNumberAfterTheKind) {
    // USTAL_NRD takes the digits after the kind and right-aligns them in eight characters. It
    // gives eight blanks when there are no digits, when letters follow, or when there are more
    // than eight digits.
    const std::pair<const char*, const char*> cases[] = {
        {"FV-123/03", "     123"},
        {"FV 45", "      45"},
        {"\xF1" "FV-12", "      12"},
        {"^FV-9 Z DNIA", "       9"},
        {"FV-", "        "},
        {"FV-ABC", "        "},
        {"FV-123456789", "        "},  // longer than any number
        {"", "        "},
    };
    for (const auto& [reference, number] : cases) EXPECT_EQ(USTAL_NRD(reference), number) << reference;
}

TEST(Numbers, EightCharactersBothWays) {
    EXPECT_EQ(nrd8(42), "      42");
    EXPECT_EQ(nrd8(99999999), "99999999");
    EXPECT_EQ(nrd_value("      42"), 42);
    // A slashed or blank number has no numeric value and reads as 0.
    EXPECT_EQ(nrd_value("  7/03  "), 0);
    EXPECT_EQ(nrd_value("        "), 0);
}

}  // namespace
