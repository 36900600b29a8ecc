// ZO_REP: the form written back to the contractor record. Other copies post settlements against
// the same record at any time (its balance and turnover fields), so the form never holds those
// fields, and of the rest only what the operator changed is written, on the record as it is on
// disk under the lock.
#include <algorithm>

#include "contractors/contractors.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "screens/record_form.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace {

using Names = std::vector<std::string>;

bool listed(const Names& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
void drop(Names& names, std::string_view name) { std::erase(names, std::string(name)); }
void add(Names& names, std::string_view name) {
    if (FIELDPOS(name) > 0 && !listed(names, name)) names.emplace_back(name);
}

// The pseudo-customers of retail sales and card payments never keep a tax number.
bool pseudo_customer(std::string_view code) {
    const std::string c = platform::text::trim(code);
    return current_class().number == 1 && (c == "DETAL" || c == "POLKARD");
}

// The tax number: a value shorter than 6 characters is no number; a number that had more than 9
// characters changes its digits only with right 7. Adds the message to show after the write.
void tax_number_rule(Names& changed, bool new_record, std::vector<std::string>& messages) {
    if (FIELDPOS("REGON") == 0) return;
    const std::string code = listed(changed, "ODB") ? memvar_text("M_ODB") : field_text("ODB");
    const std::string stored = field_text("REGON");
    std::string nip = listed(changed, "REGON") ? memvar_text("M_REGON") : stored;
    if (platform::text::trim(nip).size() < 6 || pseudo_customer(code)) nip = std::string(nip.size(), ' ');
    if (!new_record && listed(changed, "REGON") && platform::text::trim(stored).size() > 9 &&
        nip_digits(nip) != nip_digits(stored)) {
        if (PRAWA(7)) {
            messages.push_back("UWAGA - zmieniony NIP !");
        } else {
            nip = stored;
            messages.push_back("Nie przyjmuje zmiany NIPu !");
        }
    }
    memvar_put("M_REGON", nip);
    if (nip != stored) add(changed, "REGON");
    else drop(changed, "REGON");
}

// Payment days count only for the deferred methods P, T, H and F.
void payment_days_rule(Names& changed) {
    if (FIELDPOS("TEZ") == 0) return;
    const std::string spz = FIELDPOS("SPZ") == 0 ? std::string(" ")
                            : listed(changed, "SPZ") ? memvar_text("M_SPZ")
                                                     : field_text("SPZ");
    const Decimal stored = field_number("TEZ");
    Decimal days = listed(changed, "TEZ") ? memvar_number("M_TEZ") : stored;
    const bool deferred = !spz.empty() && std::string_view("PTHF").find(spz[0]) != std::string_view::npos;
    if (!deferred || days < Decimal(0)) days = Decimal(0);
    memvar_put("M_TEZ", days);
    if (days != stored) add(changed, "TEZ");
    else drop(changed, "TEZ");
}

// The change stamp: "N" and today for a new record; "A" and today when the code, names, address,
// bank, telephone, tax number, country, direction, e-mail or payment days change, unless the
// record was created today.
void stamp_rule(Names& changed, bool new_record) {
    drop(changed, "NR_INI");
    drop(changed, "DATA_INI");
    if (FIELDPOS("NR_INI") == 0 || FIELDPOS("DATA_INI") == 0) return;
    const Date today = DATE();
    if (new_record) {
        memvar_put("M_NR_INI", std::string("N"));
        memvar_put("M_DATA_INI", today);
    } else {
        static constexpr std::string_view kStamped[] = {"ODB",  "NODB", "NODB1", "NODB2",    "KODB",  "MODB",
                                                        "UODB", "BODB", "NRBO",  "TEL",      "REGON", "NIP_KRAJ",
                                                        "KIER", "E_MAIL", "TEZ"};
        const bool stamped = std::any_of(std::begin(kStamped), std::end(kStamped),
                                         [&](std::string_view f) { return listed(changed, f); });
        if (!stamped || (field_text("NR_INI") == "N" && FD("DATA_INI") == today)) return;
        memvar_put("M_NR_INI", std::string("A"));
        memvar_put("M_DATA_INI", today);
    }
    add(changed, "NR_INI");
    add(changed, "DATA_INI");
}

}  // namespace

bool ZO_REP(bool new_record) {
    std::vector<std::string> messages;
    const bool written = form_write(contractor_fields(), 30, [&](Names& changed) {
        tax_number_rule(changed, new_record, messages);
        payment_days_rule(changed);
        stamp_rule(changed, new_record);
    });
    // Messages wait until the record is unlocked: other copies may be posting to it.
    for (const std::string& m : messages) _OKNO_(m);
    return written;
}

}  // namespace sklad
