// The form of the kind editor: rows 0 to 12 of the screen, over the M_ variables of the record.
#include <array>

#include "data/access.h"
#include "data/engine.h"
#include "documents/rd_screen.h"
#include "platform/text/basic.h"
#include "screens/record_form.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

using platform::text::trim;

namespace {

// The fields that form_blank, form_read and form_write carry between the record and their M_
// variables.
const std::vector<std::string> kFields = {
    "RD",      "OPIS",   "R_P",    "S_Z",     "CUV",     "KTO",      "MAG",     "POZIOM",   "NB",
    "KOMU",    "BANK",   "GRUPA",  "GR_RD",   "UZGODNIC", "WN",      "MA",      "N_WN",     "N_MA",
    "V_WN",    "V_MA",   "N_RR_WN", "N_RR_MA", "CDN_OPIS", "CDN_RT", "CDN_RV",  "JPK_N",    "JPK_V",
    "JPK_N2",  "JPK_V2", "JPK_XX", "TYP_DOK", "KSEF_TN",
};

// The colour of the labels on the marker page.
constexpr std::string_view kLabels = "G/N";  // the marker page

// A missing or non-text M_ variable reads as an empty string, so callers never see a null.
std::string text_of(std::string_view field) {
    const std::optional<Value> v = memvar_get("M_" + std::string(field));
    const std::string* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s ? *s : std::string();
}

// An empty field reads as a space, which the checks below treat as blank.
char letter_of(std::string_view field) {
    const std::string s = text_of(field);
    return s.empty() ? ' ' : s[0];
}

void put_text(std::string_view field, const std::string& value) { memvar_put("M_" + std::string(field), value); }

// The field is on the form when the table has it.
bool have(std::string_view field) { return FIELDPOS(field) > 0; }

// A field the table lacks gets no input, though the caller still draws its label.
void get(int row, int col, std::string_view field, std::string_view picture, std::string_view colour,
         std::function<bool()> valid = {}, std::function<bool()> when = {}) {
    if (have(field)) __GET(row, col, "M_" + std::string(field), picture, std::move(valid), std::move(when), colour);
}

// A one-letter field accepting only the letters of `allowed`.
std::function<bool()> one_of(std::string field, std::string allowed) {
    // A blank field reads as a space, so it passes only when `allowed` holds a space, as in "TN ".
    return [field, allowed] { return allowed.find(letter_of(field)) != std::string::npos; };
}

bool sale() { return letter_of("S_Z") == 'S'; }
bool purchase() { return letter_of("S_Z") == 'Z'; }
bool stock_only_or_combined() { return std::string_view("DXY").find(letter_of("S_Z")) != std::string_view::npos; }

// Periods from 22\01 name two markers anew and no longer offer MPP.
bool before_2022() { return HH.size() >= 5 && HH < "22\\01"; }

// A blank code, or zp not being open, is accepted without a search. The record number of zp is put
// back after the seek so the check leaves it where it was.
bool agent_known() {
    const std::string code = text_of("KOMU");
    if (trim(code).empty() || SELECT("zp") == 0) return true;
    SelectedArea selected;
    DBSELECTAREA("zp");
    const long recno = RECNO();
    const bool found = DBSEEK(Value(code));
    DBGOTO(recno);
    if (!found) _OKNO_("Brak opiekuna " + trim(code) + " w kartotece pracownikow", 2.0);
    return found;
}

// ---- the marker page: fifteen one-letter markers kept in JPK_XX
struct Marker {
    int position;  // 1 to 15 in JPK_XX
    std::string_view name, name_from_2022;
};

// Rows 5 to 11 on the left. The second name is used for periods from 22\01, when two markers are
// renamed.
const std::array<Marker, 7> kSaleLeft = {{{1, "SW", "WSTO_EE"}, {2, "EE", "IED"}, {3, "TP", "TP"},
                                          {4, "TT_WNT", "TT_WNT"}, {5, "TT_D", "TT_D"}, {6, "MR_T", "MR_T"},
                                          {7, "MR_UZ", "MR_UZ"}}};
// Rows 5 to 11 on the right. MPP at position 13 has no name from 2022 and is skipped there.
const std::array<Marker, 7> kSaleRight = {{{8, "I_42", "I_42"}, {9, "I_63", "I_63"}, {10, "B_SPV", "B_SPV"},
                                           {11, "B_SPV_DOSTAWA", "B_SPV_DOSTAWA"},
                                           {12, "B_MPV_PROWIZJA", "B_MPV_PROWIZJA"}, {13, "MPP", ""},
                                           {14, "KorektaPO", "KorektaPO"}}};

// Positions past the end of JPK_XX read as a space; only T, N, 1 or a space are accepted.
bool marker_valid(int position) {
    const std::string xx = text_of("JPK_XX");
    const char c = position <= static_cast<int>(xx.size()) ? xx[static_cast<std::size_t>(position - 1)] : ' ';
    return std::string_view("TN1 ").find(c) != std::string_view::npos;
}

// One marker: its name padded to `width`, "[T/N]:", and the letter.
void marker(int row, int col, std::string_view name, int width, int position, std::string_view colour) {
    std::string label(name);
    label.resize(static_cast<std::size_t>(width), ' ');
    DISPOUTAT(row, col, label + "[T/N]:", kLabels);
    const std::size_t i = static_cast<std::size_t>(position - 1);
    __GET(
        row, col + width + 7, "M_JPK_XX",
        [i] {
            const std::string xx = text_of("JPK_XX");
            return Value(std::string(1, i < xx.size() ? xx[i] : ' '));
        },
        [i](const Value& v) {
            // Padded to 20 first, so every position from 1 to 15 exists before it is written.
            // Clearing the letter stores a space.
            std::string xx = text_of("JPK_XX");
            xx.resize(20, ' ');
            const std::string* s = std::get_if<std::string>(&v);
            xx[i] = s && !s->empty() ? (*s)[0] : ' ';
            put_text("JPK_XX", xx);
        },
        "!", [position] { return marker_valid(position); }, {}, colour);
}

void marker_page(std::string_view colour) {
    SCROLL(5, 0, 12, 79);
    if (!have("JPK_XX")) return;
    const bool old = before_2022();
    if (sale()) {
        for (std::size_t i = 0; i < kSaleLeft.size(); ++i) {
            const Marker& m = kSaleLeft[i];
            marker(5 + static_cast<int>(i), 0, old ? m.name : m.name_from_2022, 10, m.position, colour);
        }
        for (std::size_t i = 0; i < kSaleRight.size(); ++i) {
            const Marker& m = kSaleRight[i];
            // The skipped MPP row stays empty, because the row still follows the array index.
            if (m.position == 13 && !old) continue;
            marker(5 + static_cast<int>(i), 40, m.name, 14, m.position, colour);
        }
    } else if (purchase()) {
        // Purchases have just IMP at position 15, plus MPP at 13 for periods before 22\01.
        marker(10, 0, "IMP", 10, 15, colour);
        if (old) marker(10, 40, "MPP", 14, 13, colour);
    }
    if (sale() || purchase()) {
        DISPOUTAT(12, 40, "Typ dokumentu :", kLabels);
        get(12, 56, "TYP_DOK", "!!!!!!", colour);
    }
}

// ---- the VAT-return column page (the editor opened for the tax file)
void column_page(std::string_view colour) {
    SCROLL(5, 0, 12, 79);
    // Only sale and purchase kinds have VAT-return columns; for other kinds the rows are just
    // cleared.
    if (!sale() && !purchase()) return;
    DISPOUTAT(6, 0, "Jednolity Plik Kontrolny.  NETTO w kolumnie:");
    get(6, 45, "JPK_N", "!!!", colour);
    DISPOUTAT(6, 50, "VAT w kolumnie:");
    get(6, 66, "JPK_V", "!!!", colour);
    DISPOUTAT(7, 0, sale() ? "prosze wpisac np. K19 czy K20, czy K34 czy cos podobnego lub pozostawic puste   "
                           : "prosze wpisac np. K45 czy K46, czy cos podobnego lub pozostawic puste           ");
    DISPOUTAT(9, 0, "Ustawienia dla odwrotnego obciazenia. NETTO:");
    get(9, 45, "JPK_N2", "!!!", colour);
    DISPOUTAT(9, 50, "VAT w kolumnie:");
    get(9, 66, "JPK_V2", "!!!", colour);
    DISPOUTAT(10, 0, "pozostawic puste jesli dany rejestr nie dotyczy odwrotnego obciazenia");
    DISPOUTAT(12, 0, "KSeF - czy dowod ma byc raportowany do KSeF ? ");
    get(12, 46, "KSEF_TN", "!", colour, [] { return letter_of("KSEF_TN") == 'T' || letter_of("KSEF_TN") == ' '; });
}

// One row of two accounts.
void accounts(int row, std::string_view label, std::string_view wn, std::string_view ma, std::string_view colour) {
    DISPOUTAT(row, 0, std::string(label) + "Wn     :");
    get(row, 17, wn, std::string(16, 'X'), colour);
    DISPOUTAT(row, 47, std::string(label) + "Ma     :");
    get(row, 64, ma, std::string(16, 'X'), colour);
}

}  // namespace

// The one field list shared by blanking, reading and writing the form.
const std::vector<std::string>& rd_fields() { return kFields; }

// A single static instance shared by the editor's screens, alive for the whole program.
RdPages& rd_pages() {
    static RdPages pages;
    return pages;
}

RdCounter& rd_counter() {
    static RdCounter counter;
    return counter;
}

// Only these fields are copied; every other member of Kind keeps its default.
Kind kind_in_form() {
    Kind k;
    k.rd = text_of("RD");
    k.opis = text_of("OPIS");
    k.r_p = letter_of("R_P");
    k.s_z = letter_of("S_Z");
    k.cuv = letter_of("CUV");
    k.kto = letter_of("KTO");
    k.mag = letter_of("MAG");
    k.nb = letter_of("NB");
    k.uzgodnic = letter_of("UZGODNIC");
    return k;
}

// Both counter values are zeroed, so a blank form writes no NRD.
void RD_ZER() {
    form_blank(kFields);
    rd_counter() = {};
}

void RD_READ() {
    form_read(kFields);
    const Decimal n = FIELDPOS("NRD") > 0 ? field_number("NRD") : Decimal();
    // Shown and read both start at NRD, so RD_REP writes NRD only after the number is edited.
    rd_counter() = {n, n};
}

bool code_allowed() {
    const std::string rd = kind_code(text_of("RD"));
    // The code is accepted when kind_code's form of it has no reserved prefix; otherwise the
    // reserved message is shown and the input stays.
    if (reserved_prefix(rd).empty()) return true;
    _OKNO_(reserved_message(rd), 2.0);
    return false;
}

bool RD_REP() {
    const Kind k = kind_in_form();
    if (has(k, Keyword::Consignment)) {
        // Consignment kinds must use a warehouse listed in J_MAG_KOMI, or a fixed fallback letter
        // when it is blank; any other MAG is replaced by the first allowed one.
        std::string allowed = trim(J_MAG_KOMI);
        if (allowed.empty()) allowed = "\xB3";
        if (allowed.find(k.mag) == std::string::npos) {
            _OKNO_("Zmieniam mag z " + std::string(1, k.mag) + " na " + allowed.substr(0, 1), 2.0);
            put_text("MAG", allowed.substr(0, 1));
        }
    }
    if (opis_has(k.opis, Keyword::Disk) || opis_has(k.opis, Keyword::MarginScheme)) put_text("UZGODNIC", "N");
    // Stock-only and combined kinds keep only the Wn/Ma pair, so their net, VAT and farmer
    // accounts are blanked to 16 spaces.
    if (stock_only_or_combined())
        for (std::string_view f : {"N_WN", "N_MA", "V_WN", "V_MA", "N_RR_WN", "N_RR_MA"})
            if (have(f)) put_text(f, std::string(16, ' '));
    // If the record cannot be written, the kind is reported as busy and the counter is left
    // unwritten.
    if (!form_write(kFields, 30)) {
        _OKNO_("Zajety rodzaj dowodu " + trim(k.rd), 2.0);
        return false;
    }
    RdCounter& c = rd_counter();
    // NRD is written separately, under its own lock, only when the shown number was edited.
    // Updating `read` afterwards keeps a second save from writing it again.
    if (c.shown != c.read && FIELDPOS("NRD") > 0) {
        if (!REC_LOCK(30)) {
            _OKNO_("Zajety rodzaj dowodu " + trim(k.rd), 2.0);
            return false;
        }
        FIELDPUT("NRD", c.shown);
        DBCOMMIT();
        DBUNLOCK();
        c.read = c.shown;
    }
    return true;
}

void RD_ED_KOD(std::string_view colour) {
    SCROLL(0, 0, 1, 79);
    DISPOUTAT(0, 0, "Rodzaj dowodu   :");
    __GET(0, 18, "M_RD", "!!!", code_allowed, {}, colour);
    if (letter_of("UZGODNIC") != ' ') DISPOUTAT(0, 69, "Uzgodnic: " + std::string(1, letter_of("UZGODNIC")));
}

// On the tax or marker page only rows 2 to 4 are cleared and drawn, leaving the rows below to
// those pages.
void RD_ED_RESZTA(std::string_view colour) {
    const RdPages& p = rd_pages();
    const bool prices = !p.tax && !p.markers;
    SCROLL(2, 0, prices ? 8 : 4, 79);
    DISPOUTAT(2, 0, "Opis           :");
    get(2, 17, "OPIS", "@!S63", colour);
    DISPOUTAT(3, 0, "Co robic       ?");
    get(3, 17, "R_P", "!", colour, one_of("R_P", "RPMK"));
    DISPOUTAT(3, 19, "R-rozchod,P-przyjecie,M-przesuniecie,K-korekte");
    if (have("GR_RD")) {
        DISPOUTAT(3, 65, ",Gr_rd");
        get(3, 71, "GR_RD", "@S8", colour);
    }
    DISPOUTAT(4, 0, "Co z VATem itp.?");
    get(4, 17, "S_Z", "!", colour, one_of("S_Z", "SZDXY"));
    DISPOUTAT(4, 19, "S-dowod sprzedazy, Z-zakupu, D-magazynowy, X/Y-kombinowany   ");
    if (!prices) return;
    DISPOUTAT(5, 0, "Jakie ceny     ?");
    get(5, 17, "CUV", "!", colour, one_of("CUV", "CUV"));
    DISPOUTAT(5, 19, "C-operacje w cenach zakupu, U-ceny zbytu z\x19 %, V-zbyt z\x18 % ");
    DISPOUTAT(6, 0, "Z kim kojarzyc ?");
    get(6, 17, "KTO", "!", colour, one_of("KTO", "ODPF"));
    DISPOUTAT(6, 19, "O-operacje z odbiorcami,D-dostawcami,P-pracownikami,F-reszta ");
    DISPOUTAT(7, 0, "Proponowany mag:");
    get(7, 17, "MAG", "!", colour, [] { return letter_of("MAG") != ' ' && letter_of("MAG") != '0'; });
    DISPOUTAT(7, 18, ", poziom cen:");
    get(7, 31, "POZIOM", "9", colour);
    DISPOUTAT(7, 37, "Netto/Brutto [N/B]:");
    get(7, 56, "NB", "!", colour, [] { return !sale() || letter_of("NB") == 'N' || letter_of("NB") == 'B'; });
    if (have("NRD")) {
        DISPOUTAT(7, 61, "Nr dowodu:");
        // The number is edited in the counter, not in an M_ variable, so form_write leaves NRD
        // alone and RD_REP writes it.
        __GET(
            7, 71, "M_NRD", [] { return Value(rd_counter().shown); },
            [](const Value& v) {
                if (const Decimal* d = std::get_if<Decimal>(&v)) rd_counter().shown = *d;
            },
            "99999999", {}, {}, colour);
    }
    if (sale()) {
        DISPOUTAT(8, 0, "Kod opiekuna   :");
        get(8, 17, "KOMU", "!!!!!!!!", colour, agent_known);
        if (have("BANK")) {
            DISPOUTAT(8, 27, "Nr bankow na " + text_of("RD") + ",np.12345");
            get(8, 52, "BANK", "XXXXXXXX", colour);
        }
    }
    if (have("GRUPA")) {
        DISPOUTAT(8, 61, "Kategoria:");
        get(8, 71, "GRUPA", "!!!!!!!!", colour);
    }
}

void RD_ED_WNMA(std::string_view colour) {
    const RdPages& p = rd_pages();
    // The marker page takes precedence over the tax page, and either one replaces the accounts.
    if (p.markers) return marker_page(colour);
    if (p.tax) return column_page(colour);
    SCROLL(9, 0, 12, 79);
    // Stock-only and combined kinds have one pair labelled Netto. Others have gross, net and VAT
    // pairs, plus NettoRR for farmer purchases, and on the CDN page only the gross pair.
    if (stock_only_or_combined()) {
        accounts(9, "Netto   ", "WN", "MA", colour);
    } else {
        accounts(9, "Brutto  ", "WN", "MA", colour);
        if (!p.cdn) {
            accounts(10, "Netto   ", "N_WN", "N_MA", colour);
            accounts(11, "VAT     ", "V_WN", "V_MA", colour);
            if (purchase() && opis_has(text_of("OPIS"), Keyword::Farmer)) accounts(12, "NettoRR ", "N_RR_WN", "N_RR_MA", colour);
        }
    }
    // The CDN fields fill rows 10 to 12, where the net and VAT pairs would otherwise stand.
    if (p.cdn && have("CDN_OPIS")) {
        DISPOUTAT(10, 0, "CDN opis              :");
        get(10, 24, "CDN_OPIS", std::string(50, 'X'), colour);
        DISPOUTAT(11, 0, "CDN rodzaj transakcji :");
        get(11, 24, "CDN_RT", std::string(50, 'X'), colour);
        DISPOUTAT(12, 0, "CDN rozliczyc w VAT-UE:");
        get(12, 24, "CDN_RV", "!", colour, one_of("CDN_RV", "TN "));
    }
}

}  // namespace sklad
