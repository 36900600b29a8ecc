/*
 * Checks the console functions the application calls, covering menus and prompts, the key buffer,
 * hot keys, colours, output, screen images and the clock, against the headless console that
 * AppScreenTest installs. Keys queued with hc.keys are consumed by later reads, and hc.pause
 * inserts time into that script. The clock is simulated, so waits cost nothing and can be measured
 * exactly. The last two tests run with no console installed or test formatting alone.
 */
#include "ui/console.h"

#include <gtest/gtest.h>

#include "ui/app_screen.h"

namespace sklad {
namespace {

using testing::AppScreenTest;

// __MENUTO(2) starts on the second prompt; Up three times goes 2, 1, 3 by wrapping, then 2. The
// highlighted prompt takes W+/B, the second pair of the SETCOLOR string.
TEST_F(AppScreenTest, MenuPromptsAreShownWhenPlacedAndTheApplicationMenusWrap) {
    SETCOLOR("W/N,W+/B");
    __ATPROMPT(4, 1, " MAGAZYN");
    __ATPROMPT(3, 13, " ROZRACHUNKI");
    __ATPROMPT(2, 26, " DOWODY");
    EXPECT_EQ(hc.text(3, 13, 12), " ROZRACHUNKI");
    hc.keys("Up Up Up Enter");  // 2 -> 1 -> 3 (wrap) -> 2
    EXPECT_EQ(__MENUTO(2), 2);
    EXPECT_EQ(hc.colour(3, 14), "W+/B");
    hc.keys("Enter");
    // The prompts belong to the menu that ran them, so a second __MENUTO has none to offer and
    // returns 0.
    EXPECT_EQ(__MENUTO(1), 0);  // the prompts went with the menu that ran them
}

// F2 runs an inner menu while the outer one waits; its Down Enter picks "Nie", then the outer Down
// Enter picks "Druga", so both return 2.
TEST_F(AppScreenTest, AMenuRunFromAHotKeyInsideAMenuKeepsTheOuterPrompts) {
    int inner = -1;
    SETKEY(K_F2, [&] {
        __ATPROMPT(10, 40, " Tak ");
        __ATPROMPT(11, 40, " Nie ");
        inner = __MENUTO(1);
    });
    __ATPROMPT(0, 0, " Pierwsza");
    __ATPROMPT(1, 0, " Druga");
    hc.keys("F2 Down Enter Down Enter");
    EXPECT_EQ(__MENUTO(1), 2);
    EXPECT_EQ(inner, 2);
    SETKEY(K_F2, {});
}

// The second __KEYBOARD discards "ab" before queuing Enter and Up; NEXTKEY only peeks, so INKEY
// still gets Enter.
TEST_F(AppScreenTest, KeyboardBufferIsEmptiedBeforeItIsFilled) {
    __KEYBOARD("ab");
    __KEYBOARD({K_ENTER, K_UP});
    EXPECT_EQ(NEXTKEY(), K_ENTER);
    EXPECT_EQ(INKEY(0), K_ENTER);
    EXPECT_EQ(INKEY(), K_UP);
    EXPECT_EQ(LASTKEY(), K_UP);
    __KEYBOARD("x");
    __KEYBOARD();  // clears
    EXPECT_EQ(INKEY(), 0);
    auto start = SECONDS();
    // INKEY with an empty buffer waits its full 2.5 seconds on the simulated clock.
    EXPECT_EQ(INKEY(2.5), 0);
    EXPECT_DOUBLE_EQ(SECONDS() - start, 2.5);
}

// SETKEY returns the routine bound before, empty on first binding; with one argument it only
// reports the binding.
TEST_F(AppScreenTest, SetKeyReturnsTheRoutineBefore) {
    int calls = 0;
    EXPECT_FALSE(SETKEY(K_ALT_K, [&] { ++calls; }));
    HotKeyRoutine kalk = SETKEY(K_ALT_K, {});  // unbound while it runs, as the calculator does
    ASSERT_TRUE(kalk);
    // While Alt-K is unbound it reaches INKEY as a key. Rebound, it runs the routine once and is
    // consumed, so INKEY gets the Enter after it.
    hc.keys("Alt-K Esc");
    EXPECT_EQ(INKEY(0), K_ALT_K);
    SETKEY(K_ALT_K, kalk);
    EXPECT_EQ(INKEY(0), K_ESC);
    hc.keys("Alt-K Enter");
    EXPECT_EQ(INKEY(0), K_ENTER);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(SETKEY(K_ALT_K));
    SETKEY(K_ALT_K, {});
}

TEST_F(AppScreenTest, OutputColoursBoxesAndScreenImages) {
    // Setting only "W+/B" replaces the first pair and keeps the other four, as the second SETCOLOR
    // shows.
    std::string before = SETCOLOR("W+/B");
    EXPECT_EQ(before, "W/N,N/W,N/N,N/N,N/W");
    EXPECT_EQ(SETCOLOR(before), "W+/B,N/W,N/N,N/N,N/W");
    ScreenImage blank = SAVESCREEN();
    DISPBOX(1, 1, 3, 10, 2, "R+/N");
    EXPECT_EQ(hc.text(1, 1, 3), "╔══");
    EXPECT_EQ(hc.colour(1, 1), "R+/N");
    EXPECT_EQ(ROW(), 2);
    EXPECT_EQ(COL(), 2);
    DEVPOS(2, 3);
    DEVOUT("abc", "GR+/B");
    DEVOUT(platform::Value{platform::Decimal(42)});
    // The number is right-aligned in ten characters after "abc", giving thirteen.
    EXPECT_EQ(hc.text(2, 3, 13), "abc        42");
    EXPECT_EQ(hc.colour(2, 3), "GR+/B");
    EXPECT_EQ(hc.colour(2, 6), "W/N");
    DISPOUTAT(5, 0, platform::Value{platform::Date::from_ymd(2024, 3, 5)});
    EXPECT_EQ(hc.text(5, 0, 10), "05.03.2024");
    RESTSCREEN(blank);
    EXPECT_EQ(hc.row_trimmed(1), "");
    EXPECT_EQ(SETCURSOR(SC_NORMAL), SC_NONE);  // the application starts with the cursor hidden
    EXPECT_EQ(SETCURSOR(), SC_NORMAL);
}

TEST_F(AppScreenTest, TodayAndTimeComeFromTheConsoleClock) {
    EXPECT_EQ(DATE(), platform::Date::from_ymd(2024, 1, 15));
    EXPECT_EQ(TIME(), "08:00:00");
    // The 61-second pause is spent inside the 100-second INKEY wait, so the clock moves 100
    // seconds, not 161.
    hc.pause(61);
    EXPECT_EQ(INKEY(100), 0);
    EXPECT_EQ(TIME(), "08:01:40");
}

// With no console installed, output goes nowhere and INKEY(1) returns 0 at once; the default
// settings still say wrap.
TEST(ConsoleAdapter, WithoutAnInstalledConsoleNothingWaitsOrTouchesATerminal) {
    install_console(nullptr);
    DISPOUTAT(0, 0, "x");
    EXPECT_EQ(INKEY(1), 0);
    EXPECT_TRUE(app_console().settings().wrap);
}

TEST(ConsoleAdapter, ValueTextAsOutputShowsIt) {
    using platform::Decimal;
    using platform::Value;
    EXPECT_EQ(value_text(Value{std::string("ab ")}), "ab ");
    EXPECT_EQ(value_text(Value{Decimal(-7)}), "        -7");
    // The integer part takes ten characters and the fraction follows without its trailing zero:
    // "12" padded to ten, then ".5", twelve in all.
    EXPECT_EQ(value_text(Value{*Decimal::parse("12.50")}), "        12.5");
    EXPECT_EQ(value_text(Value{true}), "T");
    EXPECT_EQ(value_text(Value{platform::Date()}), "  .  .    ");
    EXPECT_EQ(value_text(Value{}), "NIL");
}

}  // namespace
}  // namespace sklad
