#pragma once
// A power loss for the tests, at the system-call boundary: this runner defines pwrite, write,
// ftruncate, fsync, fdatasync and rename itself (the engine's calls land here before the C
// library's), remembers what each file of a watched folder held when it was last forced to disk
// and every change since, and on cut() puts back the files as a disk would hold them after the
// power went: synced data stays, of the unsynced writes and renames only those `keep` chooses.
// From the cut on, the process's writes to the folder go nowhere, as a dead machine's would,
// until restore().

#include <cstddef>
#include <filesystem>
#include <functional>

namespace power_loss {

// Tracks the files under `folder` (and renames into it) from now on.
void watch(const std::filesystem::path& folder);
// Changes to watched files so far (writes, truncations, renames, syncs).
std::size_t changes();
// Cuts the power by itself at the change numbered `n` (1-based), before that change is made,
// keeping what `keep` chooses (see cut()).
void cut_at(std::size_t n, std::function<bool(std::size_t)> keep = {});
bool was_cut();
// Cuts now. `keep(i)` says whether the i-th unsynced change survives (by default none does).
void cut(const std::function<bool(std::size_t)>& keep = {});
// Power is back: writes go through again and nothing is tracked until the next watch().
void restore();

}  // namespace power_loss
