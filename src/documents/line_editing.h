#pragma once
// What the files of the line editor share: the card as line entry reads it, the state of the line
// being edited, and the receipt item form. Only line entry includes this.

#include <string>

#include "data/kinds.h"
#include "documents/line_rules.h"
#include "documents/line_write.h"

namespace sklad::line_entry {

std::string padded(std::string s, std::size_t n);
bool blank(const std::string& s);

// What line entry reads from a card; absent optional fields read as 0 or blank.
struct Card {
    bool found = false;
    CardPrices prices;
    Decimal ilosc, rezerwa, rezerwa0, op, ubytek, ubytek_min, cena_uz;
    Date ubytek_d1, ubytek_d2;
    std::string nazwa, jm, podatek0, podgrupa, gr_tow, sww;
};
Card read_card(const std::string& mag, const std::string& indeks);

// The state of the line being edited besides its columns.
struct Editing {
    Kind kind;
    EntryLine line;
    Card card;
    Decimal base;             // the list price the line's percentage is taken from
    Decimal label_quantity;   // the weight a scanned scale label carried (0: none)
    bool from_form = false;   // the receipt item form set the quantity and the price
    int row = 10;
};

// AS_EDYCJA: the receipt item form over the line's card, "NOWY" (appended when accepted) or
// "STARY" (its selling prices and names written back). False when abandoned or refused.
bool AS_EDYCJA(Editing& e, bool existing);

}  // namespace sklad::line_entry

namespace sklad::line_entry {

// The keys of the line list besides moving, editing and leaving it (line_keys.cpp): true when
// `key` was one of them. The current line of `dd` is on screen row `row`.
bool list_key(int key, const Kind& kind, int row);

}  // namespace sklad::line_entry
