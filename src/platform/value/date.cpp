/*
 * Stores a date as a Julian day number in jd_ and converts it to and from year, month and day and
 * two text forms: eight digits YYYYMMDD (dtos) and DD.MM.YYYY (dmy). from_ymd is the only place a
 * day number is computed. It validates first, so every non-empty Date it builds lies in years 1 to
 * 9999. The text readers check the digits and then hand off to from_ymd. The accessors and writers
 * decode with civil on each call. An empty Date stands for blank text in both directions and gives
 * 0 from year, month, day and dow.
 */
#include "platform/value/value.h"

namespace platform {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Expects m in 1..12; from_ymd checks the month before calling, so the table index stays in range.
int days_in_month(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

struct Ymd {
    int y, m, d;
};

// Gregorian calendar from the Julian day number.
Ymd civil(int32_t jd) {
    // Inverse of from_ymd, with years counted from March. For example, m = 10 gives month 10 + 3 -
    // 12 = 1 and adds one to the year, undoing the shift that from_ymd applies to January.
    int a = jd + 32044;
    int b = (4 * a + 3) / 146097;
    int c = a - 146097 * b / 4;
    int d = (4 * c + 3) / 1461;
    int e = c - 1461 * d / 4;
    int m = (5 * e + 2) / 153;
    return {100 * b + d - 4800 + m / 10, m + 3 - 12 * (m / 10), e - (153 * m + 2) / 5 + 1};
}

bool all_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // An empty view has no bad character, but it is still rejected, so a field trimmed to nothing
    // fails.
    return !s.empty();
}

// Callers pass only strings that all_digits accepted, of at most four digits, so v stays small.
int to_int(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// The lowest `width` decimal digits of a non-negative `v`, zero-padded.
void put_digits(char* out, int v, int width) {
    // Digits are written right to left, and anything above `width` digits is dropped, e.g. 12345
    // with width 4 writes "2345".
    for (int i = width - 1; i >= 0; --i, v /= 10) out[i] = static_cast<char>('0' + v % 10);
}

// Years 1 to 9999 have the eight-digit form; a date moved past them by arithmetic has none.
bool writable(const Ymd& c) { return c.y >= 1 && c.y <= 9999; }

// Also true for an empty view, so from_dmy treats "" as a blank date.
bool blank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '.' && c != '-' && c != '/') return false;
    return true;
}

}  // namespace

Date Date::from_ymd(int year, int month, int day) {
    // The month is checked before days_in_month runs, which keeps its table index valid.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return Date();
    // a is 1 for January and February, 0 otherwise. The year then starts in March and a leap day
    // falls at its end: month 1 gives m = 10, month 3 gives m = 0.
    int a = (14 - month) / 12;
    int y = year + 4800 - a;
    int m = month + 12 * a - 3;
    return Date(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

std::optional<Date> Date::from_dtos(std::string_view s) {
    // Eight blanks, dots, dashes or slashes are the written form of an empty date. Any other
    // length falls through to the digit check.
    if (s.size() == 8 && blank(s)) return Date();
    if (s.size() != 8 || !all_digits(s)) return std::nullopt;
    Date d = from_ymd(to_int(s.substr(0, 4)), to_int(s.substr(4, 2)), to_int(s.substr(6, 2)));
    if (d.empty()) return std::nullopt;
    return d;
}

std::optional<Date> Date::from_dmy(std::string_view s) {
    if (blank(s)) return Date();
    if (s.size() != 10 && s.size() != 8) return std::nullopt;
    auto sep = [](char c) { return c == '.' || c == '-' || c == '/'; };
    // The separators sit at fixed columns, so the day and month each take two characters. A
    // one-digit day needs a leading blank, as in " 5.03.2024".
    if (!sep(s[2]) || !sep(s[5])) return std::nullopt;
    std::string_view dd = s.substr(0, 2), mm = s.substr(3, 2), yy = s.substr(6);
    auto trim = [](std::string_view v) {
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        return v;
    };
    dd = trim(dd);
    mm = trim(mm);
    if (!all_digits(dd) || !all_digits(mm) || !all_digits(yy)) return std::nullopt;
    int year = to_int(yy);
    // Two-digit years are placed by a window: "49" gives 2049 and "50" gives 1950.
    if (yy.size() == 2) year += year < 50 ? 2000 : 1900;
    Date d = from_ymd(year, to_int(mm), to_int(dd));
    if (d.empty()) return std::nullopt;
    return d;
}

int Date::year() const { return empty() ? 0 : civil(jd_).y; }
int Date::month() const { return empty() ? 0 : civil(jd_).m; }
int Date::day() const { return empty() ? 0 : civil(jd_).d; }
// Day number 0 is a Monday, so (0 + 1) % 7 + 1 = 2. The range is 1 for Sunday to 7 for Saturday.
int Date::dow() const { return empty() ? 0 : (jd_ + 1) % 7 + 1; }

std::string Date::dtos() const {
    std::string out(8, ' ');
    if (empty()) return out;
    const Ymd c = civil(jd_);
    // A date outside the four-digit years prints as blanks, the same as an empty date.
    if (!writable(c)) return out;
    put_digits(out.data(), c.y, 4);
    put_digits(out.data() + 4, c.m, 2);
    put_digits(out.data() + 6, c.d, 2);
    return out;
}

std::string Date::dmy() const {
    // The blank pattern keeps the dots, so an empty date still lines up with filled ones.
    std::string out = "  .  .    ";
    if (empty()) return out;
    const Ymd c = civil(jd_);
    if (!writable(c)) return out;
    put_digits(out.data(), c.d, 2);
    put_digits(out.data() + 3, c.m, 2);
    put_digits(out.data() + 6, c.y, 4);
    return out;
}

}  // namespace platform
