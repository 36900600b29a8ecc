// The editor's header on the screen: the frame, the display of the header and the header form.
#include "documents/header_form.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "contractors/classes.h"
#include "contractors/discipline.h"
#include "data/access.h"
#include "data/engine.h"
#include "documents/currency.h"
#include "documents/header.h"
#include "documents/header_fields.h"
#include "documents/header_vars.h"
#include "documents/kind_field.h"
#include "documents/reservations.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"

namespace sklad {

using platform::text::trim;

namespace {

bool given_document_ = false;

const char* const kTitles[3] = {"    E D Y C J A   D O W O D O W    ", "     WYSWIETLANIE   DOWODOW        ",
                                " P O P R A W A    D O W O D O W    "};
const std::string kBoxRow = std::string(
    "Rd:     \xB3 Nr:         \xB3 Data:           \xB3P\x9D" "atnosc:      \xB3 Mag:   \xB3 Kod:         ");
const int kSeparators[] = {8, 22, 40, 56, 65};
const int kLineColumns[] = {3, 12, 43, 53, 63, 68};

std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

std::string rule_row(char join) {
    std::string row(80, '\xC4');
    for (int c : kSeparators) row[static_cast<std::size_t>(c)] = join;
    return row;
}

// Whether the second remarks line (row 6) is read: sales other than orders, purchase corrections.
bool second_remarks_line(const Kind& k) { return (k.sale() && !is_order_kind(k.rd)) || k.is_class("KZ"); }

// Whether the due date is shown and read on row 1: purchases and kinds with "SPZ=".
bool shows_due_date(const Kind& k) { return k.purchase() || forced_payment(k.opis).has_value(); }

// The contractor data as the header holds them, to tell a change that needs writing back.
std::vector<Value> contractor_data() {
    std::vector<Value> v;
    for (const char* name : {"M_ODB", "M_NODB", "M_NODB1", "M_NODB2", "M_KODB", "M_MODB", "M_UODB", "M_NIP_KRAJ",
                             "M_REGON", "M_TEL", "M_BODB", "M_NRBO", "M_KIER", "M_KOMU", "M_RABAT", "M_RABAT2",
                             "M_RABAT3"})
        v.push_back(memvar_get(name).value_or(Value()));
    return v;
}

// What of the form depends on the kind: the due date, the purchase details, the import's currency
// and the row they take.
int form_shape(const std::optional<Kind>& k) {
    if (!k) return 0;
    return (shows_due_date(*k) ? 1 : 0) | (k->purchase() ? 2 : 0) | (has(*k, Keyword::Import) ? 4 : 0) |
           (k->is_class("KZ") ? 8 : 0) | (second_remarks_line(*k) ? 16 : 0);
}

int form_shape_ = 0;               // the shape the form being read was laid out for
bool relayout_ = false;            // the kind chosen needs other fields: the form is laid out again

// A kind whose fields differ from those of the form being read ends the read; the form is laid
// out again and goes on after the kind.
void relayout_if_needed() {
    if (form_shape(header_kind()) == form_shape_) return;
    relayout_ = true;
    READKILL(true);
}

// Receipts paid in cash on the quick sale setting have their date checked as soon as the kind is.
bool quick_receipt(const Kind& k) {
    return (k.code_is("SD") || is_receipt_kind(k.rd) || has(k, Keyword::Receipt)) && M_SPZ.starts_with("G") &&
           J_SD_Z1MAG == "T";
}

// The import's currency: a code of letters ("PLN" reads as none); the day's rate from the rate
// table when the header has none yet.
bool currency_valid() {
    std::string code = trim(M_WALUTA);
    if (code == "PLN") code.clear();
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return false;
    M_WALUTA = padded(code, 3);
    if (code.empty()) {
        M_KURS = Decimal();
        return true;
    }
    if (M_KURS <= Decimal()) M_KURS = WAL_SEEK(code, M_DATA);
    return true;
}

// The rate typed for the import's currency becomes the day's rate in the rate table.
bool rate_valid() {
    if (M_KURS < Decimal()) M_KURS = Decimal();
    if (!trim(M_WALUTA).empty() && M_KURS > Decimal()) ADD_WAL(M_WALUTA, M_DATA, M_KURS);
    return true;
}

// The kind field's validator in the editor: "!!" opens the parked entries of a new document; a
// new kind for an entry with lines releases their reservations first and reserves them again
// under the kind the lines end with.
bool kind_valid() {
    if (KLUCZ == 0 && M_RD.starts_with("!!")) {  // typed over the kind shown
        M_RD = kind_code(J_RD);
        if (offer_parked_entries()) {
            SAY_PELNY_NAG();
            relayout_if_needed();
            return true;
        }
        return false;
    }
    const bool with_lines = KLUCZ == 0 && entry_has_lines();
    if (with_lines && !ZW_REZ_WYJSCIE()) return false;
    const bool ok = SPR_RD();
    if (with_lines) reserve_all_lines();
    if (!ok) return false;
    const std::optional<Kind> k = header_kind();
    if (!k) return false;
    if (KLUCZ == 0 && !with_lines) {
        const std::string mag = k->proposed_warehouse();
        const std::string mine = trim(M_NR_MAG);
        if (!mag.empty()) M_MAG = mine.empty() || mine.find(mag) != std::string::npos ? mag : mine.substr(0, 1);
        if (const auto p = kind_payment(*k, J_SPZ.empty() ? 'G' : J_SPZ[0], J_TEZ, FILE_X("SPZZMIEN.TXT"))) {
            M_SPZ = std::string(1, p->first);
            M_TEZ = p->second;
            M_TERMIN = M_DATA + M_TEZ;
        }
        if (has(*k, Keyword::Receipt)) {
            M_ODB = "PARAGON ";
            M_NODB = padded("PARAGON", 50);
        }
    }
    SAY_PELNY_NAG();
    if (KLUCZ == 0 && quick_receipt(*k)) SPR_DATA();
    relayout_if_needed();
    return true;
}

void twice(const std::string& text) {
    _OKNO_(text);
    _OKNO_(text);
}

// A correction of a document whose remarks begin with the lock character (code 5) is refused; the
// mark of a document under correction (three of them) lets the supervisor through with a warning.
bool correction_locked() {
    const std::string lock(1, '\x05');
    if (!M_ODBIORCA.starts_with(lock)) return false;
    if (M_ODBIORCA.starts_with(lock + lock + lock) && trim(M_NR) == "0") {
        twice(lock + lock + lock + " - nie poprawiaj");
        return false;
    }
    twice(lock + " - poprawe wybij sobie z glowy");
    return true;
}

bool correction_refused_ = false;  // the number field refused a correction: the editor ends
bool to_remarks_ = false;          // a new sale correction goes from its payment to its remarks

// The payment of a new sale correction that names no corrected invoice yet is followed by its
// remarks (the invoice's number), unless the operator was moving back.
bool payment_valid() {
    if (!SPR_SPZ()) return false;
    const std::optional<Kind> k = header_kind();
    if (KLUCZ == 0 && k && k->is_class("KS") && trim(M_ODBIORCA).empty() && !entry_has_lines() &&
        LASTKEY() != K_UP && LASTKEY() != K_SH_TAB) {
        to_remarks_ = true;
        READKILL(true);
    }
    return true;
}
bool up_out_ = false;              // Up-arrow left the form's first field: the form starts over

bool number_valid() {
    if (!SPR_NRD()) return false;
    if (!PELNY_NAG()) return KLUCZ == 2;  // a correction may open a new header of that number
    SAY_PELNY_NAG();
    if (KLUCZ == 2 && correction_locked()) {
        correction_refused_ = true;
        READKILL(true);
    }
    return true;
}

bool name_is_enough(const Kind& k) {
    if (k.is_class("KS") || trim(M_ODBIORCA).starts_with("ZAM ")) return true;
    const bool needs_name = (k.is_class("RS") && k.code_is("F")) || k.purchase() || k.code_is("W");
    if (needs_name && !header_has_name()) return false;
    if (k.moves() && trim(M_ODB).empty()) return false;
    const char m = M_SPZ.empty() ? ' ' : M_SPZ[0];
    if (m != 'B' && m != 'G' && trim(M_ODB).empty()) return false;
    return true;
}

}  // namespace

void set_given_document(bool given) { given_document_ = given; }

std::pair<std::string, std::string> remarks_prompts(const Kind& k) {
    if (k.is_class("KS")) return {"Nr faktury korygowanej      :", "Przyczyna korekty _ _ _ _ _ :"};
    if (k.is_class("KZ")) return {"Nr fak.korygujacej / do fak.:", "Przyczyna korekty . . . . . :"};
    if (k.receives()) {
        if (opis_has(k.opis, Keyword::Farmer)) return {"Nr dow. osobistego / nr stada", ""};
        if (opis_has(k.opis, Keyword::Commission)) return {"UWAGI                       :", ""};
        return {"Nr faktury lub WZ           :", ""};
    }
    return {"Uwagi                       :", ""};
}

void paint_editor_frame() {
    const std::optional<Kind> k = header_kind();
    const bool green = FILE_X("SMALL.TXT") || (k && k->opis.find("FORMA") != std::string::npos);
    const std::string month = HH.size() >= 5 ? trim(MIESIAC(HH.substr(3, 2), HH.substr(0, 2))) : "";
    const int mode = KLUCZ >= 0 && KLUCZ <= 2 ? KLUCZ : 0;
    CLS();
    DISPOUTAT(0, 0, padded(trim(M_NAZWISKO) + kTitles[mode] + month, 80), green ? "W+/G" : "W+/B");
    DISPOUTAT(1, 0, rule_row('\xC2'));
    DISPOUTAT(2, 0, kBoxRow);
    DISPOUTAT(3, 0, rule_row('\xC1'));
    DISPOUTAT(4, 0, "Nazwa kontrahenta           :");
    std::string heading = std::string(" Lp\xB3INDEKS  \xB3NAZWA") + std::string(25, ' ') +
                          "\xB3  ILOSC  \xB3   CENA  \xB3 %  \xB3  WARTOSC  ";
    DISPOUTAT(8, 0, heading);
    std::string empty(80, ' ');
    for (int c : kLineColumns) empty[static_cast<std::size_t>(c)] = '\xB3';
    for (int row = 9; row <= 22; ++row) DISPOUTAT(row, 0, empty);
    DISPOUTAT(24, 0, padded("F1-Pomoc", 69) + "Esc-Wyjscie");
}

void SAY_PELNY_NAG() {
    const std::optional<Kind> k = header_kind();
    DISPOUTAT(2, 4, M_RD);
    DISPOUTAT(2, 13, M_NRD);
    DISPOUTAT(2, 30, M_DATA.dmy());
    DISPOUTAT(2, 51, padded(M_SPZ, 1));
    DISPOUTAT(2, 53, Decimal(M_TEZ).str(3, 0));
    DISPOUTAT(2, 63, padded(M_MAG, 1));
    DISPOUTAT(2, 72, padded(M_ODB, 8));
    if (k && shows_due_date(*k)) DISPOUTAT(1, 46, M_TERMIN.dmy());
    else DISPOUTAT(1, 46, rule_row('\xC2').substr(46, 10));  // a kind shown before may have had one
    SCROLL(6, 0, 7, 79);
    DISPOUTAT(4, 30, padded(M_NODB, 50));
    const auto [first, second] = k ? remarks_prompts(*k) : std::pair<std::string, std::string>{"Uwagi                       :", ""};
    if (KLUCZ == 1 && k && class_of_kto(k->kto).kto == 'O' && !trim(M_NODB1).empty()) {
        // Viewing: a customer's second name line under its name, the remarks below.
        DISPOUTAT(5, 0, std::string(30, ' ') + padded(M_NODB1, 50));
        DISPOUTAT(6, 0, padded(first, 30) + padded(M_ODBIORCA, 50));
        return;
    }
    DISPOUTAT(5, 0, padded(first, 30) + padded(M_ODBIORCA, 50));
    if (!second.empty() || trim(M_ODBIORC1).size()) DISPOUTAT(6, 0, padded(second, 30) + padded(M_ODBIORC1, 50));
}

void paint_line_keys() {
    std::string row;
    if (KLUCZ == 1) row = "F1-Pomoc    F2-Rabat                         F5-DRUK                 Esc-Wyjscie";
    else if (KLUCZ == 2) row = "F1-Pomoc    F2-Rabat    F4-Edycja nag\x9D" "owka   F5-DRUK                 Esc-Wyjscie";
    else row = padded("F1-Pomoc", 69) + "Esc-Wyjscie";
    DISPOUTAT(24, 0, padded(row, 80));
}

HeaderResult ED_NAG() {
    struct ConfirmOff {
        bool before = app_console().settings().confirm;
        ConfirmOff() { app_console().settings().confirm = false; }
        ~ConfirmOff() { app_console().settings().confirm = before; }
    } confirm_off;
    const std::string upper = FILE_X("LITERY_M.TXT") ? "" : "@!";
    int start = 2;  // the first field after the guard below; after a new layout, the field after the kind
    for (;;) {
        SAY_PELNY_NAG();
        const int start_at = std::exchange(start, 2);
        correction_refused_ = up_out_ = relayout_ = to_remarks_ = false;
        const std::vector<Value> contractor_before = contractor_data();
        const bool kind_open = !M_WYDRUKOWANY && !M_WZNOWIONY && !given_document_;
        // Never entered: the read reaches it only by Up-arrow out of the first field it entered.
        __GET(2, 4, "M_RD", "!!!", {}, [] {
            up_out_ = true;
            READKILL(true);
            return false;
        });
        __GET(2, 4, "M_RD", "!!!", kind_valid, [kind_open] { return kind_open; });
        if (KLUCZ != 0) __GET(2, 13, "M_NRD", "XXXXXXXX", number_valid, [] { return !given_document_; });
        const std::optional<Kind> k0 = header_kind();
        form_shape_ = form_shape(k0);
        const bool display_only = KLUCZ == 1 || (KLUCZ == 2 && k0 && has(*k0, Keyword::ProForma));
        if (display_only) {
            READMODAL(start_at);
            if (correction_refused_) return HeaderResult::EndEditor;
            if (relayout_) start = 3;
            if (up_out_ || relayout_) continue;
            if (LASTKEY() == K_ESC) return HeaderResult::Abandoned;
            return HeaderResult::Accepted;
        }
        __GET(2, 30, "M_DATA", "", SPR_DATA);
        __GET(2, 51, "M_SPZ", "!", payment_valid);
        if (k0 && shows_due_date(*k0)) __GET(1, 46, "M_TERMIN", "", SPR_TERMIN);
        __GET(2, 53, "M_TEZ", "999", SPR_TEZ);
        __GET(2, 63, "M_MAG", "!", SPR_MAG);
        if (J_GETNIP == "T") __GET(1, 67, "M_REGON", "@!", find_by_nip, nip_field_offered);
        // The remarks' place in the read: guard, kind, [number], date, payment, [due date], term,
        // warehouse, [tax number], code, name, remarks.
        const int remarks_at = 2 + (KLUCZ != 0 ? 1 : 0) + 2 + (k0 && shows_due_date(*k0) ? 1 : 0) + 2 +
                               (J_GETNIP == "T" ? 1 : 0) + 2 + 1;
        __GET(2, 72, "M_ODB", "!!!!!!!!", SPR_ODB);
        __GET(4, 30, "M_NODB", upper, VAT_NODB);
        __GET(5, 30, "M_ODBIORCA", "", FV_RU_, [] {
            const std::optional<Kind> k = header_kind();
            if (!k) return true;
            const std::string remarks = trim(M_ODBIORCA);
            return !((k->sale() && remarks.starts_with("WZ")) || (k->code_is("PZ") && M_ODBIORCA.starts_with("ZZ ")));
        });
        if (k0 && second_remarks_line(*k0)) __GET(6, 30, "M_ODBIORC1", "");
        if (k0 && k0->purchase()) {
            // The supplier's invoice date; imports also their currency, rate and foreign total. Row 6
            // unless a purchase correction keeps its reason there.
            const int row = k0->is_class("KZ") ? 7 : 6;
            DISPOUTAT(row, 3, "Data FV:");
            __GET(row, 12, "M_DATA_FA", "");
            if (has(*k0, Keyword::Import)) {
                DISPOUTAT(row, 25, "Waluta: ");
                __GET(row, 33, "M_WALUTA", "!!!", currency_valid);
                DISPOUTAT(row, 38, "Kurs:");
                __GET(row, 43, "M_KURS", "@Z 99999.999999", rate_valid);
                DISPOUTAT(row, 57, "$$:");
                __GET(row, 60, "M_DOLAR", "@Z 999999999.99");
            }
        }
        READMODAL(start_at);
        if (correction_refused_) return HeaderResult::EndEditor;
        if (relayout_ || to_remarks_) {
            start = relayout_ ? 3 : remarks_at;
            continue;
        }
        if (LASTKEY() == K_ESC) {
            if (!header_has_name()) return HeaderResult::Abandoned;
            if (OKNO("CZY CHCESZ WYJSC Z TEJ OPCJI ?", "T")) return HeaderResult::Abandoned;
            continue;
        }
        if ((contractor_data() != contractor_before || extras_changed()) && !trim(M_ODB).empty()) SPR_NODB();
        if (up_out_) continue;
        if (!SPR_DATA()) continue;
        const std::optional<Kind> k = header_kind();
        if (!k) continue;
        if (k->moves() && trim(M_ODB).empty()) {
            if (has(*k, Keyword::Receipt)) {
                take_receipt_buyer();
                SAY_PELNY_NAG();
            } else {
                _OKNO_("Napisz gdzie przesunac");
                continue;
            }
        }
        if (!name_is_enough(*k)) {
            _OKNO_("Wpisz dane klienta");
            continue;
        }
        show_discounts();
        if (has(*k, Keyword::Route) && !trim(M_KIER).empty()) DISPOUTAT(4, 71, "Kier. " + padded(M_KIER, 3), "W*+/N");
        return HeaderResult::Accepted;
    }
}

}  // namespace sklad
