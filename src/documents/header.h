#pragma once
// The document editor: one frame for entering (KLUCZ 0), viewing (1) and correcting (2) documents.
// The frame owns the header (rows 0 to 7), the entry table's life and its reservations at the
// editor's exits; the line list, the totals and the saving are the seams below, each a plain
// function with a default body in dbu_dow.cpp that the line entry, the totals and the posting
// replace.

#include <string_view>

namespace sklad {

// The editor in `mode`; with a kind and a number it opens that document directly (its kind and
// number only displayed) and leaves after it. True.
bool DBU_DOW(int mode, std::string_view rd = {}, std::string_view nrd = {});
// The editor for a new document opened on the list of parked entries (the offer at start).
bool DBU_DOW_parked();

// ---- seams
enum class LineOutcome {
    Saved,       // the document was saved: a new header follows
    Abandoned,   // the lines were given up: the entry is emptied, a new header follows
    Parked,      // the entry was parked: a new header follows
    EditHeader,  // F4: back to the header form, the kind only displayed
    Leave,       // Esc: the editor ends
};
// The line list over rows 8 to 22 and row 24 (the default shows the empty list until Esc).
LineOutcome edit_lines();
// The totals of the entry into M_WARTOSC and M_PODATEK (the default leaves them).
void compute_totals();

// ---- the entry table `dd` (the workstation's own file)
// Whether it holds a live line.
bool entry_has_lines();
// Releases its reservations and empties it; false (nothing changed) when the stock table is busy.
bool abandon_entry();

// ---- parked entries (parked.cpp)
// "!!" on a new document: the entry is parked first when it has lines, then the parked entries are
// listed; Enter resumes one (true, the header variables and the entry table filled).
bool offer_parked_entries();
// Parks the entry being typed (its header variables and lines) in `rob0`, releasing its
// reservations first; the entry is then empty. False, nothing parked, when the stock table is busy.
bool park_entry();
// At start: entries left by copies that died are taken into `rob0` (their reservations released)
// and offered back; nothing in `rob0` is ever erased here.
void CZYTAJ_ROB0();

}  // namespace sklad
