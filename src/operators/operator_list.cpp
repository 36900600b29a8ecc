// The operator list: a browse list over prawa where operators log in and out and administrators
// keep names, rights, profiles and passwords.
#include "data/access.h"
#include "data/engine.h"
#include "data/workstation.h"
#include "operators/operators.h"
#include "operators/record.h"
#include "platform/text/cp852.h"
#include "screens/colours.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

using namespace operators_detail;

namespace {

std::string operators_frame_colour() {
    if (TOJESTKASA) return "+W/GR,W/GR";
    if (FILE_X("SMALL.TXT")) return "+W/G";
    if (FILE_X("OPAK.XXX")) return "+W/RG";
    return "GR+/N,W/GR";
}

// Each cell carries one character past its column's width, which is never shown: "*" on the
// logged-in operator's row, so that the whole row takes its own colour.
std::string current_mark() { return logged_in() && field_text("NR") == M_NR ? "*" : " "; }

std::pair<int, int> row_colour(const Value& v) {
    const auto* text = std::get_if<std::string>(&v);
    return text != nullptr && !text->empty() && text->back() == '*' ? std::pair{3, 3} : std::pair{1, 1};
}

BrowseColumn text_column(std::string heading, int width, std::function<std::string()> text) {
    BrowseColumn c(std::move(heading), [text = std::move(text), width] {
        return Value(pad(text(), static_cast<std::size_t>(width)) + current_mark());
    });
    c.width = width;
    c.colour_block = row_colour;
    return c;
}

BrowseList make_operator_list() {
    BrowseList l = make_browse_list(7, 1, 18, 52, false);
    Browse& b = *l.browse;
    b.set_colour_spec(std::string(COLOUR_OPERATORS));
    b.set_head_sep(std::string("─"_852));
    // Number at column 3, name at column 8, the password column from 39: the editors write there.
    b.add_column(text_column("Nr", 6, [] { return "  " + field_text("NR"); }));
    const bool accounts = FILE_X("KP1_KW1.TXT") && FIELDPOS("KOMU") > 0;
    b.add_column(text_column("Nazwisko imie", 30, [accounts] {
        return accounts ? pad(field_text("NAZWISKO"), 21) + "|" + field_text("KOMU") : field_text("NAZWISKO");
    }));
    b.add_column(text_column(std::string("Hasło"_852), 10, [] { return std::string(9, ' ') + pad(prawa_field("SLUPEK"), 1); }));
    l.lit = {4, 4};
    l.unlit = {2, 2};
    l.frame_colour = operators_frame_colour();
    return l;
}

// Rows 20 and 21: the keys that work on the current record.
void key_help() {
    std::string row20 = " Enter-Zalogowanie    ";
    if (logged_in()) row20 += "F10-Wylogowanie";
    row20 += "    Esc-Wyjscie  ";
    std::string row21;
    if (!EOF()) {
        if (may_administer(prawa_field("PRAWA"))) {
            row21 += " F4-Edycja nazwiska";
            if (!trim(field_text("NAZWISKO")).empty()) row21 += "   Alt_F4-Prawa   ";
        }
        if (logged_in() && field_text("NR") == M_NR) row21 += "F6-Zmiana hasła  "_852;
    }
    DISPOUTAT(20, 0, pad(row20, 80));
    DISPOUTAT(21, 0, pad(row21, 80));
}

// Alt+F1: the firm record's workstation slots, position digits over their occupants.
void show_workstations() {
    const int firma = SELECT("firma");
    if (firma == 0) return;
    const int was = SELECT();
    DBSELECTAREA(firma);
    DBGOTOP();
    const std::string st = EOF() ? std::string() : prawa_field("ST");
    DBSELECTAREA(was);
    std::string digits, who;
    for (std::size_t i = 0; i < st.size() && i < 80; ++i) {
        digits += static_cast<char>('0' + (i + 1) % 10);
        who += st[i] == '0' || st[i] == ' ' ? ' ' : st[i] == ST_SZEF ? '0' : st[i];
    }
    const ScreenImage rows = SAVESCREEN(22, 0, 23, 79);
    DISPOUTAT(22, 0, pad(digits, 80));
    DISPOUTAT(23, 0, pad(who, 80));
    INKEY(15);
    RESTSCREEN(22, 0, 23, 79, rows);
}

// On leaving with somebody logged in: what the editors may have changed on his own record.
void load_logged_in() {
    if (!__DBLOCATE([] { return field_text("NR") == M_NR; })) return;
    if (FIELDPOS("DRUKARKA") > 0) M_DRUKARKA = field_text("DRUKARKA");
    ARC_MAGAZYN = prawa_field("MAGAZYN");
    ARC_KOMU = prawa_field("KOMU");
    ARC_RD = FIELDPOS("RD") > 0 ? field_text("RD") : std::string(3, ' ');
    if (!trim(prawa_field("SMTP")).empty()) M_SMTP = trim(prawa_field("SMTP"));
    M_PRAWA2 = FIELDPOS("PRAWA2") > 0 ? trim(field_text("PRAWA2")) : std::string(30, ' ');
}

std::string scale_stations() {
    std::string nr;
    for (DBGOTOP(); !EOF(); DBSKIP())
        if (prawa_field("NAZWISKO").find("WAGA") != std::string::npos || prawa_field("DRUKARKA").find("WAGA") != std::string::npos)
            nr += field_text("NR");
    return nr;
}

// A default kind the document-kind table does not know is dropped.
void check_document_kinds() {
    const int slow = SELECT("slow");
    if (slow == 0 || trim(ARC_RD).empty()) return;
    const SelectedArea was;
    DBSELECTAREA(slow);
    const long at = RECNO();
    const int order = ORDSETFOCUS(1);
    if (!DBSEEK(Value(ARC_RD))) ARC_RD = std::string(3, ' ');
    ORDSETFOCUS(order);
    DBGOTO(at);
}

// The list's own keys on the current record.
int list_key(BrowseList& l, int key) {
    const bool rekord = !EOF();
    const bool may_edit = rekord && may_administer(prawa_field("PRAWA"));
    const bool own_record = rekord && logged_in() && field_text("NR") == M_NR;
    const bool named = rekord && !trim(field_text("NAZWISKO")).empty();
    const ScreenImage screen = SAVESCREEN();
    auto after_key = [&](int answer) {
        RESTSCREEN(screen);
        return answer;
    };
    // Alt+F4 and Ctrl+F4: the editor for an administrator, display only on an administrator's own
    // record, the supervisor's own rights are all there are.
    auto run_editor = [&](bool (*ed)(BrowseList&, bool)) {
        if (may_edit && named) {
            ed(l, false);
        } else if (own_record && is_administrator() && !is_supervisor()) {
            ed(l, true);
        } else if (is_supervisor()) {
            ton(1800);
            _OKNO_("Jestes szefem - masz wszelkie prawa");
        }
        return after_key(BL_REFRESH);
    };
    switch (key) {
        case K_ENTER: return ZALOGOWANIE(l) ? BL_LEAVE : after_key(BL_REFRESH);
        case K_F10: WYLOGOWAC(); return after_key(BL_REFRESH);
        case K_F4:
            if (may_edit) EDNAZWISKA(l);
            return after_key(BL_REFRESH);
        case K_ALT_F4: return run_editor(EDPRAW);
        case K_CTRL_F4: return FIELDPOS("PRAWA1") > 0 ? run_editor(EDPRAW1) : BL_CONT;
        case K_F5:
            if (is_administrator()) add_operator(l);
            return after_key(BL_REFRESH);
        case K_F3:
            // The workstation profile decides printers and fiscal devices: administrators only.
            if (FIELDPOS("DRUKARKA") > 0 && (may_edit || (own_record && is_administrator()))) USTAL_DRUKARKE();
            return after_key(BL_REFRESH);
        case K_SH_F4:
            if (is_supervisor() && rekord) USTAW_PRAWA2();
            return after_key(BL_REFRESH);
        case K_F6:
            if (own_record && ZMIANAHASLA(l)) return BL_LEAVE;
            return after_key(BL_REFRESH);
        case K_SPACE:
            if (is_supervisor() && rekord && FIELDPOS("SLUPEK") > 0)
                save_fields({{"SLUPEK", Value(std::string(field_text("SLUPEK") == "S" ? " " : "S"))}}, 10);
            return BL_REFRESH;
        case K_ALT_F6:
            if (is_supervisor() && rekord && field_text("NR") == "0") ZMIANABOSSA();
            return after_key(BL_REFRESH);
        case K_ALT_F1: show_workstations(); return BL_CONT;
        default: return BL_UNKNOWN;
    }
}

}  // namespace

bool TB_PRAWA() {
    const int was = SELECT();
    if (create_prawa()) {
        _OKNO_("Utworzono zbior operatorow prawa.dbf", 5.0);
        _OKNO_("Szef 0 bez hasła: Enter, F6 - nowe hasło"_852, 5.0);
    }
    DBSELECTAREA(OBSZAR_PRAWA);
    if (!NET_USE("prawa", "prawa", false, 20)) {
        _OKNO_("Plik prawa niedostepny", 2.0);
        DBSELECTAREA(was);
        return false;
    }
    take_supervisor_password();
    if (prawa_needs_rebuild(DBSTRUCT()) && !rebuild_prawa()) {
        DBSELECTAREA(was);
        return false;
    }
    DBGOTOP();
    const ScreenImage screen = SAVESCREEN();
    BrowseList l = make_operator_list();
    l.shown = key_help;
    l.keys = [&l](int key) { return list_key(l, key); };
    browse_loop(l);
    RESTSCREEN(screen);

    DBSELECTAREA(OBSZAR_PRAWA);
    if (logged_in()) load_logged_in();
    GDZIE_WAGA = scale_stations();
    DBCLOSEAREA();
    if (logged_in()) check_document_kinds();
    DBSELECTAREA(was);
    return true;
}

}  // namespace sklad
