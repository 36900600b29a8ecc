// The firm table: its creation, and holding it exclusively as the token of whole-data work.
#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "platform/table/table.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

constexpr int kFirmArea = 1;

// Runs `step` with area 1 selected and reselects the caller's area afterwards.
template <class F>
bool in_firm_area(F step) {
    const SelectedArea before;
    DBSELECTAREA(kFirmArea);
    const bool ok = step();
    return ok;
}

// NET_USE's attempts, one second apart, on the table this copy already holds shared.
bool exclusive_in_place(platform::table::Table& firm, int tries) {
    const ScreenImage area = SAVESCREEN(15, 30, 20, 72);
    _OKNO_("Otwieram plik firma.dbf", "...");
    bool taken = false;
    for (int left = tries;;) {
        if ((taken = firm.take_exclusive())) break;
        if (tries != 0 && --left <= 0) break;
        INKEY(1);
    }
    RESTSCREEN(15, 30, 20, 72, area);
    return taken;
}

}  // namespace

void TWORZ_FIRMA(int slots) {
    if (slots <= 0) slots = FILE_X("ST99.TXT") ? 99 : FILE_X("ST2.TXT") ? 2 : 30;
    TWORZ(structure_firma("firma", slots), true, STACJA);
}

bool firma_exclusive() {
    platform::table::Table* firm = workareas().find(kFirmArea);
    return firm != nullptr && firm->exclusive() && ALIAS(kFirmArea) == "FIRMA";
}

bool take_firma_exclusive(int tries, bool quiet) {
    if (firma_exclusive()) return true;
    return in_firm_area([&] {
        if (platform::table::Table* firm = workareas().find(kFirmArea); firm != nullptr && ALIAS() == "FIRMA") {
            // Taken in place: closing it first would let a copy that starts meanwhile open it
            // exclusively, take itself for the only one and reset every slot.
            if (exclusive_in_place(*firm, tries)) return true;
            if (!quiet) _OKNO_("Wszyscy musza wyjsc z programu", 3.0);
            return false;
        }
        DBCLOSEAREA();
        if (NET_USE("firma", "firma", true, tries)) return true;
        if (!quiet) _OKNO_("Wszyscy musza wyjsc z programu", 3.0);
        NET_USE("firma", "firma", false, 1);
        return false;
    });
}

bool release_firma() {
    return in_firm_area([] {
        if (platform::table::Table* firm = workareas().find(kFirmArea); firm != nullptr && ALIAS() == "FIRMA") {
            // Handed over in place, for the same reason: there is no moment without the table.
            firm->share();
            return true;
        }
        DBCLOSEAREA();
        return NET_USE("firma", "firma", false, 1);
    });
}

}  // namespace sklad
