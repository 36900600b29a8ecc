#pragma once
// The price rules of a stock card over the settings and the open `as`: the margin base and the
// prices of a level, for the form, the bulk tools and document entry. The arithmetic itself is
// ui/prices.h.

#include "platform/value/decimal.h"
#include "ui/prices.h"

namespace sklad {

// The margin base of a card: J_MARZA_PZ "T" takes the last receipt's price first, CENA0.TXT the
// average price first, otherwise the larger of the two.
platform::Decimal MOJMAX(const platform::Decimal& cena0, const platform::Decimal& cena_pz);

// The VAT code rules of this installation (VAT_13_5.TXT, NORWEGIA.TXT).
VatCodeRules vat_code_rules();

namespace stock {

// Net and gross of price level `level` (1 ... J_POZIOM) of the current `as` record.
struct LevelPrice {
    platform::Decimal net, gross;
};
LevelPrice level_price(int level);

}  // namespace stock

}  // namespace sklad
