/*
 * Builds the FA(3) description of one stored sales document. It seeks the header in `dowod` by
 * kind code plus eight-character number, reads the whole document through invoice::read_invoice,
 * then fills seller, buyer, currency, lines and per-rate totals. For a correction it also fills
 * the corrected invoice's date, printed number and KSeF number. Form rate codes come from
 * fa3_rate, using a sale area derived from the buyer's country. Totals come from document_totals:
 * numbered rates from its rate array, other codes summed per form rate. A local guard reselects
 * `dowod` and returns it to its starting record on every exit, throws included.
 */
#include "exchange/fa3_document.h"

#include <cctype>
#include <map>
#include <set>

#include "data/access.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "documents/numbering.h"
#include "platform/text/basic.h"
#include "printing/faktura_druk.h"
#include "printing/pliki.h"
#include "ui/document_totals.h"

namespace sklad::exchange {

namespace {

using platform::text::trim;

// Keeps only ASCII digits, so "PL 123-456-78-90" gives "1234567890"; callers then judge the result
// by its length.
std::string digits_of(std::string_view s) {
    std::string d;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c))) d += c;
    return d;
}

// Puts one space between the parts only when both are non-empty after trimming: ("ACME", "  ")
// gives "ACME", and two blanks give "".
std::string joined(std::string_view a, std::string_view b) {
    const std::string x = trim(a), y = trim(b);
    return x.empty() ? y : y.empty() ? x : x + " " + y;
}

// A text field the layout may lack, trimmed.
std::string text(std::string_view name) { return FIELDPOS(name) > 0 ? trim(field_text(name)) : ""; }

// The gross document keeps the gross amount as a line's value.
Fa3RateTotal rate_total(std::string rate, const RateSum& r, bool gross) {
    // For a gross document r.value is gross, so net is value minus VAT: 123.00 with VAT 23.00
    // gives net 100.00.
    return gross ? Fa3RateTotal{std::move(rate), r.value - r.vat, r.vat} : Fa3RateTotal{std::move(rate), r.value, r.vat};
}

// `found` is set only by a successful seek; otherwise the date and KSeF number stay empty.
struct Corrected {
    platform::Date data;
    std::string ksef;
    bool found = false;
};

// The corrected header in this period's `dowod`, for its date and KSeF number.
Corrected corrected_header(const std::string& rd, const std::string& nrd) {
    Corrected c;
    // The seek moves the current record, so the position is remembered and restored whether or not
    // the header is found.
    const long back = RECNO();
    if (DBSEEK(Value(rd + nrd))) {
        c.found = true;
        c.data = FD("DATA");
        c.ksef = text("KSEF");
    }
    DBGOTO(back);
    return c;
}

// "dd.mm.yyyy" at the start of `text`; false when it is not a date.
bool c_date_from(std::string_view text, platform::Date& out) {
    // Only the dots and the eight digit positions are checked, so std::stoi never sees a
    // non-digit. "20.01.2026" gives year 2026, month 1, day 20. When from_ymd gives an empty date,
    // `out` is left untouched.
    if (text.size() < 10 || text[2] != '.' || text[5] != '.') return false;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]))) return false;
    auto n = [&](std::size_t at, std::size_t len) { return std::stoi(std::string(text.substr(at, len))); };
    const platform::Date d = platform::Date::from_ymd(n(6, 4), n(3, 2), n(0, 2));
    if (d.empty()) return false;
    out = d;
    return true;
}

}  // namespace

bool eu_country(std::string_view code) {
    // std::less<> lets a string_view be looked up without building a string; Greece is listed
    // under both "EL" and "GR".
    static const std::set<std::string, std::less<>> eu = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "EL", "GR", "ES",
                                                          "FI", "FR", "HR", "HU", "IE", "IT", "LT", "LU", "LV", "MT", "NL",
                                                          "PL", "PT", "RO", "SE", "SI", "SK", "XI"};
    return eu.count(code) > 0;
}

std::string fa3_rate(std::string_view podatek0, SaleArea area) {
    // A zero code takes its form code from the area. Other codes lose leading zeros before
    // matching, so " 08" gives "8" and "023" gives "23".
    const std::string code = platform::text::ascii_upper(trim(podatek0));
    if (code == "0" || code == "00") return area == SaleArea::EuropeanUnion ? "0 WDT" : area == SaleArea::Export ? "0 EX" : "0 KR";
    if (code == "ZW") return "zw";
    if (code == "NP") return "np I";
    static const char* const known[] = {"23", "22", "8", "7", "5", "4", "3"};
    std::string n = code;
    while (n.size() > 1 && n[0] == '0') n.erase(0, 1);
    for (const char* k : known)
        if (n == k) return n;
    return "";
}

std::string exemption_basis() {
    if (auto t = MEMOREAD("KSEF_ZW.TXT")) {
        // Only the text up to the first CR or LF counts; a blank first line falls back to the
        // general article.
        std::string first = t->substr(0, t->find_first_of("\r\n"));
        if (!trim(first).empty()) return trim(first);
    }
    return "art. 43 ust. 1 ustawy o podatku od towarow i uslug";
}

Fa3Invoice fa3_of_document(std::string_view rd_in, std::string_view nrd_in) {
    const std::string rd = kind_code(rd_in);
    // An eight-character number is taken as stored; anything else is normalised through nrd_value
    // and nrd8.
    const std::string nrd = nrd_in.size() == 8 ? std::string(nrd_in) : nrd8(nrd_value(nrd_in));
    if (SELECT("dowod") == 0) throw Fa3Error("the document headers are not open");
    SelectedArea back;
    DBSELECTAREA("dowod");
    const long at = RECNO();
    // Declared after the position is read, so its destructor puts `dowod` back on that record on
    // every exit, including each Fa3Error thrown below.
    struct Restore {
        long at;
        ~Restore() {
            DBSELECTAREA("dowod");
            DBGOTO(at);
        }
    } restore{at};
    if (!DBSEEK(Value(rd + nrd))) throw Fa3Error("document " + rd + nrd + " is not stored");
    const std::optional<Kind> kind = find_kind(rd);
    const bool gross = kind && kind->gross();
    // R_DATA is optional in the layout; an empty date means the correction branch looks elsewhere.
    const platform::Date r_data = FIELDPOS("R_DATA") > 0 ? FD("R_DATA") : platform::Date();
    const invoice::Invoice doc = invoice::read_invoice("FV", gross ? "B" : "N");
    // corrected_header seeks in the current area, so `dowod` must be selected again after
    // read_invoice.
    DBSELECTAREA("dowod");

    Fa3Invoice inv;
    const invoice::Seller& s = doc.seller;
    inv.seller.nip = digits_of(s.regon);
    // The seller's NIP is the digits of the firm's REGON field; anything but exactly ten digits
    // stops the export.
    if (inv.seller.nip.size() != 10) throw Fa3Error("the firm's NIP (REGON of firma) is not ten digits");
    inv.seller.name = joined(s.nodb, s.names.empty() ? "" : s.names[0]);
    inv.seller.address1 = s.uodb;
    inv.seller.address2 = joined(s.kodb, s.modb);
    inv.place = s.oddzial.empty() ? s.modb : s.oddzial;

    // The buyer as the document names it; the contractor's record where the document is silent.
    const invoice::Buyer& b = doc.buyer;
    const std::string country = platform::text::ascii_upper(doc.h.nip_kraj);
    const std::string nip = digits_of(doc.h.regon);
    // A buyer is domestic when the country is empty or "PL". A domestic buyer without ten NIP
    // digits is left without a NIP, as a consumer.
    const bool domestic = country.empty() || country == "PL";
    if (domestic && nip.size() == 10) inv.buyer.nip = nip;
    // A foreign buyer's number: letters and digits, without its own country prefix.
    std::string foreign_id;
    for (char c : platform::text::ascii_upper(doc.h.regon))
        if (std::isalnum(static_cast<unsigned char>(c))) foreign_id += c;
    // Strips the buyer's own prefix: country "DE" with "de 123456789" gives "123456789"; a Greek
    // buyer may carry "EL" instead.
    if (foreign_id.starts_with(country) || (country == "GR" && foreign_id.starts_with("EL"))) foreign_id.erase(0, 2);
    if (!domestic && !foreign_id.empty()) {
        // A number longer than twelve characters, or one from outside the EU, goes to other_id.
        if (eu_country(country) && foreign_id.size() <= 12) inv.buyer.vat_ue = foreign_id;
        else inv.buyer.other_id = foreign_id;
    }
    // A foreign EU buyer gives EuropeanUnion. A buyer elsewhere, or a document flagged as an
    // export sale, gives Export. Only the rest are Domestic.
    const SaleArea area = !domestic && eu_country(country) ? SaleArea::EuropeanUnion
                          : !domestic || doc.export_sale   ? SaleArea::Export
                                                           : SaleArea::Domestic;
    // For each name part, the document's own text wins over the contractor's record; `odb` is the
    // last resort.
    inv.buyer.name = joined(doc.h.nodb.empty() ? b.nodb : doc.h.nodb, doc.h.nodb1.empty() ? b.nodb1 : doc.h.nodb1);
    if (inv.buyer.name.empty()) inv.buyer.name = trim(doc.h.odb);
    inv.buyer.address1 = doc.h.uodb.empty() ? b.uodb : doc.h.uodb;
    inv.buyer.address2 = doc.h.kodb.empty() && doc.h.modb.empty() ? joined(b.kodb, b.modb) : joined(doc.h.kodb, doc.h.modb);
    // When only the post code and town are known, they become the first address line.
    if (inv.buyer.address1.empty() && !inv.buyer.address2.empty()) std::swap(inv.buyer.address1, inv.buyer.address2);
    // The country is copied only as two letters, "EL" stored as "GR"; otherwise the default "PL"
    // stays.
    if (country.size() == 2 && std::isalpha(static_cast<unsigned char>(country[0])) && std::isalpha(static_cast<unsigned char>(country[1])))
        inv.buyer.country = country == "EL" ? "GR" : country;

    inv.issued = doc.h.data;
    inv.sold = doc.h.data_wyd;
    inv.number = printed_number(doc.kind, doc.h.nrd, doc.h.data);
    // A document in a foreign currency keeps its amounts in that currency.
    const std::string currency = platform::text::ascii_upper(trim(doc.h.waluta));
    // "ZL" counts as PLN too; a foreign currency needs a positive rate.
    if (!currency.empty() && currency != "PLN" && currency != "ZL") {
        if (doc.h.kurs.is_zero() || doc.h.kurs.negative()) throw Fa3Error("document " + rd + nrd + " in " + currency + " has no exchange rate");
        inv.currency = currency;
        inv.exchange_rate = doc.h.kurs;
    }

    // Lines, and the lines of each rate of the form for its totals.
    std::vector<TotalsLine> all;
    std::map<std::string, std::vector<TotalsLine>> other;  // rates without a whole-number sum
    for (const InvoiceLine& l : doc.lines) {
        const std::string name = trim(l.nazwa);
        // A line that names a text file carries a correction's reason, not goods.
        if (l.ilosc.is_zero() && l.wartosc.is_zero() && name.size() > 4 &&
            platform::text::ascii_upper(name.substr(name.size() - 4)) == ".TXT")
            continue;
        const std::string rate = fa3_rate(l.podatek0, area);
        if (rate.empty()) throw Fa3Error("a line's VAT code '" + trim(l.podatek0) + "' has no FA(3) rate");
        // The last field is the line's gross value: the stored value for a gross document, value
        // plus VAT for a net one.
        const TotalsLine t{l.ilosc, l.podatek0, gross, l.wartosc, l.podatek, gross ? l.wartosc : l.wartosc + l.podatek};
        all.push_back(t);
        // Codes without a whole-number rate (zero, "zw", "np") are grouped under their form code
        // for separate sums.
        if (whole_rate(l.podatek0) == 0) other[rate].push_back(t);
        Fa3Line f;
        f.name = joined(name, l.nazwa1);
        f.unit = trim(l.jm);
        f.quantity = l.ilosc;
        f.net = gross ? l.wartosc - l.podatek : l.wartosc;
        // A net document uses its stored price when non-zero. Otherwise net is divided by quantity
        // to four places (100.00 over 3 gives 33.3333). A zero quantity takes the net itself,
        // avoiding division by zero.
        f.unit_net = !gross && !l.cena.is_zero() ? l.cena
                     : l.ilosc.is_zero()         ? f.net
                                                 : (f.net / l.ilosc).round(4);
        f.rate = rate;
        inv.lines.push_back(f);
    }
    if (inv.lines.empty()) throw Fa3Error("document " + rd + nrd + " has no lines");
    TotalsRules rules;
    rules.mode = gross ? PriceMode::gross : PriceMode::net;
    // The per-rate rule with its adjustment (of this copy of the lines): each rate's VAT is the
    // rate of its net sum, and the rates add up to the invoice's total as printed.
    rules.per_rate = !gross;
    rules.adjust = !gross;
    rules.issue = doc.kind.issues();
    const DocumentTotals t = document_totals(all, rules);
    // Indexes 25 down to 1 name the rate, so rate 23 becomes "23" and totals come out in
    // descending order. A rate with both sums zero is left out.
    for (int r = 25; r >= 1; --r) {
        const RateSum& sum = t.rates[static_cast<std::size_t>(r)];
        if (!sum.value.is_zero() || !sum.vat.is_zero()) inv.totals.push_back(rate_total(std::to_string(r), sum, gross));
    }
    TotalsRules plain = rules;
    // Each other-code group is summed as one whole, and its `lines` sum is taken.
    plain.per_rate = false;
    for (auto& [rate, lines] : other) {
        inv.totals.push_back(rate_total(rate, document_totals(lines, plain).lines, gross));
        // The basis is read only when exempt lines exist.
        if (rate == "zw") inv.exemption_basis = exemption_basis();
    }

    if (doc.correction) {
        Fa3Corrected c;
        std::string r_rd = doc.h.r_rd.empty() ? rd : kind_code(doc.h.r_rd);
        std::string r_nrd = trim(doc.h.r_nrd);
        // A sale correction names the corrected invoice in its remarks: "12 Z DNIA 20.01.2026", of
        // the kind of the correction's first two letters.
        const std::string remarks = trim(doc.h.odbiorca);
        const auto z_dnia = remarks.find(" Z DNIA ");
        if (r_nrd.empty() && z_dnia != std::string::npos) {
            r_nrd = trim(remarks.substr(0, z_dnia));
            r_rd = rd.substr(0, 2) + " ";
            c_date_from(remarks.substr(z_dnia + 8), c.issued);
        }
        if (r_nrd.empty()) throw Fa3Error("correction " + rd + nrd + " does not name the corrected invoice");
        // A number with '/' is taken as already printed, so no header is sought and no KSeF number
        // is found.
        const bool typed = r_nrd.find('/') != std::string::npos;
        const Corrected found = typed ? Corrected{} : corrected_header(r_rd, nrd8(nrd_value(r_nrd)));
        // R_DATA wins, then the found header's date; the date from the remarks is kept only when
        // both are empty.
        if (!r_data.empty()) c.issued = r_data;
        else if (!found.data.empty()) c.issued = found.data;
        if (c.issued.empty()) throw Fa3Error("the date of the invoice corrected by " + rd + nrd + " is unknown");
        if (typed) {
            c.number = r_nrd;
        } else {
            Kind k = doc.kind;
            // The corrected kind is used when known, else the correction's own kind prints the
            // number.
            if (auto rk = find_kind(r_rd)) k = *rk;
            c.number = printed_number(k, nrd8(nrd_value(r_nrd)), c.issued);
        }
        c.ksef_number = found.ksef;
        inv.corrects = c;
        // A reason is taken only after a leading '-': "-wrong price" gives "wrong price".
        if (doc.h.odbiorc1.starts_with("-")) inv.correction_reason = trim(doc.h.odbiorc1.substr(1));
    }
    return inv;
}

}  // namespace sklad::exchange
