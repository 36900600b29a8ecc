// The contractor form: rows 0 to 12 of the screen, one routine for the code and one for the rest.
// Every field is shown only where the class table has it: the five tables share the core, and
// the group, footer, salesman, delivery places, discount, grace days, price level and copies
// exist only in the customers' table.
#include "contractors/internal.h"

#include "contractors/contractors.h"
#include "data/access.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "screens/record_form.h"
#include "session/operator.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"

namespace sklad {

namespace {

bool searching_ = false;
bool email_line_ = false;

bool has(const char* field) { return FIELDPOS(field) > 0; }

// Texts are upper case unless LITERY_M.TXT allows mixed case.
std::string text_picture() { return FILE_X("LITERY_M.TXT") ? "" : "@!"; }

// The numeric picture of a field as the open table gives its width: "999999999", "999.99".
std::string number_picture(const char* field) {
    for (const FieldDef& d : DBSTRUCT()) {
        if (d.name != field) continue;
        if (d.decimals == 0) return std::string(static_cast<std::size_t>(d.width), '9');
        return std::string(static_cast<std::size_t>(d.width - d.decimals - 1), '9') + "." +
               std::string(static_cast<std::size_t>(d.decimals), '9');
    }
    return "9";
}

std::string var_text(const char* name) {
    const auto v = memvar_get(name);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

// A field of the form: an entry field where the table has it, nothing otherwise.
void field(int row, int col, const char* label, int label_col, const char* name, const std::string& picture,
           std::string_view colour, std::function<bool()> valid = {}) {
    if (!has(name)) return;
    if (label) DISPOUTAT(row, label_col, label);
    __GET(row, col, std::string("M_") + name, picture, searching_ ? std::function<bool()>{} : std::move(valid), {}, colour);
}

// A field only an operator with right 1 may change; the others see its label and value as text.
void guarded(int row, int col, const char* label, int label_col, const char* name, std::string_view colour) {
    if (!has(name)) return;
    const std::string picture = number_picture(name);
    if (PRAWA(1) || searching_) {
        field(row, col, label, label_col, name, picture, colour);
        return;
    }
    const std::string shown = name == std::string_view("SPZ") ? var_text("M_SPZ")
                                                              : platform::console::format_value(*memvar_get(std::string("M_") + name), picture);
    DISPOUTAT(row, label_col, std::string(label) + " " + shown);
}

bool valid_nip() { return !ZLY_NIP(var_text("M_NIP_KRAJ") + var_text("M_REGON")); }
bool valid_one_of(const char* var, std::string_view allowed) {
    const std::string v = var_text(var);
    return v.size() == 1 && allowed.find(v[0]) != std::string_view::npos;
}

}  // namespace

// ---- the state of the form while the screen is open

void set_search_form(bool on) { searching_ = on; }
bool email_line_shown() { return email_line_; }
void set_email_line(bool on) { email_line_ = on; }

const std::vector<std::string>& contractor_fields() {
    static const std::vector<std::string> fields = {
        "ODB",  "NODB",  "NODB1",    "NODB2",  "KODB",   "MODB",   "UODB",     "NIP_KRAJ", "REGON",   "NIP1",   "TRASA",
        "KIER", "KOMU",  "STOPA",    "KOPIE",  "BODB",   "NRBO",   "TEL",      "K_E",      "KARENCJA", "POZIOM", "KREDYT",
        "RABAT", "SPZ",  "TEZ",      "NOTES",  "MIEJSCE", "MIEJSCE2", "E_MAIL", "E_UWAGI",  "NR_INI",  "DATA_INI"};
    return fields;
}

int contractor_form_last_row() { return has("E_MAIL") || has("MIEJSCE2") ? 12 : 11; }

void ZO_READ() { form_read(contractor_fields()); }

void ZO_ZER() {
    form_blank(contractor_fields());
    if (has("NR_INI")) memvar_put("M_NR_INI", M_NR);
}

void ZO_ED_KOD(std::string_view colour) {
    DISPOUTAT(0, 0, "Kod kontrahenta   :");
    __GET(0, 20, "M_ODB", "!!!!!!!!", {}, {}, colour);
}

void ZO_ED_RESZTA(std::string_view colour) {
    const std::string text = text_picture();
    const bool customers = current_class().number == 1;

    // Name lines, address, telephone.
    DISPOUTAT(1, 0, customers ? "NABYWCA           :" : "Nazwa kontrahenta :");
    field(1, 20, nullptr, 0, "NODB", text, colour);
    field(2, 20, nullptr, 0, "NODB1", text, colour);
    field(3, 20, nullptr, 0, "NODB2", text, colour);
    DISPOUTAT(4, 0, "Kod i miejscowosc :");
    field(4, 20, nullptr, 0, "KODB", "!!-!!!", colour);
    field(4, 27, nullptr, 0, "MODB", text, colour);
    field(4, 57, has("KIER") ? "tel." : "Nr tel.:", has("KIER") ? 52 : 48, "TEL", "", colour);
    field(5, 20, "Ulica             :", 0, "UODB", text, colour);
    field(5, 78, "Kraj / Export [K/E]:", 57, "K_E", "!", colour, [] { return valid_one_of("M_K_E", " KE"); });

    // Tax number, footer, bank, salesman.
    DISPOUTAT(6, 0, "NIP               :");
    field(6, 20, nullptr, 0, "NIP_KRAJ", "!!", colour);
    field(6, 23, nullptr, 0, "REGON", "@!", colour, valid_nip);
    // Row 0 beside the code, read after the tax number: the "G" mark, the group, the direction
    // code, the number of copies.
    field(0, 33, "G:", 30, "NIP1", "!", colour, [] { return valid_one_of("M_NIP1", " G"); });
    field(0, 43, "Grupa:", 36, "TRASA", "!!!!!!!!", colour);
    field(0, 60, "Kier.:", 53, "KIER", "!!!", colour);
    field(0, 75, "i.kopii:", 66, "KOPIE", number_picture("KOPIE"), colour);
    field(6, 52, "Stopka do FV:", 38, "STOPA", "!!!!!!!!", colour);
    field(7, 13, "Nazwa banku:", 0, "BODB", text, colour);
    field(7, 60, "Kod opiekuna:", 46, "KOMU", "!!!!!!!!", colour);
    field(8, 13, "Nr rachunku:", 0, "NRBO", "", colour);

    // Terms of trade: right 1 only.
    guarded(9, 10, "Karencja:", 0, "KARENCJA", colour);
    guarded(9, 28, "Poziom cen :", 15, "POZIOM", colour);
    if (customers) {
        guarded(9, 39, "Kredyt:", 31, "KREDYT", colour);
        guarded(9, 57, "Rabat:", 50, "RABAT", colour);
        if (has("RABAT")) DISPOUTAT(9, 63, "%");
        if (has("SPZ")) {
            if (PRAWA(1) || searching_)
                field(9, 70, "Spz:", 65, "SPZ", "!", colour, [] { return valid_one_of("M_SPZ", "GTHPFKCB*:. "); });
            else
                DISPOUTAT(9, 65, "Spz: " + var_text("M_SPZ"));
        }
        guarded(9, 76, "Tez", 72, "TEZ", colour);
    }

    // Remarks, delivery places or e-mail.
    field(10, 9, "Uwagi  :", 0, "NOTES", text, colour);
    field(11, 20, "ODBIORCA m.dostawy:", 0, "MIEJSCE", text, colour);
    if (has("MIEJSCE2") && !email_line_) {
        field(12, 20, "         ---||--- :", 0, "MIEJSCE2", text, colour);
    } else {
        field(12, 8, "e_mail:", 0, "E_MAIL", "@S30", colour);
        field(12, 48, "e_uwagi:", 39, "E_UWAGI", "@S31", colour);
    }
}

}  // namespace sklad
