// Passwords: the operator's own password, the correction password J_BOSS, and the supervisor's
// authorisation of exceptions.
#include "data/settings_file.h"
#include "operators/operators.h"
#include "operators/record.h"
#include "platform/console/picture.h"
#include "platform/text/cp852.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

using namespace operators_detail;

std::string default_repair_password() {
    const std::string now = J_BOSS;
    find_setting("J_BOSS")->reset();
    const std::string fallback = J_BOSS;
    J_BOSS = now;
    return trim(fallback);
}

bool password_matches(std::string_view expected, std::string_view title) {
    if (is_password_hash(expected))
        return password_prompt([&](std::string_view typed) { return password_accepts(expected, typed); }, title);
    const std::string wanted = pad(platform::console::to_upper(expected), 10);
    if (platform::console::to_upper(expected.substr(0, 3)) != "HAS") return HASLO(expected, title).ok;
    // The prompt only reads a password beginning with "HAS" (its callers check those themselves);
    // a supervisor password of that form must still be typed, with the same two attempts.
    if (HASLO("HAS", title).text == wanted) return true;
    TONE(1000, 1);
    return HASLO("HAS", "       ZŁE  HASŁO !"_852).text == wanted;
}

bool supervisor_consent(std::string_view title) {
    if (L_BOSS0 == M_BOSS0) return true;
    if (!password_matches(M_BOSS0, title)) return false;
    L_BOSS0 = M_BOSS0;
    return true;
}

namespace {

// The new password typed twice at the list's row, its hash stored in the current record. True
// when it was stored.
bool set_password(BrowseList& list) {
    const int row = list_row(list);
    const std::string stored = record_password();
    const std::string typed = read_password(row, 41);
    if (LASTKEY() == K_ESC) {
        _OKNO_("Nie zmieniam hasła"_852);
        return false;
    }
    if (trim(stored).empty() ? trim(typed).empty() : password_accepts(stored, typed)) {
        _OKNO_("Baw sie czyms innym");
        return false;
    }
    _OKNO_("Powtorz jeszcze raz");
    const std::string again = read_password(row, 41);
    const std::string kept = LASTKEY() != K_ESC && again == typed ? stored_password_of(typed) : "";
    // Stored first, reported after: a change the lock refused is not announced as made.
    if (!kept.empty() && save_fields({{"HASLO", Value(kept)}}, 20)) {
        _OKNO_("Hasło zostało zmienione"_852);
        return true;
    }
    _OKNO_("Nie zmieniam hasła"_852);
    return false;
}

}  // namespace

void renew_password(BrowseList& list) {
    _OKNO_("Ustal nowe hasło"_852, 2.0);
    if (!set_password(list)) _OKNO_("Hasło zmienisz przy następnym wejściu"_852, 2.0);
}

bool ZMIANAHASLA(BrowseList& list) {
    ton(1800);
    set_password(list);
    const bool close_after = !is_administrator() && !trim(record_password()).empty();
    take_supervisor_password();
    return close_after;
}

bool ZMIANABOSSA() {
    read_settings_file(PrinterModel::FromFile);
    J_BOSS = pad(J_BOSS, 10);
    DISPOUTAT(20, 0, pad(std::string("      Hasło poprawy np. "_852) + default_repair_password(), 80));
    const std::string typed = trim(GET_HHHHH(20, 29));
    // An empty entry keeps the password: falling back to the default would hand corrections to
    // anyone who knows the default every installation starts with.
    if (LASTKEY() == K_ESC || typed.empty()) {
        _OKNO_("Nie zmieniam hasła"_852);
        return true;
    }
    J_BOSS = typed;
    write_settings_file({"J_BOSS"});
    return true;
}

}  // namespace sklad
