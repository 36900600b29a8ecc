/*
 * Moves a document header between the M_ memory variables and table records. PUSTY_NAG fills a new
 * header from the settings. PELNY_NAG loads an existing one from `dowod` through record_to_header,
 * then adds the contractor's data through contractor_into_header. header_to_record writes the
 * variables into the selected table's current record. Both copy directions are driven by
 * header_fields, and each skips the fields the table lacks.
 */
#include "documents/header_vars.h"

#include <string>
#include <vector>

#include "contractors/classes.h"
#include "contractors/contractors.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "data/engine.h"
#include "documents/header_fields.h"
#include "documents/header_rules.h"
#include "documents/table_scope.h"
#include "platform/text/basic.h"
#include "screens/record_form.h"
#include "session/memvar.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

using platform::Date;
using platform::text::trim;

// Both copies use this list, so a name added here is copied both ways for every table that has the
// field.
const std::vector<std::string>& header_fields() {
    static const std::vector<std::string> fields = {
        "RD",    "NRD",      "DATA",     "MAG",  "ODB",  "NIP_KRAJ", "REGON", "NODB",  "NODB1",   "NODB2",
        "UODB",  "KODB",     "MODB",     "ODBIORCA", "ODBIORC1", "SPZ", "TEZ", "KIER", "KOMU", "WALUTA",
        "KURS",  "DOLAR",    "DATA_FA"};
    return fields;
}

namespace {

// What the contractor's record gives the header: its own data, and what fills the header's gaps.
const std::vector<std::string>& contractor_own_fields() {
    static const std::vector<std::string> fields = {"KIER", "KOMU", "RABAT", "TEL", "BODB", "NRBO"};
    return fields;
}

// resize both pads and cuts: "PARAGON" at width 50 gives the seven letters plus 43 spaces, and a
// longer string is truncated to 50.
std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// A contractor of the pseudo kind (PARAGON, POLKARD, DETAL) in the kind's class table, created
// with its code as its name when missing; the header's variables are left as they were.
void ensure_contractor(const Kind& k, const std::string& code) {
    const ContractorClass& c = class_of_kto(k.kto);
    SelectedArea back;
    if (!select_class_table(c)) return;
    {
        KeptPosition kept;
        // The seek has its own block, so KeptPosition's scope ends before the new contractor is
        // appended.
        if (seek_code(code)) return;
    }
    // M_ODB and M_NODB are overwritten only to build the appended record; FormVariablesKept is
    // what keeps the header's own values.
    FormVariablesKept kept(contractor_fields());
    ZO_ZER();
    M_ODB = code;
    M_NODB = padded(trim(code), 50);
    append_contractor(code, "");
}

}  // namespace

std::optional<Kind> header_kind() { return find_kind(M_RD); }

bool header_has_name() { return !trim(M_NODB).empty(); }

void PUSTY_NAG() {
    M_RD = kind_code(J_RD);
    std::optional<Kind> k = header_kind();
    // The fallback is the first record of `slow` in order 1; when the table is empty, k stays
    // empty and M_RD keeps the J_RD code.
    if (!k && SELECT("slow") != 0) {
        _OKNO_("Brak dowodu " + M_RD + " !!!");
        TableScope slow("slow", 1);
        DBGOTOP();
        if (!EOF()) k = kind_from_record();
        if (k) M_RD = k->rd;
    }
    std::string mag = J_MAG_GLOW;
    if (k && !k->proposed_warehouse().empty()) mag = k->proposed_warehouse();
    const std::string mine = trim(M_NR_MAG);
    // The operator's own warehouses win when they lack the proposed one: with mag "1" and M_NR_MAG
    // "23", the header gets "2".
    if (!mine.empty() && mine.find(mag) == std::string::npos) mag = mine.substr(0, 1);
    M_MAG = mag;
    M_NRD = std::string(8, ' ');
    M_DATA = default_date(DATE(), open_period());
    M_DATA_FA = Date();
    // An empty J_SPZ counts as cash, 'G'.
    const auto [method, term] = default_payment(J_SPZ.empty() ? 'G' : J_SPZ[0], J_TEZ, k && k->purchase());
    M_SPZ = std::string(1, method);
    M_TEZ = term;
    M_TERMIN = M_DATA + M_TEZ;
    for (const char* name : {"ODB", "NODB", "NODB1", "NODB2", "KODB", "MODB", "UODB", "NIP_KRAJ", "REGON", "ODBIORCA",
                             "ODBIORC1", "WALUTA", "KIER", "KOMU", "TEL", "BODB", "NRBO"}) {
        const std::string var = std::string("M_") + name;
        // Each variable is blanked to its current length, so the field widths the form reads stay
        // the same.
        memvar_put(var, std::string(memvar_text(var).size(), ' '));
    }
    M_KURS = M_DOLAR = M_RABAT = M_RABAT2 = M_RABAT3 = M_RABAT4 = Decimal();
    M_WYDRUKOWANY = M_WZNOWIONY = false;
    // A receipt kind overrides the payment to G with 0 days, a due date equal to the date, and the
    // contractor PARAGON, which is created in the class table when missing.
    if (k && has(*k, Keyword::Receipt)) {
        M_SPZ = "G";
        M_TEZ = 0;
        M_TERMIN = M_DATA;
        M_ODB = "PARAGON ";
        M_NODB = padded("PARAGON", 50);
        ensure_contractor(*k, M_ODB);
    }
}

void header_to_record() {
    for (const std::string& name : header_fields()) {
        if (FIELDPOS(name) == 0) continue;
        if (const auto v = memvar_get("M_" + name)) FIELDPUT(name, *v);
    }
    if (const std::optional<Kind> k = header_kind()) {
        FIELDPUT("R_P", std::string(1, k->r_p));
        FIELDPUT("S_Z", std::string(1, k->s_z));
        // A blank contractor class in the kind is stored as 'O'.
        if (FIELDPOS("KTO")) FIELDPUT("KTO", std::string(1, k->kto == ' ' ? 'O' : k->kto));
    }
}

void record_to_header() {
    for (const std::string& name : header_fields()) {
        if (FIELDPOS(name) == 0) continue;
        Value v = FIELDGET(name);
        if (name == "ODBIORCA") v = padded(trim(field_text(name)), 50);
        memvar_put("M_" + name, v);
    }
    // M_TERMIN is not among the header fields, so it is always recomputed here from the date and
    // term; a blank method first becomes G with term 0.
    if (trim(M_SPZ).empty()) {
        M_SPZ = "G";
        M_TEZ = 0;
    }
    M_TERMIN = M_DATA + M_TEZ;
}

void contractor_into_header(bool names_from_file) {
    const std::optional<Kind> k = header_kind();
    if (!k || trim(M_ODB).empty()) return;
    SelectedArea back;
    if (!select_class_table(class_of_kto(k->kto))) return;
    KeptPosition kept;
    if (!seek_code(M_ODB)) return;
    for (const char* name : {"NODB", "NODB1", "NODB2", "KODB", "MODB", "UODB", "REGON", "NIP_KRAJ"}) {
        const std::string var = std::string("M_") + name;
        // Without names_from_file, only blank names and address fields are filled, so an
        // operator's edits survive.
        if (FIELDPOS(name) && (names_from_file || trim(memvar_text(var)).empty())) memvar_put(var, FIELDGET(name));
    }
    for (const std::string& name : contractor_own_fields())
        if (FIELDPOS(name)) memvar_put("M_" + name, FIELDGET(name));
}

bool PELNY_NAG() {
    if (SELECT("dowod") == 0) return false;
    {
        TableScope dowod("dowod", 1);
        // Headers are keyed on the padded kind code followed by the number.
        if (!DBSEEK(Value(kind_code(M_RD) + M_NRD))) return false;
        record_to_header();
        // The remarks continue in ODBIORC1 when longer than 240 characters.
        const std::string remarks = trim(field_text("ODBIORCA"));
        if (remarks.size() > 240) M_ODBIORCA = padded(trim(remarks + trim(field_text("ODBIORC1"))), 50);
    }
    const std::optional<Kind> k = header_kind();
    // In correction (KLUCZ 2), a purchase's second remarks line is cleared.
    if (k && k->purchase() && KLUCZ == 2) M_ODBIORC1 = std::string(50, ' ');
    contractor_into_header(false);
    return true;
}

}  // namespace sklad
