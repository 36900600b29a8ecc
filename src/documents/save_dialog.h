#pragma once
// Leaving the line list of the document editor: the closing checks, the save dialog, the last
// check before posting, and a drawn number given back when the document is not stored. The
// posting itself is REP_DOW_WITH_D (documents/posting.h).

#include <string>
#include <string_view>

namespace sklad {

// Where the editor goes after the dialog.
enum class SaveOutcome {
    BackToLines,  // something to mend (or busy): the entry is intact
    Saved,        // posted: the entry table was emptied by the posting
    Abandoned,    // not stored: reservations released, the entry emptied; a new header follows
    Leave,        // the editor ends (Esc, an empty document, viewing); the entry is empty or given up by the frame
};

// Closing the line list (Esc or F9): the VAT-rate check of sales, the credit limit, the value,
// then the save dialog (or, for an operator who may not abandon a document with a value, the one
// question "CZY ZAKSIEGOWAC DOWOD ??").
SaveOutcome ZAPISZ_DOW();

// The save dialog; `answer` "T" answers both questions yes in advance.
SaveOutcome WYJSCIE(std::string_view answer);

// The last check before posting: "ZAM" lines with proper indexes, "BO " paid "B", and a document
// settled on account names a contractor of its file. False after telling the operator.
bool DOW_POPRAWNY();

// The credit-limit check at closing (customers on issue kinds); skipped once the supervisor's
// password was given in this document. False: refused.
bool JEST_LIMIT();

// A number the kind's counter still stands at goes back (counter - 1), under the kind's record
// lock and flushed. False when the counter has moved past it, or the kind is busy or missing.
bool give_back_number(std::string_view rd, std::string_view nrd);

// A provisional index made during entry: characters 3 and 6 are ":".
bool provisional_index(std::string_view indeks);

}  // namespace sklad
