/*
 * Builds the stock menu and the settlements menu as Submenu entries run by run_submenu. Many
 * actions set the global K_KONTRAHENCI before calling their routine: 2 for the supplier order
 * entries, and 1 to 5 for the settlement groups. Which stock entries appear depends on TOJESTKASA
 * and JEST_WALUTA. Settlement entries are enabled from rights fixed at build time, and each action
 * checks right 13 or PRAWA1(5) again when it is chosen.
 */
#include <filesystem>

#include "contractors/contractors.h"
#include "data/access.h"
#include "data/settings_file.h"
#include "operators/operators.h"
#include "operators/rights.h"
#include "platform/text/cp852.h"
#include "session/data.h"
#include "session/program.h"
#include "shell/menu.h"
#include "shell/pending.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

void ASORTYMENT() {
    Submenu m{'M', K_ASORTYMENT, 1, 35, {}};
    // When TOJESTKASA is set, only the cost-card entry is shown, in a smaller frame.
    if (TOJESTKASA) {
        RAMKA(4, 0, 7, 36);
        m.entries = {{6, " Kartoteki kosztow", true, [] { DBU_AS(""); }}};
        run_submenu(m);
        return;
    }
    RAMKA(4, 0, 15, 36, 7, 13);
    // Wraps a routine so that K_KONTRAHENCI is 2 when it runs.
    auto suppliers = [](auto routine) {
        return [routine] {
            K_KONTRAHENCI = 2;
            routine();
        };
    };
    MenuEntry cards{6, " Kartoteki magazynowe", true, [] { DBU_AS(""); }};
    MenuEntry offer{8, " Oferta handlowa", true, OFERTA_HANDLOWA};
    MenuEntry automatic{9, std::string(" Automatyczne wystawianie zamowień"_852), true, suppliers([] { ZAMOW_AS(); })};
    MenuEntry manual{10, std::string(" Reczne wystawianie zamowień"_852), true, [] {
                         // A choice of 1 or 2 becomes K_KONTRAHENCI; 0 leaves without ordering.
                         int who = small_menu(12, 25, {" od odbiorcow ", " do dostawcow "});
                         if (who == 0) return;
                         K_KONTRAHENCI = who;
                         ZAMOW_AS("211");
                     }};
    MenuEntry review{11, std::string(" Przeglad zamowień"_852), true, suppliers(NC_ZAM)};
    MenuEntry ver4{12, " Zamowienia ver. 4", true, suppliers(R_CO_SS)};
    MenuEntry pump{14, " Pompowanie magazynu", true, pump_stock};
    if (JEST_WALUTA == "T") {
        // Currency mode: the rate table comes second and the orders are made without asking for whom.
        m.entries = {cards, {7, " Tabela kursu walut", true, DBU_WW}, offer,
                     {9, automatic.text, true, [] { ZAMOW_AS(); }}, {10, manual.text, true, [] { ZAMOW_AS("211"); }},
                     review, ver4, pump};
    } else {
        // Without JEST_WALUTA "T", row 7 stays empty and the orders go through the wrappers that
        // set K_KONTRAHENCI.
        m.entries = {cards, offer, automatic, manual, review, ver4, pump};
    }
    run_submenu(m);
}

namespace {

// The due-date schedule asks three optional filters, then lists.
void due_dates() {
    ScreenImage under = SAVESCREEN();
    DISPBOX(11, 41, 15, 79, 2);
    SCROLL(12, 42, 14, 78);
    // The three filters start blank, at widths 8, 3 and 1.
    M_KOMU = std::string(8, ' ');
    M_KIER = std::string(3, ' ');
    M_K_E = " ";
    DISPOUTAT(12, 42, "Kod opiekuna:");
    DISPOUTAT(13, 42, "Tel. kier.  :");
    DISPOUTAT(14, 42, "Kraj/Export :");
    __GET(12, 56, "M_KOMU", "@!");
    __GET(13, 56, "M_KIER", "@!");
    __GET(14, 56, "M_K_E", "@!");
    for (int r = 12; r <= 14; ++r) DISPOUTAT(r, 66, "mozna pominac");
    READMODAL();
    RESTSCREEN(under);
    // Esc in the form skips the listing; the screen under the box is restored either way.
    if (LASTKEY() != K_ESC) DBU_TERM();
}

void fk_download() {
    _OKNO_("PROSZE CZEKAC", "...");
    // Two high tones mean success and two low ones mean failure.
    if (ODT_GEST()) {
        TONE(3000, 1);
        TONE(3000, 1);
        _OKNO_("DANE ZOSTAŁY POBRANE"_852, 3.0);
    } else {
        TONE(800, 1);
        TONE(800, 1);
        _OKNO_("MAM PROBLEMY Z POBRANIEM", 3.0);
    }
}

}  // namespace

void KONTRAHENCI() {
    RAMKA(3, 12, 16, 41, 9);
    // Entries are enabled either by rights or by settlements_open() alone. Since guarded still
    // needs right 13 or PRAWA1(5), an entry enabled only by settlements_open answers "brak praw".
    const bool allowed = (!PRAWA1(3) && (PRAWA(13) || PRAWA1(5))) || settlements_open();
    auto guarded = [](std::function<void()> action) {
        return [action] {
            if (!PRAWA(13) && !PRAWA1(5)) {
                _OKNO_("brak praw");
                return;
            }
            action();
        };
    };
    // group(g) stores the group number in K_KONTRAHENCI before DBU_ZO runs.
    auto group = [guarded](int g) {
        return guarded([g] {
            K_KONTRAHENCI = g;
            DBU_ZO();
        });
    };
    const bool fk = J_FF2.find_first_not_of(' ') != std::string::npos;
    Submenu m{'K', K_KONTRAHENCI, 13, 28, {}};
    m.entries = {
        {5, " Rozrachunki z odbiorcami", allowed, group(1)},
        {6, " Rozrachunki z dostawcami", allowed && PRAWA(8), guarded([] {
             if (!PRAWA(8)) return;
             K_KONTRAHENCI = 2;
             DBU_ZO();
         })},
        {7, " Rozrachunki z pracownikami", allowed, group(3)},
        {8, std::string(" Pozostałe rozrachunki"_852), allowed, group(4)},
        {10, " Notes", allowed, group(5)},
        {11, std::string(" Salda naleznosci-zobowiazań"_852), allowed, guarded(RAP_D_W)},
        fk ? MenuEntry{12, " Pobranie danych z F-K", allowed, guarded(fk_download)}
           : MenuEntry{12, std::string(" Terminarz należnosci-zobow."_852), allowed, guarded(due_dates)},
        {13, std::string(" Faktury niezapłacone !!!!! "_852), allowed, guarded([] { FV_NIEZAPLACONE(false); })},
        {15, " Edycja stopek do faktur", allowed, guarded([] {
             std::error_code ec;
             // The stopa folder is created if it is missing; a creation error goes to ec and the
             // browse still runs.
             std::filesystem::create_directories("stopa", ec);
             NORTON("STOPA\\*.txt");
         })},
    };
    run_submenu(m);
}

}  // namespace sklad
