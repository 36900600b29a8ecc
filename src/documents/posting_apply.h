#pragma once
// Writing a plan whose locks are held, and finishing the plans of copies that died in the middle.
// Every step may be done twice and is then done once: a header, line or entry is written over the
// live record of its key, a deletion finds nothing left to delete, a card carrying the plan's id
// is skipped, and a recovered contractor's totals are summed afresh from its open entries.

#include <functional>
#include <string_view>

#include "documents/posting_plan.h"

namespace sklad {

class PostingLocks;

// Tests: called at each step ("counter", "delete", "header", "line", "entry", "card",
// "contractor", "committed", "entry-cleared", "done", and the caller's "locked", "intent").
using PostingStepHook = std::function<void(std::string_view step)>;
void posting_step_hook(PostingStepHook hook);
void posting_step(std::string_view step);

// Writes the plan; `recovering`: the plan of a dead copy (its entry table is erased, the
// contractor's totals recomputed).
void apply_plan(const Plan& plan, PostingLocks& locks, bool recovering);

// Finishes every plan of this period left by a copy that died (its intent file is not locked):
// takes its locks, applies it, removes its file. Returns how many were finished; a plan whose
// locks are busy stays for later (bledy.txt says so).
int finish_postings(bool quiet = false);
// Whether a plan of a dead copy waits (the check every posting makes after taking its locks).
bool orphan_waiting();

}  // namespace sklad
