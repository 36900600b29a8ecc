/*
 * Picks the margin base and the VAT code rules from the settings and the marker files in the
 * working folder, and gives the net and gross prices of one price level of the current card,
 * reading level 1 and the lowest level from the record and deriving the levels between them.
 */
#include "stock/as_prices.h"

#include "data/access.h"
#include "data/engine.h"
#include "session/settings.h"

namespace sklad {

using platform::Decimal;

Decimal MOJMAX(const Decimal& cena0, const Decimal& cena_pz) {
    MarginBase rule = MarginBase::larger;
    // J_MARZA_PZ is tested first, so when it is "T" and CENA0.TXT also exists, the last receipt's
    // price still comes first.
    if (J_MARZA_PZ == "T")
        rule = MarginBase::last_purchase_first;
    else if (FILE_X("CENA0.TXT"))
        rule = MarginBase::average_first;
    return margin_base(cena0, cena_pz, rule);
}

VatCodeRules vat_code_rules() { return {FILE_X("VAT_13_5.TXT"), FILE_X("NORWEGIA.TXT")}; }

namespace stock {

LevelPrice level_price(int level) {
    const Decimal net = field_number("CENA"), gross = field_number("CENA2");
    // A table without CENAM has no price ladder, so every level gets the level-1 prices.
    if (FIELDPOS("CENAM") == 0) return {net, gross};
    // Net and gross are each placed between level 1 and the lowest level by J_POZIOM, so a level
    // keeps its step on both sides.
    return {ladder_price(net, field_number("CENAM"), J_POZIOM, level),
            ladder_price(gross, field_number("CENA2M"), J_POZIOM, level)};
}

}  // namespace stock

}  // namespace sklad
