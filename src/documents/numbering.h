#pragma once
// Document numbers: the proposal on a new header, the number drawn at saving, typed numbers, the
// printed form of a number.
//
// Numbers are unique per kind and never go backwards, whatever number of copies save at once.
// The proposal is only a proposal. The number a document keeps is drawn at saving under the lock
// of its kind's record in `slow` (the lock reads the record afresh) and checked against the
// headers in the same locked step; the saving keeps that lock until its header is written, so a
// second copy drawing meanwhile waits and then sees the header. Any number at or below the
// counter may belong to a document another copy has drawn and not yet saved, so nothing here
// hands out such a number unless it was printed so. A number never passes 99,999,999: drawing
// stops with "Brak wolnych numerow " and the kind instead of wrapping or truncating.
//
// The routines work on the period's open tables: slow (order 1 on rd), dowod (order 1 on
// rd+nrd+recno) and the entry table dd. Each gives back the selected area and the positions.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/kinds.h"
#include "platform/value/value.h"

namespace sklad {

inline constexpr long long kLastNumber = 99'999'999;

// A number as the tables hold it, right-aligned in 8: "      42".
std::string nrd8(long long n);
// The number in an 8-character field ("     123" -> 123); 0 for an empty or non-numeric field.
long long nrd_value(std::string_view nrd);
// "Brak wolnych numerow " and the trimmed kind: the numbers of the kind are used up.
std::string numbers_used_up(std::string_view rd);

// ---- the proposal on a new header (SPR_RD)
struct Proposal {
    enum class Outcome {
        Proposed,   // nrd: the number to show (not reserved)
        Collision,  // the next two numbers are taken: "PRZESTAW NUMERATOR DOWODOW"
        UsedUp,     // the counter stands at the last number
    } outcome = Outcome::Proposed;
    std::string nrd;
};
// The number of a new document of `rd`: the number of a resumed entry when the entry table holds
// lines of the kind, otherwise counter + 1; taken by a header, on a "DYSK" kind the number after
// the highest header of the kind (the counter set to one below it), otherwise counter + 1 once
// more with the counter advanced. The counter is written only under its record lock and only
// upwards.
Proposal propose_number(std::string_view rd);

// ---- the number at saving (the first step of posting a new document)
// Locks the kind's record (30 tries), which reads it afresh; false when it is busy or missing.
// The posting takes it first of all its locks and releases it after its header is written.
bool lock_kind_record(std::string_view rd);
// Releases it.
void unlock_kind_record();
struct Allocation {
    bool ok = false;
    std::string nrd;      // the number the document takes
    std::string message;  // what the operator was told ("" when nothing)
};
// With the kind's record locked: the final number of a new document. Not printed (`printed`
// empty): counter + 1. Printed: the printed number, the counter raised to it when lower. Then
// ZIKO_NRD makes it unique; the counter ends at least at the number and is flushed. Nothing is
// written when the numbers are used up. With `counter_to` the counter is not written: it receives
// the value the counter must be raised to (at least the counter as read), for a posting to write.
Allocation allocate_number(std::string_view rd, std::string_view printed = {}, long long* counter_to = nullptr);
// lock_kind_record, allocate_number, `write` (the header appended, given the number) while the
// record is still locked, and the lock released. Busy: ok false and "Zajety rodzaj dowodu " and
// the kind.
Allocation NADAJ_NRD(std::string_view rd, std::string_view printed = {},
                     const std::function<void(const std::string& nrd)>& write = {});

// The uniqueness check, with the kind's record locked: the number to use for `nrd`. A number a
// header has moves up to the first free one (at most 90,000,000 steps) and the counter follows;
// the operator is told, for 3 seconds: mode "D" (printed, the counter was below it) "Wydrukowac
// jeszcze raz !!", mode "P" (printed, the counter already at or above it) "Sprawdz nr " and the
// kind, mode "2" (a correction whose number a live header has) "Zmienilem numer !!"; mode ""
// changes it silently. With the marker file ZIKO.TXT a free number is brought down to one above
// the highest header below it, never to or below `floor` - 1 (by default the counter as it is).
// Empty when the numbers are used up.
std::string ZIKO_NRD(std::string_view rd, std::string_view nrd, std::string_view mode = {},
                     std::optional<long long> floor = std::nullopt);

// ---- typed numbers
// A number typed for viewing or correction: nullopt for an empty number or 0; without "/" the
// trailing non-digits are dropped and the rest right-aligned in 8 (nullopt when longer); with
// "/" it stays as typed.
std::optional<std::string> typed_number(std::string_view typed);

// ---- printed numbers
// The suffix printed after a number of the kind described by `opis`: "/" and the characters after
// "±" when the description has them; otherwise the company suffix J_FV_SYMBO: "??" gives "/YY" of
// `data` (not on "ZERUJ1.NRD" kinds), "WSD" or blank nothing, anything else "/" and it.
std::string FV_SYMBO(std::string_view opis, platform::Date data);
// "FV-7/03/24": the kind trimmed, "-", the number trimmed, "/MM/YY" of the date on "ZERUJ1.NRD"
// kinds or "/MM" with monthly numbering (J_ZER_NRD "T"), and FV_SYMBO.
std::string printed_number(const Kind& k, std::string_view nrd, platform::Date data);
// The number in a document reference ("FV-123/03" -> "     123"): past the first three
// characters (four when the text begins with "±" or "^") and any blanks, the run of digits,
// right-aligned in 8; 8 blanks when there is none (or it is longer than 8).
std::string USTAL_NRD(std::string_view reference);

}  // namespace sklad
