/*
 * Draws the main screen and runs the main menu loop and the protocol that each submenu follows. On
 * each pass, main_menu builds the entries the operator's profiles allow, lets one be chosen, runs
 * its routine, then restores the screen saved in XYZ. Submenus talk back through shared state. POM
 * marks a Left/Right jump, K_GLOWNE holds the main entry chosen and LK_OPCJA holds a submenu's
 * position before the choice. Keys are also pushed into the keyboard buffer: the Enter queued
 * after a submenu makes the next __MENUTO of the main loop choose the same entry at once.
 */
#include <algorithm>

#include "data/catalogue.h"
#include "data/engine.h"
#include "data/vat.h"
#include "operators/operators.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "screens/help.h"
#include "session/program.h"
#include "shell/menu.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"

namespace sklad {

using platform::text::trim;

namespace {

// Pads with spaces or truncates to exactly `width` characters, so that each highlight bar is the
// same width.
std::string padded(std::string_view text, int width) {
    std::string s(text);
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

// The computer of the main screen: monitor, then keyboard, in the lower left corner.
void draw_computer() {
    const std::string c = "W+/N";
    DISPBOX(14, 3, 20, 26, 2, c);
    SCROLL(15, 4, 19, 25);
    DISPOUTAT(21, 4, std::string(22, static_cast<char>(220)), c);  // lower half blocks: the keyboard's top
    DISPOUTAT(22, 4, std::string(22, static_cast<char>(219)), c);
}

// Reads the current record of "firma". When the second name line is not empty, 32 blanks are
// returned, so the bottom bar stays empty instead of showing a cut name.
std::string firm_name() {
    if (SELECT("firma") == 0) return "";
    const SelectedArea area;
    DBSELECTAREA("firma");
    std::string name = trim(field_text("nodb"));
    bool second_line = FIELDPOS("nodb1") > 0 && !trim(field_text("nodb1")).empty();
    return second_line ? std::string(32, ' ') : name;
}

// bmr needs at least 5 characters: month at positions 0-1, a two-digit year at 3-4. A year "98"
// becomes 1998, while "24" becomes 2024.
std::string period_label() {
    std::string bmr;
    if (SELECT("firma") != 0) bmr = field_text("firma->bmr");
    if (bmr.size() < 5) return "";
    std::string yy = bmr.substr(3, 2);
    std::string label = trim(MIESIAC(bmr.substr(0, 2), (yy[0] == '9' ? "19" : "20") + yy));
    if (!HH_ARC.empty()) label += " arc";
    return label;
}

}  // namespace

void EKRAN_GLOWNY() {
    const std::string background = TOJESTKASA ? "GR/N+" : "B/N+";
    DISPBEGIN();
    CLS();
    for (int r = 0; r <= 23; ++r) DISPOUTAT(r, 0, std::string(80, static_cast<char>(219)), background);
    draw_computer();
    std::string name = firm_name();
    if (name.size() > 32) name.resize(32);
    DISPOUTAT(23, 0, std::string(32, ' '), "N/W");
    // Centres the name in the 32-column bar: a 20-character name starts at column 6.
    DISPOUTAT(23, std::max(0, (32 - static_cast<int>(name.size())) / 2), name, "N/W");
    std::string label = period_label();
    if (label.size() > 18) label.resize(18);
    // Centres the label within 18 columns from column 5: an 8-character label starts at column 10.
    DISPOUTAT(18, 5 + (18 - static_cast<int>(label.size())) / 2, label, "W+/N");
    std::string keys = "F1-Pomoc    ";
    keys += std::string{24, 25, 26, 27};
    keys += "-Wybor    Enter-Zatwierdzenie     Alt_K-Kalkulator    Esc-Koniec";
    DISPOUTAT(24, 0, keys, "W+/N");
    // These overwrite the descriptions in W/N, leaving only the key names of the line above in
    // bright W+.
    DISPOUTAT(24, 2, "-Pomoc", "W/N");
    DISPOUTAT(24, 16, "-Wybór"_852, "W/N");
    DISPOUTAT(24, 31, "-Zatwierdzenie", "W/N");
    DISPOUTAT(24, 55, "-Kalkulator", "W/N");
    DISPOUTAT(24, 73, "-Koniec", "W/N");
    DISPEND();
}

namespace {

struct MainEntry {
    int row, col, width;
    std::string text;
    void (*routine)();
};

// The entries the operator's profile shows, in menu order, with the routine each runs.
std::vector<MainEntry> main_entries() {
    const MainEntry all[5] = {
        {4, 1, 35, TOJESTKASA ? " MAGAZYN KOSZTOW" : " MAGAZYN", ASORTYMENT},
        {3, 13, 28, " ROZRACHUNKI", KONTRAHENCI},
        {2, 26, 24, " DOWODY", DOWODY},
        {1, 34, 42, " RAPORTY", RAPORTY},
        {0, 43, 37, " FUNKCJE SPECJALNE", SPECJALNE},
    };
    std::vector<MainEntry> shown;
    // Profile 1 sees only DOWODY, profile 2 only MAGAZYN, profile 5 DOWODY and RAPORTY; any other
    // operator sees all five.
    if (PRAWA1(1))
        shown = {all[2]};
    else if (PRAWA1(2))
        shown = {all[0]};
    else if (PRAWA1(5))
        shown = {all[2], all[3]};
    else
        shown.assign(all, all + 5);
    // The routine each shown entry runs, decided by profiles 5, 6, 1, 2 in this order.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Under profile 5, the first entry runs DOWODY and the second runs RAPORTY.
        if (PRAWA1(5)) {
            shown[i].routine = i == 0 ? DOWODY : RAPORTY;
        } else if (PRAWA1(6)) {
            // Profile 6 keeps all five entries but sends ROZRACHUNKI to ASORTYMENT and RAPORTY and
            // FUNKCJE SPECJALNE to DOWODY.
            if (shown[i].routine == KONTRAHENCI) shown[i].routine = ASORTYMENT;
            if (shown[i].routine == RAPORTY || shown[i].routine == SPECJALNE) shown[i].routine = DOWODY;
        } else if (PRAWA1(1)) {
            shown[i].routine = DOWODY;
        } else if (PRAWA1(2)) {
            shown[i].routine = ASORTYMENT;
        }
    }
    return shown;
}

}  // namespace

void main_menu() {
    // Session values are reset before every pass, so no routine inherits what the previous one
    // left.
    while (K_GLOWNE != 0) {
        KLUCZ = 0;
        VAT_DOMYSLNY(0);
        M_PODATEK0 = "  ";
        POMOC = 0;
        DISPOUTAT(0, 72, TIME());
        std::vector<MainEntry> entries = main_entries();
        SETCOLOR(ISCOLOR() ? (TOJESTKASA ? "W/N,W+/GR" : "W/N,W+/B") : "");
        for (const auto& e : entries) __ATPROMPT(e.row, e.col, padded(e.text, e.width));
        // The last choice is the starting entry, clamped because the list can be shorter than on
        // an earlier pass; an Enter queued by a submenu picks it at once.
        K_GLOWNE = __MENUTO(std::min<int>(K_GLOWNE, static_cast<int>(entries.size())));
        SETCOLOR("");
        if (K_GLOWNE == 0) break;
        // Before each routine the "as" table is put on order 1, when that order has a key, and
        // moved to its top.
        if (SELECT("as") != 0) {
            DBSELECTAREA("as");
            if (INDEXORD() != 1 && INDEXKEY(1) != "") ORDSETFOCUS(1);
            DBGOTOP();
        }
        // __MENUTO numbers its prompts from 1.
        entries[static_cast<std::size_t>(K_GLOWNE - 1)].routine();
        if (SELECT("dd") != 0) {
            const int area = SELECT();
            DBSELECTAREA("dd");
            bool has_lines = LASTREC() > 0;
            DBSELECTAREA(area);
            if (has_lines) NOWE_DD();
        }
        RESTSCREEN(XYZ);
    }
}

void _LEWA() {
    // The first Enter ends the submenu's menu with POM set, so nothing runs. In the main menu, Up
    // moves to the previous entry, and the second Enter opens it.
    __KEYBOARD({K_ENTER, K_UP, K_ENTER});
    POM = 1;
}

void _PRAWA() {
    __KEYBOARD({K_ENTER, K_DOWN, K_ENTER});
    POM = 1;
}

bool entry_denied(char letter, int entry) { return menu_denied(letter, entry); }

int small_menu(int row, int col, const std::vector<std::string>& prompts) {
    ScreenImage under = SAVESCREEN();
    for (std::size_t i = 0; i < prompts.size(); ++i) __ATPROMPT(row + static_cast<int>(i), col, prompts[i]);
    int choice = __MENUTO(1);
    RESTSCREEN(under);
    return choice;
}

void run_submenu(Submenu& menu) {
    if (ISCOLOR()) SETCOLOR(TOJESTKASA ? "W/N,W+/GR" : "W/N,W+/B");
    // LK_OPCJA keeps the position before this choice, so a denied choice leaves it unchanged.
    LK_OPCJA = menu.position;
    for (const auto& e : menu.entries)
        __ATPROMPT(e.row, menu.col, e.shown ? padded(e.text, menu.width) : std::string(static_cast<std::size_t>(menu.width), ' '));
    // The handlers in force before are kept and put back once the choice is made.
    HotKeyRoutine left = SETKEY(K_LEFT, _LEWA), right = SETKEY(K_RIGHT, _PRAWA);
    POMOC = 999;
    int n = __MENUTO(menu.position);
    POMOC = 0;
    SETKEY(K_LEFT, left);
    SETKEY(K_RIGHT, right);
    DISPOUTAT(0, 72, std::string(8, ' '));
    SETCOLOR("");

    // A jump to the neighbouring submenu only closes this one: the keys for it are waiting.
    if (POM == 0 && n > 0 && entry_denied(menu.letter, n)) {
        std::string msg = "Brak praw, " + menu_denial_token(menu.letter, n);
        _OKNO_(msg);
        _OKNO_(msg);
        menu.position = LK_OPCJA;
        __KEYBOARD({K_ENTER});
        return;
    }
    if (n > 0 && POM == 0) {
        menu.position = n;
        const auto& e = menu.entries[static_cast<std::size_t>(n - 1)];
        if (e.action) e.action();
        CLEAR_GETS();
        // The queued Enter makes the main loop reopen this submenu on the same entry.
        __KEYBOARD({K_ENTER});
    } else if (n == 0 && POM == 0) {
        // When the end of work is not confirmed, the submenu reopens on its first entry.
        if (OKNO(menu.esc_question, "T")) {
            K_GLOWNE = 0;
        } else {
            menu.position = 1;
            __KEYBOARD({K_ENTER});
        }
    }
    // POM is cleared here, so a jump affects only the submenu that received it.
    POM = 0;
}

}  // namespace sklad
