#pragma once
// The lines of the workstation's entry table `dd` as the totals, the discount dialog and the
// currency conversion read and write them, and the stock-card prices they look up. Writes go to
// `dd` only (the workstation's private table); the fields written are those that changed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/kinds.h"
#include "platform/value/decimal.h"

namespace sklad::totals {

using platform::Decimal;

struct DdLine {
    long recno = 0;
    std::string mag, indeks, name, nb, code, kod13, cennik;
    Decimal quantity, price, cena0, cena_pz, value, vat, gross, upust0, cena_n, cena_b;
    bool operator==(const DdLine&) const = default;
};

// Every live line of `dd` in record order; none when the table is not open.
std::vector<DdLine> dd_lines();
// Writes back the fields of `l` that differ from its record.
void write_dd_line(const DdLine& l);

// The prices of a stock card (fields the table lacks read as 0 / blank).
struct CardPrices {
    long recno = 0;
    std::string code, kod13, name, pkwiu, sww, type;
    Decimal cena0, cena_pz, cena, cena2, cenam, cena2m, cena3, op, weight;
};
std::optional<CardPrices> find_card(const std::string& mag, const std::string& indeks);

// Whether the stock-card table has `field` (CENA3 exists only with its marker file).
bool cards_have(std::string_view field);
// Sets the card's minimum prices CENAM and CENA2M to 0 under its lock (one attempt of a second);
// false, and the card as it was, when busy or while the document is only viewed.
bool clear_card_minimum(CardPrices& card);
// The card's list prices at the document's level M_POZIOM (level 1 without price levels).
Decimal net_list(const CardPrices& card);
Decimal gross_list(const CardPrices& card);
// The document is in the home currency: no code (or PLN) and a rate of 0 or 1.
bool home_currency();

// The kind of the document in the header (M_RD); a blank kind of that code when `slow` lacks it.
Kind document_kind();

}  // namespace sklad::totals
