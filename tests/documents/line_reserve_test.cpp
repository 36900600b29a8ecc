// A line takes from its card in one step and gives back exactly what it took.
#include <gtest/gtest.h>

#include "line_reserve_fixture.h"

using namespace sklad;
using namespace sklad::line_fixture;

namespace {

// Five is what card A1 has left in the first test; seven is what is typed there and also what the
// card holds after the retype.
const Decimal n5(5), n7(7);

TEST_F(LineTest, ALineTakesWhatIsLeftAndGivesBackExactlyThat) {
    add_card("A1", "10", "2", "3");  // orders 2, another copy's entry 3
    new_line();
    // Stock 10 less orders 2 less the other entry's 3 leaves 5, so the typed 7 is cut to 5 and
    // still accepted, with the message.
    Taken t = REZ_RE("1", "A1", n7, {});
    ASSERT_TRUE(t.done);
    EXPECT_EQ(t.available, n5);
    EXPECT_EQ(t.decision.quantity, n5);
    EXPECT_TRUE(t.decision.accepted);
    EXPECT_EQ(t.decision.said, "NIE MASZ TAKIEJ ILOSCI !");
    // The other entry's 3 plus this line's 5.
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(8));
    EXPECT_EQ(held(), n5);

    // Typed again: the line's own 5 count as available, the card ends with the new quantity.
    t = REZ_RE("1", "A1", Decimal(4), {});
    // The card's 8 includes this line's own 5, so 10 - 2 - (8 - 5) = 5 is still available; after
    // the retype the card holds 3 + 4.
    EXPECT_EQ(t.available, n5);
    EXPECT_EQ(t.decision.quantity, Decimal(4));
    EXPECT_EQ(card("A1", "REZERWA0"), n7);

    // Another copy posts stock meanwhile: the release gives back 4, not the line's quantity.
    ASSERT_TRUE(REZ_ZW());
    // 7 less the 4 this line held.
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(3));
    EXPECT_EQ(held(), Decimal(0));
    ASSERT_TRUE(REZ_ZW());  // nothing held: nothing changes
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(3));
}

TEST_F(LineTest, ALineThatChangesItsItemGivesBackOnTheOldCard) {
    add_card("A1", "10");
    add_card("B2", "10", "0", "1");
    new_line();
    ASSERT_TRUE(REZ_RE("1", "A1", Decimal(2), {}).done);
    ASSERT_TRUE(REZ_RE("1", "B2", Decimal(3), {}).done);
    // Moving the line to B2 gave A1's 2 back first; B2 had 1 from elsewhere and now holds 1 + 3.
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(0));
    EXPECT_EQ(card("B2", "REZERWA0"), Decimal(4));
    EXPECT_EQ(held(), Decimal(3));
    EXPECT_EQ(catalogue_fixture::trimmed(field_text("INDEKS")), "B2");
}

TEST_F(LineTest, RefusedOrNonReservingLinesHoldNothing) {
    struct Case {
        const char* stock;
        StockRule rule;
        const char* quantity;
        bool accepted;
        const char* said;
        const char* reserved;
    };
    const Case cases[] = {
        {"0", {}, "0", false, "NIE MASZ TAKIEJ ILOSCI !", "0"},
        {"0", {true, true, true, true}, "1", true, "NIE MASZ TAKIEJ ILOSCI !!", "1"},
        {"0", {false, true, false, true}, "1", true, "", "1"},  // availability not checked (orders' warehouse)
        {"9", {true, false, false, true}, "1", true, "", "0"},  // a kind that does not reserve
    };
    int i = 0;
    // Each case takes 1 unit on its own card and line: with no stock the default rule refuses and
    // holds nothing, the all-true rule keeps the unit with the double-exclamation message, and the
    // last case accepts without touching the card.
    for (const Case& c : cases) {
        const std::string code = "C" + std::to_string(++i);
        add_card(code, c.stock);
        new_line();
        const Taken t = REZ_RE("1", code, Decimal(1), c.rule);
        ASSERT_TRUE(t.done) << code;
        EXPECT_EQ(t.decision.quantity, *Decimal::parse(c.quantity)) << code;
        EXPECT_EQ(t.decision.accepted, c.accepted) << code;
        EXPECT_EQ(t.decision.said, c.said) << code;
        EXPECT_EQ(card(code, "REZERWA0"), *Decimal::parse(c.reserved)) << code;
        EXPECT_EQ(held(), *Decimal::parse(c.reserved)) << code;
    }
}

TEST_F(LineTest, ABusyCardChangesNothing) {
    add_card("A1", "10");
    new_line();
    ASSERT_TRUE(REZ_RE("1", "A1", Decimal(2), {}).done);
    // Another holder of the card's lock (a second opening is another lock owner).
    DBSELECTAREA(240);
    ASSERT_TRUE(DBUSEAREA(false, "24\\01\\as", "other"));
    ASSERT_TRUE(__DBLOCATE([] { return catalogue_fixture::trimmed(field_text("INDEKS")) == "A1"; }));
    ASSERT_TRUE(RLOCK());
    DBSELECTAREA(4);
    // With the card locked by the other opening, neither taking nor releasing goes through, and
    // the line keeps the 2 it held.
    EXPECT_FALSE(REZ_RE("1", "A1", Decimal(3), {}).done);
    EXPECT_FALSE(REZ_ZW());
    EXPECT_EQ(held(), Decimal(2));
    DBSELECTAREA(240);
    DBCLOSEAREA();
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(2));
    DBSELECTAREA(4);
    // Closing the second opening ended its lock, so the release now returns the card to 0.
    ASSERT_TRUE(REZ_ZW());
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(0));
}

TEST_F(LineTest, MinimumPricesAboveTheListAreClearedOnTheWay) {
    add_card("A1", "10", "0", "0", {{"CENA", d("10.00")}, {"CENA2", d("12.30")}, {"CENAM", d("11.00")}, {"CENA2M", d("12.00")}});
    add_card("B2", "10", "0", "0", {{"CENA", d("10.00")}, {"CENA2", d("12.30")}, {"CENAM", d("9.00")}, {"CENA2M", d("11.07")}});
    new_line();
    ASSERT_TRUE(REZ_RE("1", "A1", Decimal(1), {}).done);
    ASSERT_TRUE(REZ_RE("1", "B2", Decimal(1), {}).done);
    // A1's net minimum 11.00 is above its list 10.00 and both its minimums are cleared, the gross
    // one too though 12.00 is under 12.30; B2's 9.00 is under its list and stays.
    EXPECT_EQ(card("A1", "CENAM"), Decimal(0));
    EXPECT_EQ(card("A1", "CENA2M"), Decimal(0));
    EXPECT_EQ(card("B2", "CENAM"), Decimal(9));
}

}  // namespace
