/*
 * Classifies document kinds. A record of the slow table is read into a Kind, and questions about
 * that kind are answered from its one-letter class fields and from keywords written into its OPIS
 * text. A keyword question looks up that keyword's rule in kRules. The rule matches when either of
 * its spellings occurs anywhere in OPIS, narrowed by a class check where the rule has one. Small
 * parsers pull values out of OPIS, and find_kind seeks a code in slow while keeping the caller's
 * order and record.
 */
#include "data/kinds.h"

#include <array>
#include <cctype>
#include <stdexcept>

#include "data/engine.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "session/settings.h"

namespace sklad {

using platform::text::trim_right;

namespace {

bool contains(std::string_view opis, std::string_view text) { return opis.find(text) != std::string_view::npos; }

// The byte the old code pages show as "±", and "ú" (the same byte in code page 852 and the old one).
constexpr char kSymbolMark[] = "\xF1";
constexpr char kRightOneMark[] = "\xA3";

// These class checks serve as the bound of rules in kRules.
bool on_sale(const Kind& k) { return k.sale(); }
bool on_rs(const Kind& k) { return k.is_class("RS"); }
bool on_move(const Kind& k) { return k.moves(); }
bool on_purchase(const Kind& k) { return k.purchase(); }

struct Rule {
    Keyword word;
    std::string_view text;
    std::string_view other = {};             // a second spelling
    bool (*bound)(const Kind&) = nullptr;    // the class the switch applies to
};

// Matches are plain substrings, so spellings overlap. An OPIS "FAKTURA VAT MARZA" satisfies
// MarginInvoice and MarginScheme, and Consignment too when the kind is a sale. "ROLNIK.---" also
// satisfies Farmer for a purchase kind, and "FAKTURA ZALICZKOWA " also satisfies Advance.
const std::array<Rule, 40> kRules = {{
    {Keyword::Exempt, "[ZW]"},
    {Keyword::Disk, "DYSK", "DISK"},
    {Keyword::ResetEachPeriod, "ZERUJ1.NRD"},
    {Keyword::OwnSymbol, kSymbolMark},
    {Keyword::RightOne, kRightOneMark},
    {Keyword::NumberOnCorrection, "[NRD]"},
    {Keyword::CorrectionReason, "#"},
    {Keyword::Receipt, "PARAGON", {}, on_move},
    {Keyword::ProForma, "PROFORMA"},
    {Keyword::Offer, "OFERTA"},
    {Keyword::SaveProForma, "ZAPISZ"},
    {Keyword::AdvanceInvoice, "FAKTURA ZALICZKOWA "},
    {Keyword::Advance, "ZALICZKOWA "},
    {Keyword::Consignment, "KOMIS", "VAT MARZA", on_sale},
    {Keyword::MarginScheme, "VAT MARZA"},
    {Keyword::Euro, "[EUR]", {}, on_rs},
    {Keyword::Currency, "EXPORT", "WALUT", on_sale},
    {Keyword::Import, "IMPORT"},
    {Keyword::Price3, "CENA3"},
    {Keyword::Commission, "PROWIZJA"},
    {Keyword::Farmer, "ROLNIK", {}, on_purchase},
    {Keyword::Fiscal, "[FISK]"},
    {Keyword::NoTaxNumber, "PUSTYNIP"},
    {Keyword::Route, "KIER"},
    {Keyword::NoPerRate, "-GROSZ"},
    {Keyword::Export, "EXPORT"},
    {Keyword::GrossListTotal, "(-E)"},
    {Keyword::AtPurchasePrice, "[RTP]"},
    {Keyword::ForcedRate, "VAT=["},
    {Keyword::MarginInvoice, "FAKTURA VAT MARZA"},
    {Keyword::AskCurrency, "WALUT", "EUR"},
    {Keyword::EuroPreset, " EUR", "[EUR]"},
    {Keyword::ReverseCharge, "HURT", "MPP", on_sale},
    {Keyword::OwnCombinedPrices, "(X)", "(SD)"},
    {Keyword::CombinedWithoutVat, "(SD)"},
    {Keyword::Internal, "WEWN", "ODWROTNE", on_purchase},
    {Keyword::FarmerOff, "ROLNIK.---"},
    {Keyword::SplitPaymentOff, "MPP.---"},
    {Keyword::PrintKeepsNumber, "DRUK"},
    {Keyword::LastPurchaseKind, "CENA_PZ"},
}};

// A linear search over the forty rules. A keyword with no entry throws instead of answering false.
const Rule& rule(Keyword w) {
    for (const Rule& r : kRules)
        if (r.word == w) return r;
    throw std::logic_error("a keyword without its rule");
}

// An absent field reads as empty, so older layouts of slow still load.
std::string char_field(std::string_view name) {
    return FIELDPOS(name) > 0 ? field_text(name) : std::string();
}

char first(const std::string& s) { return s.empty() ? ' ' : s[0]; }

}  // namespace

// Letters are compared in order with r_p, s_z and cuv as a prefix: "RS" needs r_p 'R' and s_z 'S'
// and ignores cuv. An empty string or more than three letters never matches.
bool Kind::is_class(std::string_view letters) const {
    const char mine[3] = {r_p, s_z, cuv};
    if (letters.empty() || letters.size() > 3) return false;
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (letters[i] != mine[i]) return false;
    return true;
}

std::string Kind::contractor_alias() const {
    switch (kto) {
        case 'D': return "zd";
        case 'P': return "zp";
        case 'F': return "zf";
        default: return "zo";
    }
}

// Blank and '0' both mean no warehouse is proposed.
std::string Kind::proposed_warehouse() const { return mag == ' ' || mag == '0' ? "" : std::string(1, mag); }

bool Kind::code_is(std::string_view prefix) const { return sklad::code_is(rd, prefix); }

bool code_is(std::string_view rd, std::string_view prefix) {
    // Trailing blanks of the prefix are ignored. An empty prefix never matches, so an empty J_SD
    // makes no kind a receipt.
    const std::string p = trim_right(prefix);
    return !p.empty() && rd.substr(0, p.size()) == p;
}

std::string kind_code(std::string_view rd) {
    const std::size_t start = rd.find_first_not_of(' ');
    // Example: " wz" becomes "WZ " (leading blanks dropped, upper-cased in code page 852, padded
    // or cut to three). An all-blank code becomes three blanks.
    std::string s = platform::text::upper_852(start == std::string_view::npos ? std::string_view{} : rd.substr(start));
    s.resize(3, ' ');
    return s;
}

bool is_receipt_kind(std::string_view rd) { return code_is(rd, J_SD); }
bool is_export_kind(std::string_view rd) { return code_is(rd, "FE"); }
bool is_goods_issue_kind(std::string_view rd) { return code_is(rd, "WZ"); }
bool is_order_kind(std::string_view rd) { return code_is(rd, "ZAM"); }

bool is_skipped_kind(std::string_view rd) {
    const std::string code = trim_right(rd);
    // The list must hold each code between commas: with M_RD_POMIN ",WZ,PZ,", "WZ " is skipped but
    // "W" is not.
    return !code.empty() && contains(M_RD_POMIN, "," + code + ",");
}

std::string reserved_prefix(std::string_view rd) {
    for (std::string_view p : {"PP", "KP", "KW", "NO", "BDW"})
        if (code_is(rd, p)) return std::string(p);
    return "";
}

std::string reserved_message(std::string_view rd) { return std::string(rd) + " zarezerwowane dla innych celow"; }

std::optional<std::string> forced_vat_code(std::string_view opis) {
    const std::size_t at = opis.find("VAT=[");
    // Exactly two characters must sit between the brackets: "VAT=[23]" gives "23", while "VAT=[5]"
    // gives nothing.
    if (at == std::string_view::npos || opis.size() < at + 8 || opis[at + 7] != ']') return std::nullopt;
    return std::string(opis.substr(at + 5, 2));
}

bool opis_has(std::string_view opis, Keyword w) {
    const Rule& r = rule(w);
    return contains(opis, r.text) || (!r.other.empty() && contains(opis, r.other));
}

bool has(const Kind& k, Keyword w) {
    // A purchase kind whose OPIS says EXPORT counts as an import.
    if (w == Keyword::Import && k.purchase() && contains(k.opis, "EXPORT")) return true;
    const Rule& r = rule(w);
    return opis_has(k.opis, w) && (!r.bound || r.bound(k));
}

std::string own_symbol(std::string_view opis) {
    const std::size_t at = opis.find(kSymbolMark);
    if (at == std::string_view::npos) return "";
    // Up to ten characters after the mark, cut at the first space: the mark followed by "ABC DEF"
    // gives "ABC".
    const std::string_view rest = opis.substr(at + 1, 10);
    return std::string(rest.substr(0, rest.find(' ')));
}

std::optional<std::string> correction_reason(std::string_view opis) {
    const std::size_t at = opis.find('#');
    if (at == std::string_view::npos) return std::nullopt;
    // A '#' with nothing after it gives an empty reason, not none. Only fifty characters are
    // taken.
    return trim_right(opis.substr(at + 1, 50));
}

std::optional<char> forced_payment(std::string_view opis) {
    const std::size_t at = opis.find("SPZ=");
    // Only the first "SPZ=" counts, and the letter right after it must be one of the listed
    // payment letters.
    if (at == std::string_view::npos || at + 4 >= opis.size()) return std::nullopt;
    const char c = opis[at + 4];
    if (std::string_view("PGBCTFKHN").find(c) == std::string_view::npos) return std::nullopt;
    return c;
}

std::optional<int> forced_term(std::string_view opis) {
    const std::size_t at = opis.find("TEZ=");
    if (at == std::string_view::npos) return std::nullopt;
    int n = 0, digits = 0;
    // At most three digits are read: "TEZ=1405" gives 140. "TEZ=" followed by no digit gives none.
    for (std::size_t i = at + 4; i < opis.size() && digits < 3 && std::isdigit(static_cast<unsigned char>(opis[i]));
         ++i, ++digits)
        n = n * 10 + (opis[i] - '0');
    if (digits == 0) return std::nullopt;
    return n;
}

// Reads the current record of whichever area is selected.
Kind kind_from_record() {
    Kind k;
    k.rd = char_field("RD");
    // Padded to three, the same width kind_code produces.
    k.rd.resize(3, ' ');
    k.opis = char_field("OPIS");
    k.r_p = first(char_field("R_P"));
    k.s_z = first(char_field("S_Z"));
    k.cuv = first(char_field("CUV"));
    k.kto = first(char_field("KTO"));
    k.mag = first(char_field("MAG"));
    k.nb = first(char_field("NB"));
    k.uzgodnic = first(char_field("UZGODNIC"));
    if (FIELDPOS("POZIOM") > 0) k.poziom = static_cast<int>(field_number("POZIOM").to_int());
    if (FIELDPOS("NRD") > 0) k.nrd = field_number("NRD").to_int();
    k.recno = RECNO();
    return k;
}

std::optional<Kind> find_kind(std::string_view rd) {
    if (SELECT("slow") == 0) return std::nullopt;
    SelectedArea selected;
    DBSELECTAREA("slow");
    const long recno = RECNO();
    const int order = INDEXORD();
    std::optional<Kind> found;
    // With an index 1 the code is sought through it. Without one, the table is scanned from the
    // top and the first record whose RD equals the code is taken.
    if (!INDEXKEY(1).empty()) {
        ORDSETFOCUS(1);
        if (DBSEEK(Value(kind_code(rd)))) found = kind_from_record();
    } else {
        const std::string code = kind_code(rd);
        for (DBGOTOP(); !EOF() && !found; DBSKIP())
            if (char_field("RD") == code) found = kind_from_record();
    }
    // The order and record are put back so a caller browsing slow keeps its place.
    ORDSETFOCUS(order);
    DBGOTO(recno);
    return found;
}

}  // namespace sklad
