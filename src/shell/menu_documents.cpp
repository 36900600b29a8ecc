/*
 * Builds and runs the document submenu, whose entries and actions depend on the operator's
 * profiles and rights. The profile flags and right 13 are read once when the entries are built.
 * Each entry has a shown flag and an action, and most actions check their rights again. This
 * matters because run_submenu draws a hidden entry as blanks but still offers it as a prompt. Most
 * actions are wrapped so they do nothing for an operator whose name contains "(R)". Profiles 3 and
 * 5 then hide entries or replace actions. After the choice, NOWE_DD runs when the "dd" table holds
 * records.
 */
#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/workstation.h"
#include "devices/pending.h"
#include "documents/header.h"
#include "documents/kinds_editor.h"
#include "operators/operators.h"
#include "operators/rights.h"
#include "platform/text/cp852.h"
#include "session/program.h"
#include "shell/editors.h"
#include "shell/menu.h"
#include "shell/pending.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace {

// Read when an action runs, not when the menu is built, so it follows the operator who is logged
// in at that moment.
bool restricted() { return M_NAZWISKO.find("(R)") != std::string::npos; }

void first_order_top(std::string_view alias) {
    if (SELECT(alias) == 0) return;
    const SelectedArea area;
    DBSELECTAREA(alias);
    // Order 1 is set only when the table has an index key for it; either way the table goes to its
    // top.
    if (!INDEXKEY(1).empty()) ORDSETFOCUS(1);
    DBGOTOP();
}

void search_menu() {
    // small_menu returns 0 on Esc, which runs neither search.
    int c = small_menu(15, 54, {"1.szukanie kwoty  ", "2.szukanie faktury"});
    if (c == 1) SZUKANIE_KWOTY();
    if (c == 2) SZUKANIE_RD_NRD();
}

// Nobody may stay in the menus logged out: Esc at the list with nobody logged in asks to end.
void change_operator() {
    // The operator list comes back until someone logs in or the end of work is confirmed; K_GLOWNE
    // = 0 makes main_menu stop its loop.
    while (!ZMIANAOPERATORA()) {
        if (OKNO("CZY CHCESZ ZAKONCZYC PRACE ?", "T")) {
            K_GLOWNE = 0;
            break;
        }
    }
    EKRAN_GLOWNY();
    // main_menu restores XYZ after every routine, so storing the redrawn screen here keeps the new
    // operator's main screen.
    XYZ = SAVESCREEN();
}

}  // namespace

void DOWODY() {
    RAMKA(2, 25, 20, 50, 8, 13, 17);
    // These flags are fixed for this opening of the menu.
    const bool p1 = PRAWA1(1), p3 = PRAWA1(3), p5 = PRAWA1(5);
    const bool r13 = PRAWA(13);
    const bool fiscal = M_DRUKARKA.find("COM") != std::string::npos || M_DRUKARKA.find("DF_IP") != std::string::npos;
    const bool rates = FILE_X("WAL.DBF");
    // (R): withheld from an operator whose name carries "(R)".
    auto r = [](std::function<void()> f) {
        return [f] {
            if (!restricted()) f();
        };
    };
    // K_OBROTY is bound by reference, so the entry chosen now is where the menu opens next time.
    Submenu m{'D', K_OBROTY, 26, 24, {}};
    m.entries = {
        {4, " Edycja", r13 && !p3, r([=] {
             // A hidden entry can still be chosen on its blank line, so the action repeats the
             // conditions of its shown flag.
             if (p3 || !r13) return;
             if (DOW_BLOKUJ) {
                 TONE(800, 1);
                 _OKNO_("ZWOLNIJ MIEJSCE NA DYSKU !");
                 return;
             }
             DBU_DOW(0);
         })},
        {5, std::string(" Wyświetlanie i wydruk"_852), (r13 || PRAWA(4)) && !p3, r([=] {
             if (!p3 && (r13 || PRAWA(4))) DBU_DOW(1);
         })},
        {6, "*Poprawa", PRAWA(7) && r13 && !p3, r([=] {
             if (p3 || !r13 || !PRAWA(7)) return;
             // Corrections run only when FIRMA_ST_2("+") succeeds, and FIRMA_ST_2("-") follows
             // them.
             if (!FIRMA_ST_2("+")) return;
             DBU_DOW(2);
             FIRMA_ST_2("-");
         })},
        {7, " Zestawienie dowodow", (!p1 && r13) || PRAWA(4) || TOJESTKASA, r([=] {
             if (p3 || !(r13 || PRAWA(4) || TOJESTKASA)) return;
             // Profile 1 skips the listing, but both tables are still put back on their first
             // order at the top.
             if (!p1) OTB_DOWODY();
             first_order_top("slow");
             first_order_top("dowod");
         })},
        {9, " Parametryzacja dowodow", !p1 && r13 && !p3, r([=] {
             // Unlike its shown flag, the action also needs right 7.
             if (!p3 && r13 && !p1 && PRAWA(7)) DBU_RD();
         })},
        {10, " Parametryzacja systemu", !p1 && r13 && !p3, r([=] {
             if (p3 || !r13) return;
             if (p1) {
                 _OKNO_("Brak praw");
             } else if (M_NR == "0") {
                 int c = small_menu(9, 50, {"1. Parametry uzytkownika   ", "2. Parametry administratora"});
                 if (c == 1) PARAMETRY_PROGRAMU(1);
                 if (c == 2) INST_VELT();
             } else if (PRAWA(7)) {
                 PARAMETRY_PROGRAMU(1);
             } else {
                 _OKNO_("Brak praw");
             }
         })},
        {11, " Parametry odsetek", !p1 && r13 && !p3, r([=] {
             if (!p3 && r13 && !p1) ODS_BROWSE(10, 1, 15, 78);
         })},
        {12, " Zmiana operatora", true, change_operator},
        {14, " Drukarka fisk/Terminal", ((r13 && fiscal) || PRAWA(1)) && !p3, [=] {
             int c = small_menu(13, 44, {" Drukarka fiskalna  ", std::string(" Terminal płatniczy "_852)});
             if (c == 1 && ((r13 && fiscal) || PRAWA(1))) DF_300();
             // The terminal entry checks no rights; it needs only ELAVON.TXT in the working folder
             // or at C:\.
             if (c == 2 && (FILE_X("ELAVON.TXT") || FILE_X("C:\\ELAVON.TXT"))) EFT_MENU();
         }},
        {15, rates ? " Tabela kursu walut" : " Szukanie kwoty", r13 && !p3, [=] {
             if (p3 || !r13) return;
             if (rates)
                 WAL_BROWSER();
             else
                 search_menu();
         }},
        {16, " Szukanie kwoty/faktury", !TOJESTKASA, r([] {
             if (!TOJESTKASA) search_menu();
         })},
        {18, " Generowanie FV do WZ", r13 && !TOJESTKASA, r([] {
             // Generation repeats while OTB_RWZ returns true and the last key was not Esc.
             do {
                 generate_invoices_from_wz();
             } while (OTB_RWZ() && LASTKEY() != K_ESC);
         })},
        {19, " Zestawienie       WZ", !p3 && r13 && !p1, r([=] {
             if (p3 || !r13 || p1) return;
             M_RD = "WZ ";
             if (KOP_DDMMRR(1)) {
                 const SelectedArea area;
                 DBSELECTAREA(66);
                 DBU_RAP(1);
                 DBSELECTAREA(66);
                 DBCLOSEAREA();
             }
             first_order_top("dowod");
         })},
    };
    // These numbers are positions in the list, not screen rows: entries 8 (operator change), 11
    // and 12 stay shown.
    if (p3) {
        for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 13}) m.entries[static_cast<std::size_t>(n - 1)].shown = false;
    }
    if (p3 && p5) {
        for (auto& e : m.entries) e.shown = e.text == " Zmiana operatora";
    }
    // With profile 5, any entry chosen, hidden ones included, runs the operator change.
    if (p5) {
        for (auto& e : m.entries) e.action = change_operator;
    }
    run_submenu(m);
    if (SELECT("dd") != 0) {
        const int area = SELECT();
        DBSELECTAREA("dd");
        const bool lines = LASTREC() > 0;
        DBSELECTAREA(area);
        if (lines) NOWE_DD();
    }
}

}  // namespace sklad
