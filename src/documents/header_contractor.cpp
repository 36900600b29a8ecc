// The contractor of the header: the code field, the details form, the checks of the name and the
// tax number on invoices, the write-back to the contractor's record and the customer checks.
#include <algorithm>
#include <string>
#include <vector>

#include "contractors/classes.h"
#include "contractors/contractors.h"
#include "contractors/discipline.h"
#include "contractors/lookup.h"
#include "contractors/nip.h"
#include "data/access.h"
#include "data/engine.h"
#include "documents/header_fields.h"
#include "documents/header_form.h"
#include "documents/header_rules.h"
#include "documents/header_vars.h"
#include "documents/table_scope.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "screens/record_form.h"
#include "session/memvar.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

using platform::Decimal;
using platform::text::trim;

namespace {

// The header's contractor variables, in the names of the contractor's fields.
const std::vector<std::string> kCopied = {"NODB", "NODB1", "NODB2", "KODB", "MODB", "UODB", "NIP_KRAJ", "REGON",
                                          "TEL",  "KIER",  "BODB",  "NRBO", "KOMU"};

// Resizes to `width`, padding with blanks or cutting longer text; for example "ab" at width 4
// becomes "ab  " and "abcdef" at width 4 becomes "abcd".
std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// The first character, or a blank for an empty string, so payment-method tests never index an
// empty string.
char letter(const std::string& s) { return s.empty() ? ' ' : s[0]; }

void twice(const char* text) {
    _OKNO_(text);
    _OKNO_(text);
}

// Blanks the code (8 wide), the name and ODBIORCA (50 wide each); SPR_ODB uses it when the
// contractor picker is left without a choice.
void clear_contractor() {
    M_ODB = std::string(8, ' ');
    M_NODB = std::string(50, ' ');
    M_ODBIORCA = std::string(50, ' ');
}

// The pseudo-contractor `code` (PARAGON, POLKARD, DETAL) of the class table, created when missing
// with its code as its name; the header takes it.
void take_pseudo(const Kind& k, const std::string& code) {
    SelectedArea back;
    if (select_class_table(class_of_kto(k.kto))) {
        KeptPosition kept;
        // A missing pseudo-contractor is appended with its code as its name. ZO_ZER first clears
        // the contractor form's variables inside a FormVariablesKept scope.
        if (!seek_code(code)) {
            FormVariablesKept keep(contractor_fields());
            ZO_ZER();
            M_ODB = code;
            M_NODB = padded(trim(code), 50);
            append_contractor(code, "");
        }
    }
    // Set whether the code was found, created or the class table could not be selected. The name
    // is the trimmed code padded to 50, so "PARAGON " becomes "PARAGON" and 43 blanks.
    M_ODB = code;
    M_NODB = padded(trim(code), 50);
    if (trim(code) == "POLKARD") M_REGON = std::string(13, ' ');
}

// The found contractor's data into the header, and what a sale's customer says of the payment.
void take_found(const Kind& k) {
    // Only fields the class table has are copied; a header variable whose field is absent keeps
    // its value.
    for (const std::string& name : kCopied)
        if (FIELDPOS(name)) memvar_put("M_" + name, FIELDGET(name));
    if (FIELDPOS("RABAT")) M_RABAT = field_number("RABAT");
    if (FIELDPOS("RABAT2")) M_RABAT2 = field_number("RABAT2");
    if (FIELDPOS("RABAT3")) M_RABAT3 = field_number("RABAT3");
    // On farmer kinds an empty ODBIORCA takes the contractor's NOTES, the same field SPR_NODB
    // writes it back to.
    if (opis_has(k.opis, Keyword::Farmer) && trim(M_ODBIORCA).empty() && FIELDPOS("NOTES"))
        M_ODBIORCA = padded(trim(field_text("NOTES")), 50);
    // Purchases and orders stop here: the customer's payment rules are weighed only on sales.
    if (!k.sale() || is_order_kind(k.rd)) return;
    // A WZ already set to method B with term 0 keeps it and ignores the customer's own method.
    if (k.code_is("WZ") && letter(M_SPZ) == 'B' && M_TEZ == 0) return;
    const char method = FIELDPOS("SPZ") ? letter(field_text("SPZ")) : ' ';
    const int term = FIELDPOS("TEZ") ? static_cast<int>(field_number("TEZ").to_int()) : 0;
    // A customer with a blank method in its record imposes nothing.
    if (method == ' ') return;
    // customer_payment gets the header's method and term, the customer's own, and the switches
    // LIMIT.TXT, right 1 and SPZZMIEN.TXT. Its message is shown and its method and term replace
    // the header's, with the due date as date plus term, e.g. 14 days after M_DATA.
    const PaymentResult r = customer_payment({k, letter(M_SPZ), M_TEZ, method, term, FILE_X("LIMIT.TXT"), PRAWA1(1),
                                              FILE_X("SPZZMIEN.TXT")});
    say(r.said);
    M_SPZ = std::string(1, r.method);
    M_TEZ = r.term;
    M_TERMIN = M_DATA + M_TEZ;
}

// What the details form shows of the contractor besides the header's own data: its notes, delivery
// text and licence dates, written back when not empty.
struct Extras {
    // Set from M_ODB after the form; write_own_data writes the extras only while this still equals
    // the header's code.
    std::string code;  // whose they are: never written to another contractor
    std::string notes = std::string(60, ' '), place = std::string(60, ' ');
    platform::Date licence_from, licence_to;
    bool changed = false;
    // Compares only the four edited values, not `code` or `changed`, so NOWY_ODB can tell whether
    // the form altered them.
    bool operator==(const Extras& o) const {
        return notes == o.notes && place == o.place && licence_from == o.licence_from && licence_to == o.licence_to;
    }
};
// Shared state: NOWY_ODB loads it and marks the change, write_own_data reads it, extras_changed
// reports it and SPR_NODB clears the flag after writing.
Extras extras_;

// The extras of the current contractor record.
Extras read_extras() {
    // A field the table lacks leaves its default: 60 blanks or an empty date.
    Extras e;
    if (FIELDPOS("NOTES")) e.notes = padded(field_text("NOTES"), 60);
    if (FIELDPOS("MIEJSCE")) e.place = padded(field_text("MIEJSCE"), 60);
    if (FIELDPOS("DATA_KON")) e.licence_from = FD("DATA_KON");
    if (FIELDPOS("DATA_KO2")) e.licence_to = FD("DATA_KO2");
    return e;
}

// Under the record's lock: the customer's discounts where the file has none, the supplier's route
// code, and the details form's notes, delivery text and licence dates when not empty. True when
// anything was written.
bool write_own_data(const Kind& k, const ContractorClass& c) {
    bool changed = false;
    // Writes only a field the table has and whose value differs, and only then reports a change.
    auto put = [&changed](const char* name, const Value& v) {
        if (FIELDPOS(name) == 0 || FIELDGET(name) == v) return;
        FIELDPUT(name, v);
        changed = true;
    };
    // Customers only: a discount is written only where the record's is zero and the header's is
    // not, so a stored discount is never overwritten here.
    if (c.kto == 'O') {
        const std::pair<const char*, Decimal> rates[] = {{"RABAT", M_RABAT}, {"RABAT2", M_RABAT2}, {"RABAT3", M_RABAT3}};
        for (const auto& [name, rate] : rates)
            if (FIELDPOS(name) && field_number(name).is_zero() && !rate.is_zero()) put(name, rate);
    }
    if (c.kto == 'D' && FIELDPOS("KIER") && trim(field_text("KIER")) != trim(M_KIER)) put("KIER", M_KIER);
    // Extras are written only on sales and only when edited for this same code. Empty notes, place
    // or dates never blank what the record holds.
    if (extras_.changed && extras_.code == M_ODB && k.sale()) {
        if (!trim(extras_.notes).empty() && trim(field_text("NOTES")) != trim(extras_.notes)) put("NOTES", extras_.notes);
        if (FIELDPOS("MIEJSCE") && !trim(extras_.place).empty() && trim(field_text("MIEJSCE")) != trim(extras_.place))
            put("MIEJSCE", extras_.place);
        if (!extras_.licence_from.empty()) put("DATA_KON", extras_.licence_from);
        if (!extras_.licence_to.empty()) put("DATA_KO2", extras_.licence_to);
    }
    return changed;
}

// The tax-number fields stay editable when the number is empty, for POL… codes, when J_ED_NIP is
// "T", and on export, currency or import kinds.
bool nip_editable(const Kind& k) {
    return trim(M_REGON).empty() || M_ODB.starts_with("POL") || J_ED_NIP == "T" || is_export_kind(k.rd) ||
           has(k, Keyword::Currency) || has(k, Keyword::Import);
}

}  // namespace

// A receipt buyer pays cash ("G") with term 0, so the due date is the document date.
void take_receipt_buyer() {
    const std::optional<Kind> k = header_kind();
    if (!k) return;
    M_SPZ = "G";
    M_TEZ = 0;
    M_TERMIN = M_DATA;
    take_pseudo(*k, "PARAGON ");
}

bool take_card_acquirer() {
    const std::optional<Kind> k = header_kind();
    // Only on a new entry (KLUCZ 0) paid by card ("C") with no contractor typed yet.
    if (!k || KLUCZ != 0 || letter(M_SPZ) != 'C' || !trim(M_ODB).empty()) return false;
    const bool receipt = (k->is_class("RS") && (k->code_is("SD") || is_receipt_kind(k->rd))) || has(*k, Keyword::Receipt);
    if (!receipt) return false;
    take_pseudo(*k, "POLKARD ");
    SAY_PELNY_NAG();
    return true;
}

void show_discounts() {
    const std::optional<Kind> k = header_kind();
    if (!k || !k->sale()) return;
    // Each rate is shown through str(6, 2). The text of length n starts at column 67 − n, so it
    // always ends at column 66, whatever its length.
    const auto shown = [](const Decimal& d) { return " " + d.str(6, 2); };
    std::string text;
    if (!M_RABAT2.is_zero() || !M_RABAT3.is_zero()) text = "Rab." + shown(M_RABAT) + shown(M_RABAT2) + shown(M_RABAT3);
    else if (!M_RABAT.is_zero()) text = "Rabat:" + shown(M_RABAT);
    // Ends before column 67, where the customer's debt is shown.
    if (!text.empty()) DISPOUTAT(5, 67 - static_cast<int>(text.size()), text);
}

// Invoices ("F" kinds of sales or class KS) need a name, except kinds containing '-' and receipt
// kinds.
bool invoice_needs_name(const Kind& k) {
    return (k.sale() || k.is_class("KS")) && k.code_is("F") && k.rd.find('-') == std::string::npos &&
           !is_receipt_kind(k.rd);
}

bool VAT_NODB() {
    const std::optional<Kind> k = header_kind();
    if (k && invoice_needs_name(*k) && !header_has_name()) {
        _OKNO_("Wpisz nazwe i nr identyfikacyjny !");
        return false;
    }
    return true;
}

bool VAT_REGON() {
    const std::optional<Kind> k = header_kind();
    if (!k) return true;
    // A typed number is checked by ZLY_NIP with the country prefix in front.
    if (!trim(M_REGON).empty()) return !ZLY_NIP(trim(M_NIP_KRAJ) + trim(M_REGON));
    if (!invoice_needs_name(*k) || trim(M_ODB).empty()) return true;
    // An empty number is allowed when PUSTYNIP.TXT exists, on kinds with the no-tax-number
    // keyword, and on gross FD or FZ kinds.
    if (FILE_X("PUSTYNIP.TXT") || has(*k, Keyword::NoTaxNumber) || (k->gross() && (k->code_is("FD") || k->code_is("FZ"))))
        return true;
    _OKNO_("Wpisz NIP !");
    // After the warning, only fiscal kinds let the field stay empty.
    return has(*k, Keyword::Fiscal);
}

bool nip_field_offered() {
    const std::optional<Kind> k = header_kind();
    const char kto = k ? class_of_kto(k->kto).kto : ' ';
    // The tax-number lookup is offered only when J_GETNIP is "T", the kind is not a correction,
    // the class is O, D or F and no code is typed yet.
    return J_GETNIP == "T" && k && !k->corrects() && (kto == 'O' || kto == 'D' || kto == 'F') && trim(M_ODB).empty();
}

bool find_by_nip() {
    const std::optional<Kind> k = header_kind();
    if (!k || trim(M_REGON).empty()) return true;
    SelectedArea back;
    if (!select_class_table(class_of_kto(k->kto))) return true;
    KeptPosition kept;
    // Always true. A hit only puts the found code into M_ODB and onto row 2, column 72.
    if (seek_nip(trim(M_REGON))) {
        M_ODB = field_text("ODB");
        DISPOUTAT(2, 72, M_ODB);  // the code field then takes the rest, as for a typed code
    }
    return true;
}

bool SPR_ODB() {
    const std::optional<Kind> k = header_kind();
    if (!k) return false;
    {
        // Leading blanks are dropped and the code padded to 8, so " AB" becomes "AB" and 6 blanks.
        std::string typed = M_ODB;
        typed.erase(0, std::min(typed.size(), typed.find_first_not_of(' ')));
        M_ODB = padded(typed, 8);
    }
    const std::string code = trim(M_ODB);
    // An empty code is refused on orders and on WZ outside correction (KLUCZ 2), where DETAL is
    // taken instead. Card receipts may take POLKARD, and moves need a target unless they are
    // receipts. Anything else is accepted blank.
    if (code.empty()) {
        if (is_order_kind(k->rd)) {
            twice("KTO ZAMAWIA ??");
            return false;
        }
        if (k->code_is("WZ")) {
            if (KLUCZ != 2) {
                twice("KOMU DAJESZ ??");
                return false;
            }
            take_pseudo(*k, "DETAL   ");
            return true;
        }
        if (take_card_acquirer()) return true;
        if (k->moves() && !has(*k, Keyword::Receipt)) {
            _OKNO_("Napisz gdzie przesunac");
            return false;
        }
        return true;
    }
    SelectedArea back;
    if (!select_class_table(class_of_kto(k->kto))) return true;
    bool found = false;
    // A code no longer than J_LEN_P opens the picker; leaving it empty clears the contractor but
    // still accepts the field.
    if (static_cast<int>(code.size()) <= J_LEN_P) {
        if (!ZO_HELP(k->kto)) {
            clear_contractor();
            return true;
        }
        __KEYBOARD("");  // the picker's Enter is for a code field read on its own
        // The class table is selected again before the seek.
        select_class_table(class_of_kto(k->kto));
        found = seek_code(M_ODB);
    } else {
        found = seek_code(M_ODB);
        // An unknown full code is either blanked on "no" or kept on "yes". It stays unfound, so
        // take_found is skipped and SPR_NODB appends it later.
        if (!found) {
            _OKNO_("BRAK KONTRAHENTA O PODANYM KODZIE");
            if (!OKNO("CZY WPISAC GO DO KATALOGU ?", "T")) {
                M_ODB = std::string(8, ' ');
                M_NODB = std::string(50, ' ');
                return true;
            }
        }
    }
    if (found) take_found(*k);
    // If the details form refuses, an Esc is queued and the code field fails.
    if (!NOWY_ODB()) {
        __KEYBOARD({K_ESC});
        return false;
    }
    show_discounts();
    return true;
}

bool NOWY_ODB() {
    const std::optional<Kind> k = header_kind();
    if (!k) return true;
    // A name containing "NIE CZYNNY" gets a red-on-white banner on row 0, a tone and a 2-second
    // pause before the window.
    if (M_NODB.find("NIE CZYNNY") != std::string::npos) {
        DISPOUTAT(0, 0, padded("*** Klient " + trim(M_ODB) + " nie jest czynnym podatnikiem VAT ***", 80), "W+/R");
        TONE(800, 1);
        INKEY(2);
        _OKNO_("Klient nie jest czynnym podatnikiem");
    }
    // What the class table keeps decides the form's rows.
    bool has_name1 = false, has_name2 = false, has_agent = false, has_route = false, has_place = false,
         has_licence = false;
    int discounts = 0;
    // Reset on every opening, so one contractor's extras never reach another; they are loaded only
    // when the code is found.
    extras_ = {};
    {
        SelectedArea back;
        if (select_class_table(class_of_kto(k->kto))) {
            has_name1 = FIELDPOS("NODB1") > 0;
            has_name2 = FIELDPOS("NODB2") > 0;
            has_agent = FIELDPOS("KOMU") > 0;
            has_route = FIELDPOS("KIER") > 0;
            has_place = FIELDPOS("MIEJSCE") > 0;
            has_licence = FIELDPOS("DATA_KON") > 0 && FIELDPOS("DATA_KO2") > 0;
            // The count of discount fields follows the highest one present: RABAT3 means three.
            discounts = FIELDPOS("RABAT3") ? 3 : FIELDPOS("RABAT2") ? 2 : FIELDPOS("RABAT") ? 1 : 0;
            KeptPosition kept;
            if (!trim(M_ODB).empty() && seek_code(M_ODB)) extras_ = read_extras();
        }
    }
    const bool sale = k->sale();
    const bool licence = sale && has_licence && FILE_X("KONCESJA.TXT") && PRAWA(7);
    // Rows are 5 for the name, 4 fixed ones and the optional ones, plus the bank row and the
    // frame. With no extra names and a sale without place or licence: 5+4+1+1+1 = 12, matching
    // name 5, code 6, street 7, number 8, phone 9, notes 10, bank 11, frame 12.
    const int bottom = 5 + 4 + (has_name1 ? 1 : 0) + (has_name2 ? 1 : 0) + (sale ? 1 : 0) + (sale && has_place ? 1 : 0) +
                       (licence ? 1 : 0) + 1 + 1;
    const ScreenImage under = SAVESCREEN(4, 0, bottom, 79);
    SCROLL(4, 0, bottom, 79);
    DISPBOX(4, 0, bottom, 79, 2);
    // With LITERY_M.TXT present the fields keep mixed case; otherwise "@!" turns them upper case.
    const std::string upper = FILE_X("LITERY_M.TXT") ? "" : "@!";
    // The name lines scroll in 49 columns, inside the frame.
    const std::string name_picture = upper.empty() ? "@S49" : "@!S49";
    int row = 5;
    DISPOUTAT(row, 1, "Nazwa kontrahenta           :");
    __GET(row, 30, "M_NODB", name_picture, VAT_NODB);
    if (has_name1) __GET(++row, 30, "M_NODB1", name_picture);
    if (has_name2) __GET(++row, 30, "M_NODB2", name_picture);
    DISPOUTAT(++row, 1, "Kod pocztowy, miejscowosc   :");
    __GET(row, 30, "M_KODB", "99-999");
    __GET(row, 38, "M_MODB", upper);
    DISPOUTAT(++row, 1, "Ulica                       :");
    __GET(row, 30, "M_UODB", upper);
    DISPOUTAT(++row, 1, "Nr identyfikacyjny..........:");
    // Decided once, before READMODAL, so changing the number inside the form does not lock or open
    // the fields.
    const bool nip_open = nip_editable(*k);
    __GET(row, 30, "M_NIP_KRAJ", "!!", {}, [nip_open] { return nip_open; });
    __GET(row, 33, "M_REGON", "@!", VAT_REGON, [nip_open] { return nip_open; });
    if (has_agent) {
        DISPOUTAT(row, 48, "Kod opiekuna");
        __GET(row, 61, "M_KOMU", "!!!!!!!!");
    }
    ++row;
    if (has_route) {
        DISPOUTAT(row, 1, "Tel:");
        __GET(row, 6, "M_TEL", "");
        DISPOUTAT(row, 27, "Kier.:");
        __GET(row, 34, "M_KIER", "!!!");
    } else {
        DISPOUTAT(row, 1, "Nr telefonu :");
        __GET(row, 15, "M_TEL", "");
    }
    if (discounts > 0) {
        // Only right 1 changes a customer's discounts.
        const auto may = [] { return PRAWA(1); };
        const char* const vars[] = {"M_RABAT", "M_RABAT2", "M_RABAT3"};
        const char* const label = discounts == 3 ? "Rab" : discounts == 2 ? "Rabaty:" : "Rabat:";
        DISPOUTAT(row, 40, label);
        // Fields begin one column after the label, 7 apart; "Rabaty:" gives columns 48 and 55.
        int col = 40 + static_cast<int>(std::string(label).size()) + 1;
        for (int i = 0; i < discounts; ++i, col += 7) __GET(row, col, vars[i], "999.99", {}, may);
    }
    if (sale) {
        DISPOUTAT(++row, 1, "Uwagi:");
        __GET(row, 8, "notes", [] { return Value(extras_.notes); },
              [](const Value& v) { extras_.notes = std::get<std::string>(v); }, upper);
        if (has_place) {
            DISPOUTAT(++row, 1, "DOST.");
            __GET(row, 7, "place", [] { return Value(extras_.place); },
                  [](const Value& v) { extras_.place = std::get<std::string>(v); }, upper);
        }
        if (licence) {
            DISPOUTAT(++row, 1, "Koncesja p.");
            __GET(row, 13, "licence_from", [] { return Value(extras_.licence_from); },
                  [](const Value& v) { extras_.licence_from = std::get<platform::Date>(v); });
            DISPOUTAT(row, 25, "w.");
            __GET(row, 28, "licence_to", [] { return Value(extras_.licence_to); },
                  [](const Value& v) { extras_.licence_to = std::get<platform::Date>(v); });
        }
    }
    DISPOUTAT(++row, 1, "Bank i nr r-ku  :");
    __GET(row, 19, "M_BODB", "@S25");
    __GET(row, 45, "M_NRBO", "@S34");
    // A copy taken before READMODAL, compared after it to set `changed`.
    const Extras loaded = extras_;
    READMODAL();
    const bool escaped = LASTKEY() == K_ESC;
    extras_.changed = !(extras_ == loaded);
    extras_.code = M_ODB;
    RESTSCREEN(4, 0, bottom, 79, under);
    // Esc on an invoice still lacking a name or a tax number makes the form fail.
    if (escaped && invoice_needs_name(*k) && (!header_has_name() || trim(M_REGON).empty())) return false;
    return true;
}

// True only for edits made to the contractor now in the header.
bool extras_changed() { return extras_.changed && extras_.code == M_ODB; }

bool SPR_NODB() {
    const std::optional<Kind> k = header_kind();
    if (!k || trim(M_ODB).empty()) return true;
    if (!header_has_name()) return false;
    const ContractorClass& c = class_of_kto(k->kto);
    SelectedArea back;
    if (!select_class_table(c)) return true;
    KeptPosition kept;
    // An unknown code is appended from the header's values. Failure returns false only when the
    // table is busy.
    if (!seek_code(M_ODB)) {
        std::vector<std::pair<std::string, Value>> header;
        // The header values are captured before ZO_ZER clears the form variables, then put back
        // into them for the append.
        for (const std::string& name : kCopied) header.emplace_back(name, memvar_get("M_" + name).value_or(Value()));
        const std::string code = M_ODB;
        AppendResult r;
        {
            FormVariablesKept keep(contractor_fields());
            ZO_ZER();
            M_ODB = code;
            for (const auto& [name, v] : header) memvar_put("M_" + name, v);
            r = append_contractor(code, trim(M_REGON));
        }
        // A tax number already on file makes the header take that existing contractor instead of
        // adding one.
        if (r == AppendResult::NipTaken) {
            _OKNO_("Masz juz taki NIP");
            M_ODB = field_text("ODB");
            take_found(*k);
            return true;
        }
        // Added but not found or not locked in 10 tries returns true with the extras unwritten.
        if (r != AppendResult::Added || !seek_code(code) || !REC_LOCK(10)) return r != AppendResult::Busy;
        // The new customer's discounts and what the details form added besides the header.
        write_own_data(*k, c);
        extras_.changed = false;
        DBCOMMIT();
        DBUNLOCK();
        return true;
    }
    if (!REC_LOCK(10)) return true;  // busy: tried again at the next closing check
    bool changed = false;
    auto put = [&changed](const std::string& name, const std::string& value) {
        if (FIELDPOS(name) == 0 || trim(field_text(name)) == trim(value)) return;
        FIELDPUT(name, value);
        changed = true;
    };
    for (const char* name : {"NODB", "NODB1", "NODB2", "KODB", "MODB", "UODB"})
        if (KLUCZ != 1 || trim(field_text(name)).empty()) put(name, memvar_text(std::string("M_") + name));
    std::string nip = trim(M_REGON);
    // Numbers shorter than 6 characters and those of DETAL or POLKARD are never written.
    if (nip.size() < 6 || M_ODB == "DETAL   " || trim(M_ODB) == "POLKARD") nip.clear();
    if (!nip.empty()) put("REGON", nip);
    // The country prefix follows only when a name, address or number field was already changed.
    if (changed) put("NIP_KRAJ", M_NIP_KRAJ);
    for (const char* name : {"TEL", "BODB", "NRBO", "KOMU"}) {
        const std::string v = memvar_text(std::string("M_") + name);
        if (!trim(v).empty()) put(name, v);
    }
    // The farmer's ODBIORCA goes into NOTES unless empty or starting with either of the two tested
    // characters.
    if (opis_has(k->opis, Keyword::Farmer) && !M_ODBIORCA.starts_with("\xF1") && !M_ODBIORCA.starts_with("^") &&
        !trim(M_ODBIORCA).empty())
        put("NOTES", M_ODBIORCA);
    changed = write_own_data(*k, c) || changed;
    extras_.changed = false;
    // A changed record is stamped with today's date and "A" where both fields exist.
    if (changed && FIELDPOS("DATA_INI") && FIELDPOS("NR_INI")) {
        FIELDPUT("DATA_INI", DATE());
        FIELDPUT("NR_INI", std::string("A"));
    }
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

bool INFO_D_W() {
    const std::optional<Kind> k = header_kind();
    // Customers only, and only on sales or WZ; a blocked customer or a refused late-payer warning
    // fails the field.
    if (!k || trim(M_ODB).empty() || class_of_kto(k->kto).kto != 'O') return true;
    if (!(k->sale() || k->code_is("WZ"))) return true;
    if (!confirm_sales_block(M_ODB, M_SPZ)) return false;
    // The late-payer check is made only on new issuing documents.
    if (KLUCZ == 0 && k->issues() && !confirm_late_payer(M_ODB, M_SPZ, M_DATA)) return false;
    show_debt_indicator(5, 67, M_ODB);
    if (KLUCZ == 0 && k->sale()) {
        // The credit limit is weighed against the current M_WARTOSC, only on new sales; an excess
        // must be confirmed.
        const CreditLimit limit = check_credit_limit(M_ODB, M_WARTOSC, M_SPZ);
        if (limit.checked && limit.excess > Decimal() && !confirm_credit_limit(M_ODB, M_WARTOSC, M_SPZ)) return false;
    }
    return true;
}

}  // namespace sklad
