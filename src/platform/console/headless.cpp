/*
 * Feeds the program from the test's queue. present keeps the rows and cursor last shown. read_key
 * snapshots the screen at each real wait, then consumes the queued keys and pauses, sleeping the
 * clock so that virtual time advances by exactly the time waited.
 */
#include "platform/console/headless.h"

namespace platform::console {

void HeadlessBackend::present(const Screen& screen, const CursorState& cursor) {
    ++presents_;
    cursor_ = cursor;
    shown_.resize(kRows);
    for (int r = 0; r < kRows; ++r) shown_[static_cast<std::size_t>(r)] = screen.row_bytes(r);
}

ReadResult HeadlessBackend::read_key(Clock& clock, std::optional<Millis> wait) {
    if ((!wait || wait->count() > 0) && !shown_.empty() && (waits_.empty() || waits_.back() != shown_))
        waits_.push_back(shown_);
    Millis waited{0};
    while (true) {
        if (queue_.empty()) {
            if (!wait) throw KeysExhausted();
            clock.sleep(*wait - waited);
            return ReadResult::timeout();
        }
        Entry& e = queue_.front();
        switch (e.kind) {
            case Entry::Key: {
                int k = e.value;
                queue_.pop_front();
                return ReadResult::of_key(k);
            }
            case Entry::End:
                // Stays queued: like a terminal that has gone, every later wait sees it too.
                return ReadResult::end(e.value);
            case Entry::Pause:
                // A pause longer than what remains of the wait is only shortened: with a 500 ms
                // wait and a 2000 ms pause, 500 ms pass, 1500 ms stay queued and the read times
                // out.
                if (wait && e.pause >= *wait - waited) {
                    Millis left = *wait - waited;
                    clock.sleep(left);
                    e.pause -= left;
                    if (e.pause.count() == 0) queue_.pop_front();
                    return ReadResult::timeout();
                }
                // A pause that fits within the wait, or any pause when there is no limit, passes
                // in full, and the loop goes on to the next entry.
                clock.sleep(e.pause);
                waited += e.pause;
                queue_.pop_front();
                break;
        }
    }
}

}  // namespace platform::console
