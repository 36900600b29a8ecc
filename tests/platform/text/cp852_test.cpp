/*
 * Checks the conversions between UTF-8 and the CP852 code page: Polish letters, a compile-time
 * literal, every byte value, the glyphs shown on screen for control and box bytes, and text files
 * that mix old code-page lines with UTF-8 lines.
 */
#include <gtest/gtest.h>

#include "platform/text/cp852.h"

using namespace platform::text;

TEST(Cp852, PolishLettersRoundTrip) {
    const std::string utf8 = "ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż";
    const std::string cp = from_utf8(utf8);
    // The expected bytes follow the UTF-8 letters one for one, with the space kept as one byte, so
    // the index printed on failure points at the letter.
    const unsigned char expected[] = {0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0x8D, 0xBD, ' ',
                                      0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xAB, 0xBE};
    ASSERT_EQ(cp.size(), sizeof expected);
    for (std::size_t i = 0; i < cp.size(); ++i) EXPECT_EQ(static_cast<unsigned char>(cp[i]), expected[i]) << i;
    EXPECT_EQ(to_utf8(cp), utf8);
}

TEST(Cp852, CompileTimeLiteralMatchesRuntimeConversion) {
    constexpr std::string_view lit = "Zażółć gęślą jaźń"_852;
    // The literal converts at compile time to one byte per character, so the seventeen characters
    // give seventeen bytes.
    static_assert(lit.size() == 17);
    EXPECT_EQ(std::string(lit), from_utf8("Zażółć gęślą jaźń"));
}

TEST(Cp852, EveryByteRoundTripsAndUnknownCharactersAreReplaced) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Every one of the 256 bytes must survive to_utf8 and then from_utf8 unchanged.
    EXPECT_EQ(from_utf8(to_utf8(all)), all);
    // A character with no byte in the code page and an invalid UTF-8 byte each become a single
    // '?'.
    EXPECT_EQ(from_utf8("a€b\xff"), "a?b?");
}

TEST(Cp852, ScreenGlyphsForBoxesArrowsAndShades) {
    EXPECT_EQ(to_display(0xC9), U'╔');
    EXPECT_EQ(to_display(0xB1), U'▒');
    EXPECT_EQ(to_display(0xDB), U'█');
    EXPECT_EQ(to_display(16), U'►');
    EXPECT_EQ(to_display(24), U'↑');
    EXPECT_EQ(to_display(27), U'←');
}

TEST(Cp852, TextFilesMixingOldCodePageLinesAndUtf8Lines) {
    // Each line on its own: a line already in the code page (its bytes are no valid UTF-8) stays.
    const std::string old_line = from_utf8("Zażółć stare\r\n");
    EXPECT_EQ(from_utf8_lines(old_line + "Gęś nowa\r\nascii\n" + from_utf8("ą")),
              old_line + from_utf8("Gęś nowa\r\n") + "ascii\n" + from_utf8("ą"));
    EXPECT_EQ(from_utf8_lines(""), "");
}
