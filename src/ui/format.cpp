/*
 * Implements the fixed-width number, month, period and date helpers. The period functions split a
 * "YY/MM" text into a year (its first two characters) and a month (characters four and five). They
 * share two private helpers: one widens a two-digit year to four digits, the other reads the
 * digits of a text as a number.
 */
#include "ui/format.h"

namespace sklad {

std::string STR2(long long n) {
    // Negative numbers give "00" as well.
    if (n <= 0 || n > 99) return "00";
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

std::string STR3(long long n) {
    // The number is right-aligned in three columns and each blank becomes a zero, so 7 gives "  7"
    // and then "007".
    std::string s = platform::Decimal(n).str(3, 0);
    for (char& c : s)
        if (c == ' ') c = '0';
    return s;
}

std::string CENTRUJ(std::string_view text) {
    // Centres on an 80-column line: a 10-character text gets 35 leading blanks, and a text of 80
    // or more gets none.
    std::size_t pad = text.size() < 80 ? (80 - text.size()) / 2 : 0;
    return std::string(pad, ' ') + std::string(text);
}

std::string MIESIAC(std::string_view mm, std::string_view yy) {
    static const char* const names[] = {"    Styczen", "       Luty", "     Marzec", "   Kwiecien", "        Maj",
                                        "   Czerwiec", "     Lipiec", "   Sierpien", "   Wrzesien", "Pazdziernik",
                                        "   Listopad", "   Grudzien", "  Trzynasty"};
    std::string name = "nieznany   ";
    // Only two digits with a first digit of 0 or 1 are read, so "00" and "14" to "19" keep
    // "nieznany".
    if (mm.size() == 2 && mm[0] >= '0' && mm[0] <= '1' && mm[1] >= '0' && mm[1] <= '9') {
        int m = (mm[0] - '0') * 10 + (mm[1] - '0');
        if (m >= 1 && m <= 13) name = names[m - 1];
    }
    return name + " '" + std::string(yy);
}

namespace {

// Non-digits are skipped rather than ending the number: "1a2" gives 12, and an empty text gives 0.
int number(std::string_view s) {
    int v = 0;
    for (char c : s)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
}

std::string full_year(std::string_view year) {
    // "98" gives "1998" and "24" gives "2024"; a year of any other length is returned unchanged.
    if (year.size() == 2) return (year[0] == '9' ? "19" : "20") + std::string(year);
    return std::string(year);
}

}  // namespace

std::string K_MIES(std::string_view mm, std::string_view year) {
    int m = number(mm);
    int y = number(full_year(year));
    switch (m) {
    case 4: case 6: case 9: case 11:
        return "30";
    case 2:
        // Gregorian rule: 2024 and 2000 give "29", 1900 gives "28". A month that is 0 or
        // unreadable falls to the default "31".
        return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? "29" : "28";
    default:
        return "31";
    }
}

std::string K_MIES_FK(std::string_view period) {
    // "24/02" gives "29.02.2024". A period shorter than five characters gets an empty month, and
    // its last day then comes out as "31".
    std::string_view yy = period.substr(0, 2), mm = period.size() >= 5 ? period.substr(3, 2) : "";
    return K_MIES(mm, yy) + "." + std::string(mm) + "." + full_year(yy);
}

std::string P_MIES(std::string_view period) {
    std::string_view yy = period.substr(0, 2), mm = period.size() >= 5 ? period.substr(3, 2) : "";
    return "01." + std::string(mm) + "." + full_year(yy);
}

std::string DTOC_X(platform::Date d) {
    static const char* const roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    if (d.empty()) return d.dmy();
    std::string dd = d.dmy().substr(0, 2);
    // The day is the first two characters of the dmy text; the month indexes the Roman table.
    return dd + "." + roman[d.month() - 1] + "." + std::to_string(d.year());
}

bool T_N(std::string_view c) { return c == "T" || c == "N"; }
bool SPR(std::string_view c) { return c == "A" || c == "B" || c == "C" || c == "D"; }

}  // namespace sklad
