// The compensation of a "KO" list entry: its package in the journal, the entry corrected to the
// package's net, the undo; and the deletion of a contractor's pairings (Alt-F8 on the screen).
#include "contractors/classes.h"
#include "contractors/fa_n_list.h"
#include "contractors/pending.h"
#include "operators/operators.h"
#include "platform/text/basic.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

std::string CO_KOMPENSOWANO(std::string_view mode) {
    SelectedArea back;
    DBSELECTAREA("nn");
    Entry ko = read_entry();
    if (platform::text::trim(ko.RD) != "KO") {
        _OKNO_("To nie wyglada na kompensate");
        return "";
    }
    const std::optional<Package> p = find_package(ko);
    if (!p) {
        _OKNO_("Nie znalazlem");
        _OKNO_("Nie znalazlem");
        return "";
    }
    const std::string net = p->net.round(2).to_string(2);
    KOMPENS_8_DRUK();
    if (!same_amount(p->net, ko.OBWN - ko.OBMA) && correct_compensation(ko, p->net)) {
        DBSELECTAREA("nn");
        FIELDPUT("OBWN", ko.OBWN);
        FIELDPUT("OBMA", ko.OBMA);
    }
    if (!mode.empty() && OKNO("Wycofac kompensate ?", "N")) {
        if (undo_compensation(ko) == UndoOutcome::NotFound) _OKNO_("Nie znalazlem");
        refill_list();
    }
    return net;
}

// Alt-F8 on the contractor screen: the contractor's pairings out of the journal; they become open
// entries again only when the period before is closed again.
bool delete_contractor_pairings() {
    const ContractorClass& c = current_class();
    const std::string odb = field_text("ODB");
    if (!OKNO("Skasowac parowania dla " + platform::text::trim(odb) + " ?", "N")) return true;
    if (!administrator_password()) {
        _OKNO_("NIE MASZ PRAWA");
        return true;
    }
    if (delete_pairings(std::string(1, c.kto), odb) >= 0) _OKNO_("Zmienic okres obrachunkowy i zamknac", 3.0);
    return true;
}

} // namespace sklad
