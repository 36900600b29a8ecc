/*
 * Answers every rights question from the session strings. A position of M_PRAWA grants unless it
 * holds 'N', a position of M_PRAWA1 counts only when it holds 'T', and a token is a substring
 * search in M_PRAWA2. Menu and settlement denials build such tokens and look them up.
 */
#include "operators/rights.h"

#include "ui/format.h"

namespace sklad {

bool logged_in() { return !M_NR.empty() && M_NR != " "; }

bool PRAWA(int n) {
    // An n of zero or less, or past the end of the string, grants, so the empty string before
    // login grants everything.
    if (n < 1 || static_cast<std::size_t>(n) > M_PRAWA.size()) return true;
    return M_PRAWA[static_cast<std::size_t>(n) - 1] != 'N';
}

bool PRAWA1(int n) {
    if (n < 1 || static_cast<std::size_t>(n) > M_PRAWA1.size()) return false;
    return M_PRAWA1[static_cast<std::size_t>(n) - 1] == 'T';
}

bool PRAWA2(std::string_view token) { return !token.empty() && M_PRAWA2.find(token) != std::string::npos; }

bool is_supervisor() { return M_NR == "0"; }

bool is_administrator() { return logged_in() && !M_PRAWA.empty() && M_PRAWA.front() == 'T'; }

bool may_administer(std::string_view rights) {
    return is_administrator() && (rights.empty() || rights.front() != 'T' || is_supervisor());
}

bool is_restricted() { return M_NAZWISKO.find("(R)") != std::string::npos; }

std::string menu_denial_token(char menu, int n) { return std::string("-") + menu + STR2(n); }

bool menu_denied(char menu, int n) {
    // An n of zero or less is never denied; for 'D' and 3 it looks for "-D03", then for "-D*".
    return n > 0 && (PRAWA2(menu_denial_token(menu, n)) || PRAWA2(std::string("-") + menu + "*"));
}

bool settlements_open() { return PRAWA2("+K*"); }

bool settlements_denied(char kto) {
    return PRAWA2(std::string("-R") + kto) || PRAWA2("-R*") || PRAWA2("-R?");
}

}  // namespace sklad
