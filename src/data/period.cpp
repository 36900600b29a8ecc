/*
 * Derives the open period's report heading and tabulation day from HH and the firm's current month
 * FIRMA->BMR. KON_TAB builds on is_current_period, and both treat a short HH or a missing firm
 * area as nothing to compare.
 */
#include "data/period.h"

#include "data/catalogue.h"
#include "data/engine.h"
#include "session/data.h"
#include "ui/console.h"
#include "ui/format.h"

namespace sklad {

std::string KON_RAP() { return P_MIES(HH) + " - " + K_MIES_FK(HH) + "r"; }

bool is_current_period() {
    if (HH.size() < 5 || SELECT("FIRMA") == 0) return true;
    std::string bmr;
    try {
        const Value v = workareas().expression("FIRMA->BMR")();
        if (auto* s = std::get_if<std::string>(&v)) bmr = *s;
    } catch (const std::exception&) {
        return true;  // a firm table without the month: nothing to compare with
    }
    return hh_from_bmr(bmr.substr(0, 5)) == HH;
}

int KON_TAB() {
    const std::string last = K_MIES_FK(HH);
    const int last_day = std::stoi(last.substr(0, 2));
    if (SELECT("firma") == 0 || HH.size() < 5) return last_day;
    const bool current = is_current_period();
    const platform::Date today = DATE();
    // HH starts with the year's last two digits and then the month at positions 3-4, so the year
    // is 2000 plus digits 0-1. Only the last two digits of the year are compared with today's.
    const int month = (HH[3] - '0') * 10 + (HH[4] - '0');
    const int year = 2000 + (HH[0] - '0') * 10 + (HH[1] - '0');
    if (current && today.month() == month && today.year() % 100 == year % 100) return today.day();
    return last_day;
}

}  // namespace sklad
