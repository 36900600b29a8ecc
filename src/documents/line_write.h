#pragma once
// The lines of the entry table `dd` as data: one line as the editor holds it, writing it, deleting
// it with the renumbering, merging lines of one item, the reversal of a receipt line and the free
// index of a new card. The header comes from the session variables (M_RD, M_NRD, M_DATA, M_ODB)
// and the kind is passed in.

#include <functional>
#include <optional>
#include <string>

#include "data/kinds.h"
#include "platform/value/decimal.h"

namespace sklad {

using platform::Decimal;

// The line being edited: the list's columns and what goes with them.
struct EntryLine {
    std::string mag = "1";
    std::string indeks = std::string(8, ' ');
    std::string nazwa = std::string(30, ' ');
    std::string jm = "   ";
    std::string podatek0 = "  ";  // the line's own VAT code, blank: the card's
    std::string nb = " ";
    Decimal ilosc, cena, upust0, cena0, cena_n;
    bool price_by_hand = false;   // the price was typed over the list price
    Decimal earlier_cena;         // the price the line had before this edit (list price of a new item)
    std::optional<Decimal> typed_vat;  // a receipt's purchase VAT as the item form accepted it
    Decimal dolar_i;              // the foreign price of a purchase in a currency
};

// The current record of `dd` as a line.
EntryLine read_line();
// The line number a record takes: its record number in three columns ("  1"); past 999 a letter
// and two digits ("A00" ... "Z99"), so numbers stay unique and sort in order.
std::string line_number(long recno);

// Writes the current `dd` record from `line` and the card of its MAG + INDEKS (VAT code, unit,
// purchase price, classification codes and bar code), with its values; the selected area is kept.
// A line whose card changes gives back what it held on the old card first (false when that card
// is busy: then nothing is written).
bool REPLACE_D_WITH_P(const EntryLine& line, const Kind& kind);

// The log of suspicious changes on desk receipts (the operator log, kept with J_KANTY "T"): the
// document, the line's index and name and what happened to it ("3.000->2.000", "->skasowano").
void log_suspicious_change(const EntryLine& line, const std::string& what);

// Whether the operator may lower quantities or delete lines of a new document: not with
// J_SD_POPRA "N" for restricted profile 1 or without right 7.
bool may_correct_lines();
// Deletes the current line: its reservation first (a busy card keeps the line: false), then the
// record; the rest are numbered "  1", "  2"... in record order, and an emptied table gets one
// blank line "  1", which is current. Otherwise the line after the deleted one (or the last) is current.
bool KASUJ_POZYCJE();
// Numbers the live lines of `dd` from 1 in record order.
void renumber_lines();

// Merges the lines of one warehouse and item into one (quantities, values and VAT summed, the
// rest from the first line, amounts computed again from the merged quantity and the first price);
// items whose total is 0 are left out unless `keep_zero`. Reservations follow the merged lines.
// False when a card of a dropped line was busy (the lines are then as they were).
bool SD_ZABIEG(const Kind& kind, bool keep_zero);

// F7 on a receipt: appends the reversal of the current line (what is left after its earlier
// reversals) and makes it current; false when nothing is left to reverse.
bool reverse_line();

// A four-digit index unused in warehouse `mag` for "WOLNY": from (s + 1) x 150 + 999 (s the
// seconds of the time, 0..59) down to 1000, then up to 9999; nullopt when all are taken.
std::optional<std::string> free_index(const std::string& mag, int seconds);

}  // namespace sklad

namespace sklad {

// Alt-F4 on purchase, receipt, "BO " and "ZAM" lines: the current line's item takes `new_code`.
enum class Recode {
    done,
    not_here,  // not a kind or a line that is recoded
    refused,   // the operator said no, or the cards changed meanwhile
    busy,      // the stock table was locked by another copy: nothing changed
};
// A free code: the line takes it; its card takes it too when the card never moved and no one
// holds it reserved, else a new card is made from the line. An existing card: the line moves to
// it (`ask` is put the card's name first, except on purchase kinds) and the old card is deleted
// when it never moved and no one holds it reserved. A card with turnover or a reservation of
// another copy is never renamed or deleted. Every change is made under the stock table's lock.
bool recode_allowed(const Kind& kind);
Recode recode_line(const std::string& new_code, const Kind& kind, const std::function<bool(const std::string&)>& ask);

}  // namespace sklad
