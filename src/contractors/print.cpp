// Printouts of the contractor screen: the contractor list (Druk_Zo, F9 and after a filter), the
// envelope (Alt-F9) and the key list (F1). Each is a print procedure run into the workstation's
// spool file and opened in the preview.
#include <initializer_list>
#include <vector>

#include "contractors/contractors.h"
#include "contractors/internal.h"
#include "data/engine.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "printing/druk.h"
#include "printing/kody.h"
#include "printing/wydruk.h"
#include "ui/console.h"
#include "ui/format.h"
#include "ui/lists.h"

namespace sklad {

namespace {

// Pads with blanks or cuts to exactly n characters, so every column keeps its width whatever the
// field holds: "AB" with n 4 gives "AB  ", "ABCDEF" gives "ABCD".
std::string cut(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}
// A field the selected table lacks reads as empty, so the same printouts run over class tables
// that have different fields.
std::string text_of(const char* f) { return FIELDPOS(f) > 0 ? field_text(f) : std::string(); }
std::string trimmed(const char* f) { return platform::text::trim(text_of(f)); }

// The contractor list of the selected class table, in its order and under its filter; the pointer
// comes back to where it was.
void druk_zo(std::vector<Value>&) {
    // The record number is kept because the loop below walks the table to its end.
    const long before = RECNO();
    QOUT(font_heading() + "KATALOG KONTRAHENTOW" + font_normal());
    QOUT(platform::text::trim(current_class().title));
    const std::string head = "  LP|KOD     |" + cut("NAZWA", 50) + "|KOD p.|MIEJSCOWOSC         |ULICA                    ";
    QOUT(head);
    QOUT(std::string(head.size(), '-'));
    long lp = 0;
    // Rows whose code and name are both blank are skipped before the counter moves, so LP numbers
    // only the printed rows.
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        if (trimmed("ODB").empty() && trimmed("NODB").empty()) continue;
        std::string n = std::to_string(++lp);
        // LP is right-aligned in four characters: "12" gets two leading blanks. A number longer
        // than four digits is printed whole and widens that row.
        QOUT(std::string(4 - std::min<std::size_t>(4, n.size()), ' ') + n + "|" + cut(text_of("ODB"), 8) + "|" +
             cut(text_of("NODB"), 50) + "|" + cut(text_of("KODB"), 6) + "|" + cut(text_of("MODB"), 20) + "|" +
             cut(text_of("UODB"), 25));
    }
    end_print();
    // Runs after end_print, so the browse finds the pointer where it was before the printout.
    DBGOTO(before);
}

// The envelope: the firm as sender in the corner, the contractor (1) or its delivery place (2) as
// the addressee.
void envelope_print(std::vector<Value>& args) {
    // Only a numeric first argument equal to 2 selects the delivery place; a missing or different
    // argument addresses the contractor itself.
    const bool delivery = !args.empty() && std::holds_alternative<Decimal>(args[0]) && std::get<Decimal>(args[0]) == Decimal(2);
    std::vector<std::string> sender;
    // The sender comes from the first record of FIRMA. SelectedArea restores the contractor's area
    // when this block ends, so the addressee lines below read the contractor record. Without FIRMA
    // the sender block is empty.
    if (const int firm = SELECT("FIRMA"); firm != 0) {
        SelectedArea back;
        DBSELECTAREA(firm);
        DBGOTOP();
        for (const char* f : {"NODB", "NODB1", "UODB"})
            if (!trimmed(f).empty()) sender.push_back(trimmed(f));
        // The postcode and town line is added even when both are blank, and then prints as an
        // empty line.
        sender.push_back(platform::text::trim(trimmed("KODB") + " " + trimmed("MODB")));
    }
    std::vector<std::string> to;
    for (const char* f : {"NODB", "NODB1", "NODB2"})
        if (!trimmed(f).empty()) to.push_back(trimmed(f));
    if (delivery) {
        for (const char* f : {"MIEJSCE", "MIEJSCE2"})
            if (!trimmed(f).empty()) to.push_back(trimmed(f));
    } else {
        if (!trimmed("UODB").empty()) to.push_back(trimmed("UODB"));
        to.push_back(platform::text::trim(trimmed("KODB") + " " + trimmed("MODB")));
    }
    QOUT(font_normal());
    for (const std::string& line : sender) QOUT(line);
    // Blank lines fill the sender block to ten lines, so the addressee always starts on the same
    // line: with three sender lines, seven blanks follow.
    for (std::size_t i = sender.size(); i < 10; ++i) QOUT();
    // The 40-blank indent puts the addressee in the right half of the envelope.
    for (const std::string& line : to) QOUT(std::string(40, ' ') + line);
    end_print();
}

void keys_print(std::vector<Value>&) {
    // settlements marks the keys that work on settlements; those lines are left out for the notes
    // class.
    struct Line {
        std::string_view text;
        bool settlements;  // not for notes
    };
    static const Line kLines[] = {
        {"F2       - faktury nierozliczone kontrahenta", true},
        {"Shift_F2 - szukanie faktury nierozliczonej", true},
        {"Ctrl_F2  - druk operacji nierozliczonych z walutami", true},
        {"Alt_F2   - potwierdzenie salda", true},
        {"F3       - ewidencja KP, KW, PP", true},
        {"F4       - edycja kontrahenta", false},
        {"F5       - dopisanie kontrahenta", false},
        {"Alt_F5   - dopisanie kontrahenta wg wzoru biezacego", false},
        {"F6       - filtr i druk wybranych kontrahentow", false},
        {"F7       - szukanie", false},
        {"Alt_F7   - NIP: szukanie, powtorzenia, poprawnosc, rejestr VAT", false},
        {"F8       - kasowanie kontrahenta", false},
        {"Alt_F8   - kasowanie parowan kontrahenta w biezacym okresie", true},
        {"F9       - druk katalogu kontrahentow", false},
        {"Alt_F9   - koperta", false},
        {"F10      - druk operacji nierozliczonych", true},
        {"F11      - analizy naleznosci przeterminowanych (niedostepne w tej wersji)", true},
        {"Ctrl_F9  - katalog kontrahentow w drugim ukladzie (niedostepne w tej wersji)", false},
        {"Ctrl_Tab - miejsce dostawy albo e_mail w ostatnim wierszu", false},
        {"Alt_K    - kalkulator", false},
        {"Alt_P    - zamiana polskich liter nazw na kod 852", false},
        {"Esc      - wyjscie", false},
    };
    // The notes class has no settlements, so its key list leaves out every line flagged
    // settlements.
    const bool notes = current_class().kto == 'N';
    QOUT("KARTOTEKI KONTRAHENTOW");
    QOUT(std::string(80, '-'));
    for (const Line& l : kLines)
        if (!(notes && l.settlements)) QOUT(l.text);
    QOUT(std::string(80, '='));
}

}  // namespace

// Prints through the Druk_Zo procedure registered below; DE_REFRESH makes the browse redraw after
// the preview.
int ZO_WYDRUK() {
    VIEW_DRUK("Druk_Zo", spool_file());
    return DE_REFRESH;
}

int envelope() {
    // With the pointer past the end there is no contractor to address, and the screen is left as
    // it is.
    if (EOF()) return DE_CONT;
    int which = 1;
    // The choice is offered only when a delivery place is filled in; otherwise the contractor's
    // own address is used. A menu answer of 0 cancels.
    if (!trimmed("MIEJSCE").empty() || !trimmed("MIEJSCE2").empty()) {
        DISPBOX(15, 30, 18, 52, 2);
        __ATPROMPT(16, 31, "1. Koperta nadawcy ");
        __ATPROMPT(17, 31, "2. Koperta odbiorcy");
        which = __MENUTO(1);
        if (which == 0) return DE_REFRESH;
    }
    // The choice travels as a Decimal argument and reaches envelope_print as args[0].
    VIEW_DRUK("ZO_KOPERTA", spool_file(), {Value(Decimal(which))});
    return DE_REFRESH;
}

void contractor_keys_help() { VIEW_DRUK("ZO_KLAWISZE", spool_file()); }

// VIEW_DRUK finds procedures by these names, so this must run before any of the printouts is asked
// for; it also registers the settlement printouts.
void register_contractor_printouts() {
    register_print_procedure("Druk_Zo", druk_zo);
    register_print_procedure("ZO_KOPERTA", envelope_print);
    register_print_procedure("ZO_KLAWISZE", keys_print);
    register_settlement_printouts();
}

}  // namespace sklad
