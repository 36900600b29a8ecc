#pragma once
// A posting as a plan: every record it writes or deletes and every card and contractor change,
// computed under its locks before anything is written. Its text is what the intent file holds, so
// a plan interrupted by a crash can be applied again by the next copy.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/value/decimal.h"
#include "platform/value/value.h"

namespace sklad {

using platform::Decimal;
using platform::Value;

using FieldValues = std::vector<std::pair<std::string, Value>>;

// A record of dowod (key RD+NRD), dow (RD+NRD+LP) or fa_N (RD+NRD+KTO+ODB, warehouse not "0"):
// written over the live record of its key, appended when there is none.
struct PutStep {
    std::string alias, key;
    FieldValues values;
};
// The live record of its key: `values` written, then deleted.
struct DeleteStep {
    std::string alias, key;
    FieldValues values;
};
// One stock card: deltas added, `set` written, all in one record write stamped with the plan's id.
struct CardStep {
    std::string mag, indeks;
    Decimal d_ilosc, d_b_p_i, d_b_r_i, d_b_r_i_sd, d_rezerwa0;
    FieldValues set;
};
struct ContractorStep {
    std::string kto, odb;
    Decimal d_obwn, d_obma;  // home currency
};
struct CounterStep {
    std::string rd;
    long long to = 0;  // the kind's counter is raised to this, never lowered
};

struct Plan {
    std::string id, state = "POST";
    std::string rd, nrd;
    std::optional<CounterStep> counter;
    std::vector<DeleteStep> deletes;
    std::vector<PutStep> puts;          // the header first, then the lines, then the entry
    std::vector<CardStep> cards;        // sorted by MAG+INDEKS, the order they are locked in
    std::optional<ContractorStep> contractor;
    bool report = false;                // tell the listener once it is stored
    std::string entry;                  // the entry table it consumes ("rob\d03"), "" when none
};

// The card step of mag+indeks, added when missing (kept sorted).
CardStep& card_step(Plan& plan, const std::string& mag, const std::string& indeks);

std::string to_text(const Plan& plan);
// nullopt when the text is not a plan (a damaged file is never half applied).
std::optional<Plan> plan_from_text(std::string_view text);

}  // namespace sklad
