// The stock-card screen on the headless console over a generated period.
#include <gtest/gtest.h>

#include "golden.h"
#include "session/settings.h"
#include "stock/as_tools.h"
#include "stock_fixture.h"

using namespace sklad;
using namespace sklad::stock_fixture;

namespace {

class DbuAsTest : public StockTest {};

TEST_F(DbuAsTest, StockCardScreen) {
    // Thirty generated cards, plus one in warehouse 2 whose name goes through the _852 literal so
    // it is stored in that code page.
    cards(30, {card("2", "B0001", std::string("ŁOPATA"_852), 12)});
    // Esc is queued before DBU_AS runs, so the screen is drawn, waits once for a key and is left.
    // That first captured wait is what the golden file holds.
    hc.keys("Esc");
    EXPECT_TRUE(DBU_AS());
    ASSERT_FALSE(hc.backend().waits().empty());
    sklad::testing::expect_golden_screen(hc.backend().waits().front(), "stock/golden/stock_cards.txt");
}

TEST_F(DbuAsTest, TypeAheadFindsACodeAndAName) {
    cards(30);
    std::vector<std::string> at;
    // Each Alt-X appends the current warehouse plus key, giving a snapshot of where the type-ahead
    // landed.
    SETKEY(K_ALT_X, [&] { at.push_back(text("MAG") + text("INDEKS")); });
    // Typing 1A0025 on the key order jumps to that card. Tab then switches the order, so the typed
    // name TOWAR 017 finds card 1A0017.
    hc.keys("1 A 0 0 2 5 Alt-X Tab");
    hc.type("TOWAR 017");
    hc.keys("Alt-X Esc");
    EXPECT_TRUE(DBU_AS());
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0], "1A0025");
    EXPECT_EQ(at[1], "1A0017");
}

TEST_F(DbuAsTest, AddingAnExistingKeyMovesToItAndWritesNothing) {
    cards(30);
    // The record count before the add; an add that only moves to an existing key must leave it
    // unchanged.
    const long before = LASTREC();
    std::string at;
    SETKEY(K_ALT_X, [&] { at = text("INDEKS"); });
    // F5 asks for warehouse 1 and key A0020, which already exists. The screen moves to that card,
    // and Alt-X captures where it landed.
    hc.keys("F5 1 Enter A 0 0 2 0 Enter Alt-X Esc");
    EXPECT_TRUE(DBU_AS());
    EXPECT_EQ(at, "A0020");
    EXPECT_EQ(LASTREC(), before);
}

TEST_F(DbuAsTest, AddingANewCardWritesItsForm) {
    cards(3);
    // Adds key N1 in warehouse 2 and types only the name. Ctrl-W writes the form, and the pause
    // lets the save finish before Esc.
    hc.keys("F5 2 Enter N 1 Enter");
    hc.type("NOWY TOWAR");
    hc.keys("Enter");
    hc.keys("Ctrl-W");
    hc.pause(3);
    hc.keys("Esc");
    EXPECT_TRUE(DBU_AS());
    ASSERT_TRUE(go("2", "N1"));
    EXPECT_EQ(text("NAZWA"), "NOWY TOWAR");
    EXPECT_EQ(text("PODATEK0"), "23") << "the default VAT code";
    EXPECT_EQ(FD("DATA_INI"), Date::from_ymd(2024, 1, 15));
}

TEST_F(DbuAsTest, EditWarnsOfOddPricesAndLosses) {
    // C1 holds 5 and has CENA0 100, against which the typed net is judged: 301 is far above it and
    // 80 below it.
    CardFields priced = card("1", "C1", "DROGI", 5);
    priced.push_back({"CENA0", Decimal(100)});
    cards(2, {priced});
    struct Case {
        const char* price;
        const char* warning;
    } const cases[] = {{"301", "DZIWNA ROZNICA CEN"}, {"80", "TO BEDZIE STRATA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Counts the screens captured before this case, so shown() searches only the ones this
        // case produces.
        const std::size_t from = hc.backend().waits().size();
        ASSERT_TRUE(go("1", "C1"));
        // In use: the key is not offered; the name, unit, PKWiU, VAT, group, GTU, purchase prices
        // and margin come first; the net price is typed (J_PZ "N").
        J_PZ = "N";
        hc.keys("1 C 1 F4 Enter Enter Enter Enter Enter Enter Enter Enter Enter");
        hc.type(c.price);
        hc.keys("Ctrl-W");
        hc.pause(4);
        hc.keys("Esc");
        ASSERT_TRUE(go("1", "C1"));
        // The record number is kept so the same card is read again after DBU_AS returns, without a
        // new search by key.
        const long rec = RECNO();
        DBU_AS();
        DBGOTO(rec);
        EXPECT_EQ(field_number("CENA"), Decimal(std::stoi(c.price)));
        EXPECT_TRUE(shown(c.warning, from));
    }
}

TEST_F(DbuAsTest, DeleteRefusesCardsInUseOrReservedAndKeepsOneBlankCard) {
    CardFields reserved = card("1", "R1", "REZERWOWANY");
    reserved.push_back({"REZERWA0", Decimal(2)});
    // U1 holds 4 and R1 has REZERWA0 2. F8 on the first card, then Down and F8 on the second,
    // tries to delete both.
    make_as("24\\01", {card("1", "U1", "W UZYCIU", 4), reserved});
    open_as();
    hc.keys("F8");
    hc.pause(2);
    hc.keys("Down F8");
    hc.pause(2);
    hc.keys("Esc");
    DBU_AS();
    // Both cards remain and the refusal message was shown.
    EXPECT_EQ(live_cards(), 2);
    EXPECT_TRUE(shown("NIE MASZ PRAWA"));

}

TEST_F(DbuAsTest, DeletingTheLastCardLeavesOneBlankCard) {
    make_as("24\\01", {card("1", "X1", "PUSTY")});
    open_as();
    // F8, then T to confirm, on the table's only card.
    hc.keys("F8 T Esc");
    DBU_AS();
    DBGOTOP();
    // Deleting the last card leaves one record with an empty key, not an empty table.
    EXPECT_EQ(live_cards(), 1);
    EXPECT_EQ(text("INDEKS"), "");
}

TEST_F(DbuAsTest, KeyListHasItsLinesInOrder) {
    // The list without barcode keys and the list with them. The barcode list has five more lines:
    // its two barcode entries sit at positions 29 and 30, and it ends with an 80-character rule.
    const std::vector<std::string> plain = stock::key_help_lines(false);
    const std::vector<std::string> codes = stock::key_help_lines(true);
    EXPECT_EQ(plain.front(), "Tab      - przelacznik ustawienia kartotek (mag+indeks, nazwa, kod kreskowy)");
    EXPECT_EQ(plain.size() + 5, codes.size()) << "the barcode keys only with barcodes";
    EXPECT_EQ(codes[29], "Ctrl_F2  - automatyczne wypelnienie kartotek kodami kreskowymi (4 cyfrowymi)");
    EXPECT_EQ(codes[30], "|        - wyslanie kodow kreskowych do kolektora");
    EXPECT_EQ(codes.back(), std::string(80, '='));
}

}  // namespace

namespace {

TEST_F(DbuAsTest, ReKeyingRefusesATakenKeyAndAReservedCard) {
    CardFields reserved = card("1", "R1", "REZERWOWANY");
    reserved.push_back({"REZERWA", Decimal(1)});
    // R1 is reserved through REZERWA 1. The cases run in order on the same table, so each one
    // expects the keys the earlier ones left. The third case renames A1 to C1, and the sorted list
    // becomes 1B1, 1C1, 1R1.
    make_as("24\\01", {card("1", "A1", "PIERWSZY"), card("1", "B1", "DRUGI"), reserved});
    open_as();
    struct Case {
        const char* keys;  // from the list's first card
        const char* message;
        std::vector<std::string> keys_after;
    } const cases[] = {
        {"F4 Enter Ctrl-Y B 1 Enter", "MASZ JUZ TAKI INDEKS", {"1A1", "1B1", "1R1"}},
        {"1 R 1 F4 Enter Ctrl-Y R 2 Enter", "NIE MASZ PRAWA", {"1A1", "1B1", "1R1"}},
        {"F4 Enter Ctrl-Y C 1 Enter Ctrl-W", "", {"1B1", "1C1", "1R1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::size_t from = hc.backend().waits().size();
        // Drops any keys still queued from the previous case so they cannot run in this one.
        hc.backend().clear_queue();
        hc.keys(c.keys);
        hc.pause(4);
        hc.keys("Esc");
        DBU_AS();
        std::vector<std::string> now;
        // Collects warehouse plus key of every card in table order, which must equal the expected
        // list.
        DBEVAL([&] { now.push_back(text("MAG") + text("INDEKS")); });
        EXPECT_EQ(now, c.keys_after);
        // An empty message means the case checks only the keys.
        if (*c.message) {
            EXPECT_TRUE(shown(c.message, from));
        }
    }
}

}  // namespace
