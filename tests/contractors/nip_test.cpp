/*
 * Checks how check_nip classifies tax-number texts and how ZLY_NIP reports them, either quietly or
 * on a form. Separators, spaces and a PL prefix are dropped before the checksum, and other country
 * prefixes count as Foreign. An 11-digit number is accepted when a PESEL.TXT file lies in the
 * working folder.
 */
#include "contractors/nip.h"

#include <fstream>

#include "contractors_fixture.h"

namespace sklad::testing {
namespace {

using NipTest = ContractorTest;

// Dropping the leading 1 turns the check digit 8 into 2, so 0234563218 fails while 0234563212
// passes.
TEST_F(NipTest, TheTaxNumberTestAsATableOfCases) {
    struct Case {
        const char* text;
        bool pesel_marker;
        NipCheck expected;
    };
    // 1 2 3 4 5 6 3 2 1: weighted sum 118, remainder 8. 1 2 3 4 5 6 7 8 9: sum 230, remainder 10.
    const Case cases[] = {
        {"1234563218", false, NipCheck::Good},
        {"1234563219", false, NipCheck::BadChecksum},
        {"1234567890", false, NipCheck::BadChecksum},  // a remainder of 10 matches no digit
        {"1234567899", false, NipCheck::BadChecksum},
        {"PL1234563218", false, NipCheck::Good},
        {"PL 123-456-32-18", false, NipCheck::Good},
        {"PL1234563219", false, NipCheck::BadChecksum},
        {"123-456-32-18", false, NipCheck::Good},
        {"123 456 32 18", false, NipCheck::Good},
        {"  1234563218  ", false, NipCheck::Good},
        {"DE1234563219", false, NipCheck::Foreign},  // a real foreign prefix is not ours to check
        {"CZ 12345", false, NipCheck::Foreign},
        // A leading zero is no way around the checksum.
        {"0234563218", false, NipCheck::BadChecksum},
        {"0234563212", false, NipCheck::Good},
        {"123456321", false, NipCheck::BadLength},
        {"123456321", true, NipCheck::BadLength},
        {"12345632180", false, NipCheck::BadLength},
        {"12345632180", true, NipCheck::Good},  // a personal identity number
        {"123456321801", true, NipCheck::BadLength},
        {"", false, NipCheck::Empty},
        {"PL", false, NipCheck::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The marker is set or removed for every case, so no case inherits the previous one's
        // setting.
        if (c.pesel_marker) std::ofstream("PESEL.TXT") << "x";
        else std::filesystem::remove("PESEL.TXT");
        EXPECT_EQ(check_nip(c.text), c.expected);
        // The quiet test flags only a wrong length or a bad checksum. Empty and Foreign count as
        // not bad.
        const bool bad = c.expected == NipCheck::BadLength || c.expected == NipCheck::BadChecksum;
        EXPECT_EQ(ZLY_NIP(c.text, true), bad) << "the quiet test";
    }
    EXPECT_TRUE(messages().empty()) << "the quiet test shows nothing";
}

// On a form, a checksum failure shows ZŁY NIP and returns false, so the number stands. A wrong
// length returns true and shows nothing.
TEST_F(NipTest, TheFormsTestWarnsOfAChecksumButRefusesOnlyAWrongLength) {
    EXPECT_FALSE(ZLY_NIP("1234563219"));
    EXPECT_TRUE(shown("ZŁY NIP"));
    const std::size_t before = messages().size();
    EXPECT_TRUE(ZLY_NIP("123456"));
    EXPECT_EQ(messages().size(), before) << "a wrong length says nothing";
}

}  // namespace
}  // namespace sklad::testing
