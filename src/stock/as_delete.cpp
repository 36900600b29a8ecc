// F8, Ctrl-F8 / "*" on the stock cards, and the working copies the period close deletes.
#include <filesystem>
#include <set>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/period.h"
#include "operators/operators.h"
#include "printing/podglad.h"
#include "printing/wydruk.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/screens.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/drives.h"
#include "ui/format.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad {

using namespace stock;
using platform::Date;
using platform::Decimal;

namespace stock {

// Both are defined with the card editing routines: end_filter drops the operator's own filter, and
// busy reports a card locked by another workstation.
void end_filter();
void busy();

namespace {

// A line of this workstation's entry table holds the card (an open document).
bool held_by_entry() {
    // SELECT gives 0 when no area is open under the alias DD, so a workstation without an entry
    // table never holds a card.
    const int dd = SELECT("DD");
    if (dd == 0) return false;
    // The key is read in the card's area before switching, as stored text with its padding, so a
    // line matches only when its MAG and INDEKS equal the card's exactly.
    const std::string key = field_text("MAG") + field_text("INDEKS");
    // The guard is what brings back the card's area on exit; nothing below selects that area
    // again.
    SelectedArea keep;
    DBSELECTAREA(dd);
    const long here = RECNO();
    bool held = false;
    // Any line of the entry table whose MAG and INDEKS equal the card's key marks the card held.
    DBEVAL([&] { held = true; }, [&] { return field_text("MAG") + field_text("INDEKS") == key; }, {}, 0, 0, false);
    // The scan moves the entry table's pointer, so it is put back on the line it was on.
    DBGOTO(here);
    return held;
}

// Whether F8 may delete the current card: a card in use only in a blank or "0" warehouse; a
// reserved card or one an open document holds never.
bool deletable() {
    const std::string mag = field_text("MAG");
    // Stock or period quantities block deletion only outside a blank or "0" warehouse. For
    // example, MAG "A" with ILOSC 5 is refused, while MAG " " with ILOSC 5 goes on to the
    // reservation and entry checks.
    if (card_in_use() && mag != " " && mag != "0") return false;
    return !card_reserved() && !held_by_entry();
}

}  // namespace

int delete_card() {
    // Dropping the operator's filter first means that the deletion and the pointer moves below
    // work on the table under its default filter.
    end_filter();
    // An empty list, or a pointer past the last card, has nothing to delete.
    if (EOF()) return DE_REFRESH;
    const std::string mag = field_text("MAG");
    // Anyone may delete a card in a blank warehouse; a card in any other warehouse needs an
    // operator who works on it.
    if (mag != " " && !own_warehouse(mag)) {
        _OKNO_("Baw sie czyms innym");
        return DE_REFRESH;
    }
    // This first check spares the confirmation for a card that would be refused anyway; the check
    // that decides is repeated under the lock.
    if (!deletable()) {
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    if (!OKNO("CHCESZ  SKASOWAC  POZYCJE  ?", "T")) return DE_REFRESH;
    // Without the record lock another workstation may be writing the card, so the operator is told
    // to try again.
    if (!REC_LOCK(15)) {
        busy();
        return DE_REFRESH;
    }
    if (!deletable()) {  // another copy posted or reserved meanwhile
        DBUNLOCK();
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    // Delete, then commit, then unlock, so that other workstations see the deletion once the lock
    // is free.
    DBDELETE();
    DBCOMMIT();
    DBUNLOCK();
    // The pointer leaves the deleted record for the next card, or for the top when the deleted
    // card was the last one.
    DBSKIP(1);
    if (EOF()) DBGOTOP();
    if (EOF() && ADD_REC(15)) DBUNLOCK();  // the list keeps one blank card
    return DE_REFRESH;
}

namespace {

// A card chosen for mass deletion: warehouse and code form the order-1 seek key, and name and unit
// are printed on the listing.
struct Candidate {
    std::string mag, code, name, jm;
};

// The `as` of the period folder `hh` ("YY\MM") when its table and index exist; the cards of
// `candidates` moved there are dropped.
void drop_moved_in(const std::string& hh, std::vector<Candidate>& candidates, bool current) {
    // A card counts as moved in a period when its stock, issues or receipts there are non-zero; a
    // field the period's table lacks counts as no movement.
    auto moved = [] {
        for (const char* f : {"ILOSC", "B_R_I", "B_P_I"})
            if (FIELDPOS(f) > 0 && !field_number(f).is_zero()) return true;
        return false;
    };
    auto keep_unmoved = [&] {
        std::vector<Candidate> kept;
        for (const Candidate& c : candidates) {
            // A card that the period's table does not have is kept, because it had no movement
            // there.
            if (DBSEEK(c.mag + c.code) && moved()) continue;
            kept.push_back(c);
        }
        // The survivors replace the list in place, so each later month checks only them.
        candidates.swap(kept);
    };
    // The open period is the table already open in the current area; only its order and pointer
    // change, and both are restored because the card list stands on them.
    if (current) {
        const int order = ORDSETFOCUS(1);
        const long here = RECNO();
        keep_unmoved();
        ORDSETFOCUS(order);
        DBGOTO(here);
        return;
    }
    const std::string path = hh + "\\as";
    // A closed period is opened from its folder only when both its table and its .ntx index exist;
    // otherwise it drops nothing.
    if (!table_exists(path) || !table_exists(path, ".ntx")) return;
    SelectedArea keep;
    DBSELECTAREA(0);
    // A failed open leaves the candidates unchanged.
    if (!DBUSEAREA(false, path, "as_old", true, true)) return;
    // The period's index is attached so that DBSEEK in keep_unmoved has an order to seek in.
    ORDLISTADD(path);
    keep_unmoved();
    // The period table is closed before the guard restores the area, so no period table stays
    // open.
    DBCLOSEAREA();
}

void list_deleted(const std::vector<Candidate>& deleted) {
    const std::string file = prepare_printout(spool_file());
    // An empty spool name or a failed INITDRUK prints nothing, but the cards stay deleted.
    if (file.empty() || !INITDRUK(file)) return;
    QQOUT("KASOWANE KARTOTEKI");
    int n = 0;
    for (const Candidate& c : deleted) {
        ++n;
        std::string number = std::to_string(n);
        // Numbers are right-aligned in 5 columns: 7 becomes "    7", and a number of 5 or more
        // digits is left as it is.
        number.insert(0, number.size() < 5 ? 5 - number.size() : 0, ' ');
        QOUT(number + ". " + c.mag + " " + c.code + " " + c.name + " " + c.jm);
    }
    QOUT("KONIEC");
    QOUT("Skasowalem " + std::to_string(n) + " poz.");
    CLOSEDRUK();
    READTEXT(file);
}

}  // namespace

// The first day of the open period (HH "YY\MM").
Date period_start() {
    // When HH is shorter than 5 characters, today's year and month are used, with day 1.
    if (HH.size() < 5) return Date::from_ymd(DATE().year(), DATE().month(), 1);
    // Characters 0-1 are the year after 2000 and characters 3-4 the month; the separator at 2 is
    // skipped.
    return Date::from_ymd(2000 + std::stoi(HH.substr(0, 2)), std::stoi(HH.substr(3, 2)), 1);
}

int delete_unused() {
    end_filter();
    if (EOF()) return DE_REFRESH;
    const std::string mag = field_text("MAG");
    // The default answer is N, so the mass delete needs a deliberate yes and then the
    // administrator's password.
    if (!OKNO("Mag=" + mag + "   " + "Skasowac zbedne kartoteki ?", "N")) return DE_REFRESH;
    if (!administrator_password()) return DE_REFRESH;
    // Twelve months are checked unless the operator enters another count.
    Decimal months(12);
    {
        const ScreenImage under = SAVESCREEN();
        DISPBOX(18, 20, 20, 60, 1, "R+/N");
        SCROLL(19, 21, 19, 59);
        // The GET works on named memory variables, so the count passes through M_ILE_MIES, which
        // is released once it is read.
        memvar_new("M_ILE_MIES", months);
        DISPOUTAT(19, 22, "Ile miesiecy sprawdzac ? [0..99]");
        __GET(19, 56, "M_ILE_MIES", "99");
        READMODAL();
        months = std::get<Decimal>(*memvar_get("M_ILE_MIES"));
        memvar_release("M_ILE_MIES");
        RESTSCREEN(under);
        // Esc abandons the delete after the screen has been restored.
        if (LASTKEY() == K_ESC) {
            _OKNO_("Nie kasuje");
            return DE_REFRESH;
        }
    }
    const Date first = period_start();
    std::vector<Candidate> candidates;
    {
        const long here = RECNO();
        // A date field counts as before the period when the table lacks it, when it is empty, or
        // when it is earlier than the period's first day.
        auto before = [&](const char* f) { return FIELDPOS(f) == 0 || FD(f).empty() || FD(f) < first; };
        DBEVAL(
            [&] {
                candidates.push_back({mag, field_text("INDEKS"), field_text("NAZWA"), field_text("JM")});
            },
            [&] {
                // Candidates are the cards of the shown card's warehouse with no stock, receipts
                // or issues, and with no receipt, sale or other dated movement since the period
                // began.
                return field_text("MAG") == mag && field_number("ILOSC").is_zero() && field_number("B_P_I").is_zero() &&
                       field_number("B_R_I").is_zero() && before("DATA_PZ") && before("DATA_SD") && before("DATA");
            });
        // The scan leaves the pointer at the end, so the list goes back to the card it showed.
        DBGOTO(here);
    }
    if (candidates.empty()) {
        _OKNO_("NIC NIE MA DO KASOWANIA", 3.0);
        return DE_REFRESH;
    }
    // The window of months: from the month holding end - months x 30 days to the end.
    const Date last_day = Date::from_ymd(first.year() + (first.month() == 12), first.month() % 12 + 1, 1) - 1;
    // The window ends on the period's last day, or on today when today is earlier. For a March
    // period last_day is April 1 less one day, which is March 31; for December it is January 1 of
    // the next year less one day.
    const Date end = DATE() > last_day ? last_day : DATE();
    // Months count as 30 days each: 12 months reach back 360 days, and 0 checks only the end's own
    // month.
    const Date back = end - static_cast<int>(months.to_int()) * 30;
    int y = back.year(), m = back.month();
    const std::string current = HH;
    // Each month is checked in turn, from the month that holds back up to the end's month.
    while (y < end.year() || (y == end.year() && m <= end.month())) {
        char hh[8];
        // The folder name is the two-digit year and month: year 2007, month 3 gives "07\03".
        std::snprintf(hh, sizeof hh, "%02d\\%02d", y % 100, m);
        // The open period is checked in its already open table instead of being reopened.
        drop_moved_in(hh, candidates, hh == current);
        if (++m > 12) m = 1, ++y;
    }
    std::vector<Candidate> deleted;
    const int order = ORDSETFOCUS(1);
    for (const Candidate& c : candidates) {
        // A card that has gone meanwhile, or that another workstation has locked, is skipped.
        if (!DBSEEK(c.mag + c.code) || !REC_LOCK(1)) continue;
        // Under the lock the card is checked again, since another copy may have posted or reserved
        // it after the scan.
        if (card_in_use() || card_reserved() || !field_number("B_P_I").is_zero()) {
            DBUNLOCK();
            continue;
        }
        DBDELETE();
        DBCOMMIT();
        DBUNLOCK();
        deleted.push_back(c);
    }
    ORDSETFOCUS(order);
    // The list restarts from the top, and a table emptied by the delete gets its one blank card
    // back.
    DBGOTOP();
    if (EOF() && ADD_REC(15)) DBUNLOCK();
    // The listing names only the cards actually deleted, with their count.
    list_deleted(deleted);
    return DE_REFRESH;
}

}  // namespace stock

// Removes the listed working tables and their indexes from the open period's folder, one by one.
void KASUJ_AS_() {
    namespace fs = std::filesystem;
    const std::string hh = HH;
    for (const char* f : {"as_.dbf", "zo_.dbf", "zd_.dbf", "zp_.dbf", "zf_.dbf", "fa_n_.dbf", "fa_r_.dbf", "as_.ntx",
                          "zo_.ntx", "zd_.ntx", "zp_.ntx", "zf_.ntx", "fa_r_.ntx"}) {
        std::error_code ec;
        // With an error_code, std::filesystem::remove does not throw: a file that is missing or
        // cannot be removed is passed over, and the loop goes on.
        fs::remove(host_path(hh + "\\" + f), ec);
    }
}

}  // namespace sklad
