/*
 * Checks that trim and trim_right remove only blanks at the ends, and that the ASCII case helpers
 * leave the code-page Polish letters untouched.
 */
#include "platform/text/basic.h"

#include <gtest/gtest.h>

#include "platform/text/cp852.h"

namespace platform::text {
namespace {

TEST(BasicText, BlanksAtTheEndsAndTheCaseOfAsciiOnly) {
    EXPECT_EQ(trim("  a b  "), "a b");
    // A string of blanks only trims to the empty string.
    EXPECT_EQ(trim("    "), "");
    EXPECT_EQ(trim_right("  a b  "), "  a b");
    EXPECT_EQ(trim_right(""), "");
    const std::string polish(kPolish852.substr(9));  // lower-case Polish letters stay as they are
    EXPECT_EQ(ascii_upper("parametr.mem" + polish), "PARAMETR.MEM" + polish);
    EXPECT_EQ(ascii_lower("FIRMA.DBF" + std::string(kPolish852.substr(0, 9))), "firma.dbf" + std::string(kPolish852.substr(0, 9)));
}

}  // namespace
}  // namespace platform::text
