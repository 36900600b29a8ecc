#pragma once
// The logged-in operator as the rest of the program sees it: the session variables copied from
// the operator's record at login, and the one place every decision on rights, profiles and the
// tokens of the extras list is made. Nothing else reads M_PRAWA, M_PRAWA1 or M_PRAWA2 directly.
//
// Rights grant unless denied: a position holding anything but "N" (a blank, a missing position)
// grants, so before the first login and after a logout every right is granted (the menus are not
// reachable meanwhile). Profiles restrict only where a position holds "T".

#include <string>
#include <string_view>

#include "session/operator.h"

namespace sklad {

// Someone is logged in.
bool logged_in();
// Right n: granted unless position n of M_PRAWA is "N" (blank or missing positions grant).
bool PRAWA(int n);
// Profile n: only when position n of M_PRAWA1 is "T".
bool PRAWA1(int n);
// The extras list holds `token` (a substring search, as every token is written in upper case).
bool PRAWA2(std::string_view token);

// The logged-in operator is the supervisor (operator "0").
bool is_supervisor();
// The logged-in operator administers operators: the first position of his rights is the letter
// "T" itself (a blank, which grants everywhere else, does not make an administrator).
bool is_administrator();
// The logged-in operator may change the record of another operator whose rights string is
// `rights`: an administrator, and either the record's owner is no administrator or the logged-in
// operator is the supervisor.
bool may_administer(std::string_view rights);
// The operator's name marks him restricted ("(R)").
bool is_restricted();

// Entry n of a menu is denied by the token "-" + letter + two digits, or the whole menu by
// "-" + letter + "*". Menu letters: M stock, K settlements, D documents, R reports, S special.
bool menu_denied(char menu, int n);
// The token of such a denial as the menus show it after "Brak praw, ": "-D03".
std::string menu_denial_token(char menu, int n);
// "+K*": the settlements menu is open whatever the rights and profiles.
bool settlements_open();
// The settlement list of a contractor group ("O", "D", "P", "F") is denied: "-RO" ... "-RF",
// or all four with "-R*" or "-R?".
bool settlements_denied(char kto);

}  // namespace sklad
