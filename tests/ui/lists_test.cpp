/*
 * Checks DBEDIT and TBROWSEDB against a work area held in memory. SetUp installs a factory through
 * set_workarea_rows. The factory returns the ListSource rows and a compile function that turns a
 * column's text into a getter: NAZWA gives the current row's text, NR its 1-based position, and
 * any other text throws invalid_argument. TearDown clears the factory. The last test shows that
 * with no factory, TBROWSEDB throws logic_error.
 */
#include "ui/lists.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/console/list_source.h"
#include "platform/text/cp852.h"
#include "ui/app_screen.h"
#include "ui/console.h"

using namespace sklad;
using platform::console::testing::ListSource;
using platform::console::testing::numbered_rows;
using sklad::testing::AppScreenTest;

namespace {

// A work area held in memory: NAZWA is the row's text, NR its number.
class ListsTest : public AppScreenTest {
  protected:
    ListSource area;
    void SetUp() override {
        // Twelve rows; the tests expect them to read "Towar 01", "Towar 02", and so on.
        area.rows = numbered_rows(12, "Towar ");
        set_workarea_rows([this] {
            WorkAreaRows w;
            w.rows = area.source();
            w.compile = [this](std::string_view text) -> std::function<platform::Value()> {
                if (text == "NAZWA") return [this] { return platform::Value(area.current()); };
                // pos counts from zero, so the first row is shown as 1.
                if (text == "NR") return [this] { return platform::Value(platform::Decimal(area.pos + 1)); };
                throw std::invalid_argument("unknown column");
            };
            return w;
        });
    }
    void TearDown() override { set_workarea_rows({}); }
};

TEST_F(ListsTest, DbeditOverTheSelectedWorkArea) {
    std::vector<int> modes;
    hc.keys("Right Down F4 Esc");
    DBEDIT(15, 0, 23, 79, {"NAZWA", "NR"},
           [&](int mode, int col) {
               // Each call is logged as mode * 10 + column, so 42 means mode 4 on column 2.
               // Returning DE_ABORT on Esc ends the browse.
               modes.push_back(mode * 10 + col);
               return LASTKEY() == K_ESC ? DE_ABORT : DE_CONT;
           },
           {"", "999"}, {"Nazwa"}, "┼─"_852, "│"_852, "┴─"_852);
    EXPECT_EQ(modes, (std::vector<int>{2, 2, 42, 42}));
    EXPECT_EQ(hc.text(15, 0, 11), "Nazwa    NR");  // the second heading is its expression
    EXPECT_EQ(hc.text(18, 0, 12), "Towar 02│  2");
    EXPECT_EQ(area.current(), "Towar 02");
}

TEST_F(ListsTest, BrowseWithColumnsFromTextAndCallbacks) {
    auto b = TBROWSEDB(2, 1, 8, 30);
    b->add_column(TBCOLUMNNEW("Nazwa", "NAZWA"));
    // The callback column shows "K" plus the text after the first six characters: "Towar 01" gives
    // "K01".
    b->add_column(TBCOLUMNNEW("Kod", [this] { return platform::Value(std::string("K") + area.current().substr(6)); }));
    b->set_colour_spec("W/N,N/W,W+/R");
    b->stabilize();
    EXPECT_EQ(hc.text(2, 1, 12), "Nazwa    Kod");
    EXPECT_EQ(hc.text(3, 1, 12), "Towar 01 K01");
    b->page_down();
    b->stabilize();
    // The box spans rows 2 to 8. The heading takes row 2, leaving six data rows, so paging down
    // from row 1 lands on row 7.
    EXPECT_EQ(area.current(), "Towar 07");
    // The program's lit row: the whole row in the list's third pair while it waits for a key.
    b->colour_rect(b->row_pos(), 1, b->row_pos(), b->col_count(), {3, 3});
    // Pair 3 of "W/N,N/W,W+/R" is W+/R.
    EXPECT_EQ(hc.colour(3, 1), "W+/R");
    EXPECT_EQ(hc.colour(3, 10), "W+/R");
    // The compile function rejects NOSUCH, so the column is refused as soon as it is created.
    EXPECT_THROW(TBCOLUMNNEW("Bad", "NOSUCH"), std::invalid_argument);
}

TEST(ListsWithoutData, NoWorkAreasIsAnError) {
    set_workarea_rows({});
    EXPECT_THROW(TBROWSEDB(0, 0, 5, 5), std::logic_error);
}

}  // namespace
