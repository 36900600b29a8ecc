#pragma once
// The kind and number fields of a document header (M_RD, M_NRD): their validators, the kind
// picker, and the change of kind of an entry that already has lines. The header form (DBU_DOW)
// reads the fields with these validators in the editor's mode KLUCZ (0 new, 1 viewing,
// 2 correction).

#include <string>
#include <string_view>

#include "data/kinds.h"

namespace sklad {

// The kind picker: a framed list of the kinds over a saved screen, type-ahead on the code. Enter
// puts the chosen code into M_RD (and, with `move_on`, an Enter into the keyboard so the read
// passes the field); true then. Esc or F1 leaves with nothing chosen.
bool pick_kind(bool move_on = true);
// Binds the picker to F1 on every field reading M_RD (the start-up calls it once).
void install_kind_picker();

// The kind field of a header: M_RD upper-cased and padded; a code not in the table opens the
// picker, and when nothing is picked "ZŁY SYMBOL" is shown, M_NRD cleared and the header
// abandoned (an Esc is put into the keyboard). Refused: "ú" kinds without right 1 ("Brak praw do
// " and the code), kinds of POMINAC.TXT without right 7 ("Ta zabawa nie dla ciebie"). For a new
// document (KLUCZ 0): "FAKTURA ZALICZKOWA ?" twice on such kinds; when the entry table holds
// lines of another kind they are re-stamped (change_kind_of_lines); otherwise the number is
// proposed (propose_number) into M_NRD and shown at row 2, column 13. A proposal that collides
// twice shows "PRZESTAW NUMERATOR DOWODOW" and abandons the header.
bool SPR_RD();

// What a typed number opens.
enum class NumberCheck {
    Refused,    // not a number, no such document, or no right to the kind
    Found,      // the document with its lines
    NewHeader,  // a correction on a "[NRD]" kind of a number without lines: a new header
};
// The number typed for `rd` in mode `klucz`, normalised into `nrd` (typed_number). In modes 1
// and 2 the document must exist: "1. NIE MA TAKIEGO DOKUMENTU" when there is no header,
// "2. NIE MA TAKIEGO DOKUMENTU" when it has no lines.
NumberCheck check_typed_number(std::string_view rd, std::string& nrd, int klucz);
// The number field's validator over M_RD, M_NRD and KLUCZ.
bool SPR_NRD();

// Re-stamps every line of the entry table with the kind `to` and a number no header of that
// kind has (counter + 1 upwards, at most 30000 steps), converting the prices of lines whose
// price mode (net or gross) differs from the kind's. False, with nothing changed, when no free
// number was found.
bool change_kind_of_lines(const Kind& to, std::string& nrd);

}  // namespace sklad
