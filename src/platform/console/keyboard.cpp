/*
 * Reads keys first from the type-ahead deque and only then from the backend. inkey works toward a
 * single deadline and runs hot-key routines on the way before it reads again. await and nextkey
 * leave the key they find at the front of the type-ahead, so the next read returns it. running_
 * keeps a routine from being started again for its own key while it runs, and last_ records the
 * last key taken.
 */
#include "platform/console/keyboard.h"

#include <algorithm>

namespace platform::console {

Wait Wait::seconds(double s) {
    if (s < 0) return none();
    if (s == 0) return forever();
    return {seconds_to_millis(s)};
}

void Keyboard::stuff(std::string_view keys) {
    // Cast through unsigned char so bytes 128..255 stay positive codes.
    for (char c : keys) typeahead_.push_back(static_cast<unsigned char>(c));
}

HotKey Keyboard::set_key(int key, HotKey routine) {
    HotKey before = get_key(key);
    // An empty std::function unbinds the key.
    if (routine)
        hot_[key] = std::move(routine);
    else
        hot_.erase(key);
    return before;
}

HotKey Keyboard::get_key(int key) const {
    auto it = hot_.find(key);
    return it == hot_.end() ? HotKey{} : it->second;
}

std::optional<int> Keyboard::fetch(std::optional<Millis> wait) {
    if (!typeahead_.empty()) {
        int k = typeahead_.front();
        typeahead_.pop_front();
        return k;
    }
    ReadResult r = backend_.read_key(clock_, wait);
    switch (r.kind) {
        case ReadResult::Kind::Key: return r.key;
        case ReadResult::Kind::Timeout: return std::nullopt;
        case ReadResult::Kind::End:
            // The handler normally ends the process; if it returns (an end already under way) the
            // wait just reports no key.
            if (on_end_) on_end_(r.signal);
            return std::nullopt;
    }
    return std::nullopt;
}

int Keyboard::await(Wait wait, bool hot_keys) {
    const int last = last_;
    const int k = inkey(wait, hot_keys);
    if (k == 0) return 0;
    // The key goes to the front so it comes before keys already typed ahead.
    typeahead_.push_front(k);
    last_ = last;  // not taken: the last key is still the one read before
    return k;
}

int Keyboard::inkey(Wait wait, bool hot_keys) {
    std::optional<Millis> deadline;
    // The deadline is fixed once, so time spent in hot-key routines counts against the same wait.
    if (wait.limit) deadline = clock_.ticks() + *wait.limit;
    while (true) {
        std::optional<Millis> left;
        // Clamped at 0, so a deadline already passed becomes a single poll.
        if (deadline) left = std::max(Millis{0}, *deadline - clock_.ticks());
        auto k = fetch(left);
        if (!k) return 0;
        last_ = *k;
        // A key whose routine is already running goes to the caller as a plain key, so that
        // routine can read its own key.
        if (!hot_keys || running_.count(*k)) return *k;
        auto it = hot_.find(*k);
        if (it == hot_.end()) return *k;
        // A copy: the routine may rebind or unbind its own key while it runs.
        HotKey routine = it->second;
        // The destructor clears the mark even when the routine throws.
        struct Guard {
            std::set<int>& running;
            int key;
            ~Guard() { running.erase(key); }
        } guard{running_, *k};
        running_.insert(*k);
        // After the routine the loop reads on toward the same deadline.
        routine();
    }
}

int Keyboard::nextkey() {
    if (typeahead_.empty()) {
        // A zero wait polls once; a key found is kept for the next read.
        ReadResult r = backend_.read_key(clock_, Millis{0});
        if (r.kind == ReadResult::Kind::Key) typeahead_.push_back(r.key);
    }
    return typeahead_.empty() ? 0 : typeahead_.front();
}

}  // namespace platform::console
