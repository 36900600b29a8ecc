#pragma once
// Discounts, markups and price levels applied to the lines of the document being entered (the
// entry table `dd`), and the selling prices a purchase document sets on the stock cards.

#include <string>

#include "platform/value/decimal.h"

namespace sklad {

using platform::Decimal;

// Which lines a change reaches: all, the lines of one item group (warehouse and an index prefix,
// its trailing blanks dropped), or the one line of record `recno` (Ctrl-F2).
struct LineScope {
    std::string mag, prefix;
    long recno = 0;
    bool group() const { return !mag.empty(); }
};

// Applies the discount p (a discount of 0 brings list prices back); false when the document
// refuses it. The stock cards are touched only to clear a stale minimum price, never while the
// document is only viewed.
bool ZROB_RABAT(Decimal p, const LineScope& scope = {});
// Applies the markup m over the purchase cost; false when refused.
bool ZROB_MARZE(Decimal m, const LineScope& scope = {});
// Reprices the document at price level `level` (discount 0).
bool ZROB_POZIOM(int level);
// The customer's standing discounts on a new goods-issue note printed before it is saved: the
// currency dialog first on currency kinds without a currency, then RABAT on warehouse 1's items
// beginning "1", RABAT2 on those beginning "2", RABAT3 on all, in that order; a discount of 0 is not applied.
void apply_customer_discounts();
// Sets the cards' selling and minimum prices from the lines of a purchase document; the count of
// cards changed. Cards that are busy (one attempt of a second) keep their prices.
int set_selling_prices(Decimal markup, Decimal minimum);

}  // namespace sklad
