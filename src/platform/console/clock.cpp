/*
 * Implements the three clocks. today, time_of_day and seconds derive only from now(), so a
 * subclass supplies just now, ticks and sleep. The real clock shifts system time by the local UTC
 * offset. The short-wait clock sleeps at most its limit and adds the rest to a skipped total that
 * moves its now and ticks. The virtual clock moves only when slept on or advanced.
 */
#include "platform/console/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

namespace platform::console {

using namespace std::chrono;

// Rounds to the nearest millisecond, so 0.0004 s gives 0 ms and the wait vanishes.
Millis seconds_to_millis(double seconds) { return Millis{static_cast<long long>(std::llround(seconds * 1000.0))}; }

platform::Date Clock::today() const {
    year_month_day ymd{floor<days>(now())};
    return platform::Date::from_ymd(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                                    static_cast<int>(static_cast<unsigned>(ymd.day())));
}

std::string Clock::time_of_day() const {
    LocalTime t = now();
    hh_mm_ss<Millis> hms{t - floor<days>(t)};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

double Clock::seconds() const {
    LocalTime t = now();
    return duration<double>(t - floor<days>(t)).count();
}

LocalTime RealClock::now() const {
    auto sys = time_point_cast<Millis>(system_clock::now());
    std::time_t tt = system_clock::to_time_t(sys);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // tm_gmtoff is the offset east of UTC in seconds, so 3600 adds one hour and turns system time
    // into local wall time.
    return LocalTime{sys.time_since_epoch() + duration_cast<Millis>(std::chrono::seconds{tm.tm_gmtoff})};
}

Millis RealClock::ticks() const { return duration_cast<Millis>(steady_clock::now().time_since_epoch()); }

void RealClock::sleep(Millis d) {
    if (d.count() > 0) std::this_thread::sleep_for(d);
}

void ShortWaitClock::sleep(Millis d) {
    const Millis step = std::min(d, longest_);
    real_.sleep(step);
    // With longest 100 ms, sleep(5000 ms) sleeps 100 ms and adds 4900 ms to skipped_.
    skipped_ += d - step;
}

VirtualClock::VirtualClock() : VirtualClock(platform::Date::from_ymd(2024, 1, 15)) {}

VirtualClock::VirtualClock(platform::Date day, int hour, int minute, int second) {
    local_days d{year{day.year()} / day.month() / day.day()};
    now_ = LocalTime{d} + hours{hour} + minutes{minute} + std::chrono::seconds{second};
}

void VirtualClock::advance(Millis d) {
    if (d.count() <= 0) return;
    now_ += d;
    elapsed_ += d;
}

}  // namespace platform::console
