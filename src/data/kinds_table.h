#pragma once
// The kinds table `slow` of a period folder as the opening of a period and the month close see
// it: the tidying at the full rebuild, the working set a new data folder starts with, and the
// counters of a new period.

#include <string_view>
#include <vector>

#include "data/kinds.h"

namespace sklad {

// A kind as written once into a new table: code, description and its letters.
struct NewKind {
    std::string_view rd, opis;
    char r_p, s_z, cuv, kto, mag, nb;
};
// The working set of a new data folder: invoice, export invoice, correction, retail receipt,
// goods receipt and its correction, goods issue, move, internal receipt and issue, opening stock.
const std::vector<NewKind>& working_set();

// With `slow` of `period_folder` open exclusively in the selected area, before it is indexed:
// codes left-trimmed, records with an empty code deleted, FZ and ZAM added when
// missing with FV_ZAL.TXT, the working set written into a table that holds no kind, and the
// counters raised from a "slow_old" copy lying beside it (then erased, after "Sprawdzam nrd w
// slow" for 5 seconds): each to the old counter when that is larger, "ZERUJ1.NRD" kinds excepted.
void kinds_at_opening(std::string_view period_folder);

// Whether a kind's counter starts again from 0 in a new period whose month is `new_month`
// ("01".."12"): always in January; with monthly numbering (J_ZER_NRD "T") every kind but ZAM,
// goods-issue notes (WZ, "WR ") while they are carried into the new month (J_WZ_PRZEN "T") and
// "ZALICZKOWA " kinds; and, with the marker file ZERUJ1.NRD, the "ZERUJ1.NRD" kinds.
bool counter_restarts(const Kind& k, std::string_view new_month);
// The counters of the kinds table at `path` (a new period's copy; the caller holds the token)
// set for the new month. False after "Plik <path> niedostepny" when it cannot be opened.
bool reset_kind_counters(std::string_view path, std::string_view new_month);

}  // namespace sklad
