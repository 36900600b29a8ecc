/*
 * Checks the colour strings that screens/colours.h chooses from the display type, an empty
 * small.txt marker and the TOJESTKASA session flag. It also checks how show_key_line lights key
 * names and marks the filter.
 */
#include "screens/colours.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/table/workarea_fixture.h"
#include "session/memvar.h"
#include "ui/app_screen.h"
#include "ui/console.h"

using namespace sklad;

namespace {

class ColoursTest : public sklad::testing::AppScreenTest {
  protected:
    table_fixture::ScratchFolder dir{true};
};

TEST_F(ColoursTest, TheDisplayTheMarkerFileAndTheSalesDeskChooseTheColours) {
    struct Case {
        bool mono, small, sales_desk;
        const char *frame, *row, *picker;
    };
    const Case cases[] = {
        {false, false, false, "W+/B", "W+/R", "B/W,W+/B"},
        {false, false, true, "W+/GR", "W+/GR", "GR/W,W+/GR"},
        {false, true, true, "W+/G", "N/W", "G/W,W+/G"},
        {true, true, true, "N/W,W/N", "N/W", "N/W,W/N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame));
        hc.backend().set_colour(!c.mono);
        // Only the marker file's presence counts; it is written empty.
        if (c.small) std::ofstream("small.txt") << "";
        else std::remove("small.txt");
        memvar_new("TOJESTKASA", c.sales_desk);
        EXPECT_EQ(colour_frame(), c.frame);
        EXPECT_EQ(colour_row(), c.row);
        EXPECT_EQ(colour_picker(), c.picker);
    }
    memvar_put("TOJESTKASA", false);
    memvar_release("TOJESTKASA");
}

TEST_F(ColoursTest, TheKeyLineLightsKeyNamesAndMarksTheFilter) {
    show_key_line("F4-Edycja    F5-Dopisanie    F6-Filtr    Alt_F5-Wzor  Esc-wyjscie", true);
    EXPECT_EQ(hc.row_trimmed(24), "F4-Edycja    F5-Dopisanie    F6-Filtr    Alt_F5-Wzor  Esc-wyjscie");
    std::string colours;
    // In the sampled columns, key names such as F4, F6, Alt_F5 and Esc are bright up to their
    // dash. The dash and the text after it are plain, and columns 32 to 36, the word Filtr, are
    // reversed.
    for (int col : {0, 1, 2, 13, 29, 32, 36, 37, 41, 46, 47, 54, 57}) colours += hc.colour(24, col) + " ";
    EXPECT_EQ(colours, "W+/N W+/N W/N W+/N W+/N N/W N/W W/N W+/N W+/N W/N W+/N W/N ");
    show_key_line("F6-Filtr");
    EXPECT_EQ(hc.colour(24, 3), "W/N") << "no mark without a filter";
    EXPECT_EQ(hc.row(24).size(), 80u) << "the rest of the line is cleared";
}

}  // namespace
