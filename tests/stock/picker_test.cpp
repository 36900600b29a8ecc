// The item picker.
#include <gtest/gtest.h>

#include <fstream>

#include "screens/help.h"
#include "session/program.h"
#include "session/screens.h"
#include "stock/as_help.h"
#include "stock_fixture.h"

using namespace sklad;
using namespace sklad::stock_fixture;

namespace {

class PickerTest : public StockTest {};

TEST_F(PickerTest, TypeAheadAndEnterPickTheCard) {
    cards(300);
    // Area 1 is selected, so the picker must switch to the cards table on its own.
    DBSELECTAREA(1);  // the picker finds the cards itself
    // Type-ahead on warehouse 1 and key A0125; Enter picks it.
    hc.keys("1 A 0 1 2 5 Enter");
    EXPECT_TRUE(AS_HELP());
    // GET_DATA holds the key padded with spaces to eight characters.
    EXPECT_EQ(GET_DATA, "A0125   ");
    EXPECT_EQ(ALIAS(), "AS") << "the chosen card stays current";
    EXPECT_EQ(text("INDEKS"), "A0125");
    // Next time it starts on the card picked last.
    M_INDEKS = std::string(8, ' ');
    std::string start;
    SETKEY(K_ALT_X, [&] { start = text("INDEKS"); });
    hc.keys("Alt-X Esc");
    EXPECT_FALSE(AS_HELP());
    EXPECT_EQ(start, "A0125");
}

TEST_F(PickerTest, QuickAddProposesACodeBetweenNeighbours) {
    make_as("24\\01", {card("1", "A100", "PIERWSZY"), card("1", "A200", "DRUGI")});
    open_as();
    M_MAG = "1";
    M_INDEKS = "A200    ";
    // With A200 current, F5 proposes A150, halfway between the neighbours A100 and A200. T
    // confirms the add.
    hc.keys("F5 Enter Enter T Esc");
    AS_HELP();
    ASSERT_TRUE(go("1", "A150"));
    EXPECT_EQ(text("NAZWA"), "DRUGI") << "the current card's description";
    EXPECT_EQ(FD("DATA_INI"), Date::from_ymd(2024, 1, 15));
}

// A code typed in the quick add is stored as the card form stores it: the number, zeros dropped.
TEST_F(PickerTest, QuickAddStoresTheTypedBarCodeAsTheCardFormDoes) {
    // An empty KOD13.TXT is written before the table opens; the test depends only on its presence.
    std::ofstream("KOD13.TXT") << "";
    make_as("24\\01", {card("1", "A100", "PIERWSZY"), card("1", "A200", "DRUGI")});
    open_as();
    M_MAG = "1";
    M_INDEKS = "A200    ";
    // The code typed as 005901 is expected back as 5901.
    hc.keys("F5 Enter Enter 0 0 5 9 0 1 Enter T Esc");
    AS_HELP();
    ASSERT_TRUE(go("1", "A150"));
    EXPECT_EQ(text("KOD13"), "5901");
}

TEST_F(PickerTest, IssuesShowOnlyWhatCanBeIssued) {
    CardFields hidden = card("1", "H1", "#UKRYTY", 5);
    // E1 holds nothing, P1 holds 3, H1's name starts with #, K1 is in warehouse K and U1 in
    // warehouse U. In issue mode only P1 and U1 are offered, and the last Down stays on U1, so UU1
    // is seen twice.
    make_as("24\\01", {card("1", "E1", "PUSTY"), card("1", "P1", "JEST", 3), hidden, card("K", "K1", "KOSZT", 2),
                       card("U", "U1", "USLUGA")});
    open_as();
    stock::item_picker_context().issue = true;
    std::vector<std::string> seen;
    SETKEY(K_ALT_X, [&] { seen.push_back(text("MAG") + text("INDEKS")); });
    hc.keys("Ctrl-PgUp Alt-X Down Alt-X Down Alt-X Esc");
    AS_HELP();
    // The context is reset so later tests do not run in issue mode.
    stock::item_picker_context() = {};
    EXPECT_EQ(seen, (std::vector<std::string>{"1P1", "UU1", "UU1"}));
}

}  // namespace
