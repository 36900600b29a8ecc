/*
 * Builds the XML text of an FA(3) structured invoice from an Fa3Invoice. fa3_xml first checks
 * every line's and every total's rate code against rate_fields, sums the totals into the form's
 * per-rate fields, and refuses an invoice without a number or issue date, or one with an exempt
 * ("zw") rate but no legal basis. It then writes the header, the seller (Podmiot1), the buyer
 * (Podmiot2) and the Fa section through Writer, which appends indented elements to one string.
 * Text from the records is CP852 and goes through Writer::text, which converts it to UTF-8 and
 * escapes it; Writer::leaf writes its value as it stands. The annotations are fixed "no" answers,
 * apart from the exemption.
 */
#include "exchange/fa3.h"

#include <map>

#include "platform/text/cp852.h"

namespace sklad::exchange {

namespace {

using platform::Decimal;

// Escaping runs on the UTF-8 text, byte by byte; the bytes of multi-byte characters are all 0x80
// or above, so they pass through unchanged.
std::string escaped(std::string_view cp852) {
    std::string out;
    for (char c : platform::text::to_utf8(cp852)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Control characters are not allowed in XML 1.0; a stray one in a name becomes a blank.
                out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') ? ' ' : c;
        }
    }
    return out;
}

std::string iso(platform::Date d) {
    std::string s = d.dtos();
    // dtos gives the date as eight digits, year, month and day, which are split with hyphens.
    return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

std::string money(Decimal d) { return d.round(2).to_string(2); }

// Up to eight decimals as the form allows, never fewer than the grosze.
std::string price(Decimal d) {
    // to_plain of a value rounded to 8 places keeps at most 8 decimals; a whole number gains ".00"
    // and a single decimal is padded, so "12.5" becomes "12.50", while "12.345" stays as it is.
    std::string s = d.round(8).to_plain();
    auto dot = s.find('.');
    if (dot == std::string::npos) return s + ".00";
    if (s.size() - dot < 3) s.append(3 - (s.size() - dot), '0');
    return s;
}

// The totals fields of each rate, in the order the form lists them.
struct RateFields {
    const char* net;
    const char* vat;  // nullptr: the rate has no tax field
};

// Older rates share the fields of the current ones (22 with 23, 7 with 8, 3 with 4); the zero-rate
// variants, "zw", "np I" and "oo" have only a net field. Keys are matched exactly, so "23" is
// known and " 23" is not.
const std::map<std::string, RateFields>& rate_fields() {
    static const std::map<std::string, RateFields> m = {
        {"23", {"P_13_1", "P_14_1"}},   {"22", {"P_13_1", "P_14_1"}},   {"8", {"P_13_2", "P_14_2"}},
        {"7", {"P_13_2", "P_14_2"}},    {"5", {"P_13_3", "P_14_3"}},    {"4", {"P_13_4", "P_14_4"}},
        {"3", {"P_13_4", "P_14_4"}},    {"0 KR", {"P_13_6_1", nullptr}}, {"0 WDT", {"P_13_6_2", nullptr}},
        {"0 EX", {"P_13_6_3", nullptr}}, {"zw", {"P_13_7", nullptr}},    {"np I", {"P_13_8", nullptr}},
        {"oo", {"P_13_10", nullptr}},
    };
    return m;
}

// The form fields are written in this fixed order whatever the order of the totals; a field with
// no total is left out.
const char* const kFieldOrder[] = {"P_13_1", "P_14_1", "P_13_2", "P_14_2", "P_13_3", "P_14_3", "P_13_4",
                                   "P_14_4", "P_13_6_1", "P_13_6_2", "P_13_6_3", "P_13_7", "P_13_8", "P_13_10"};

// Each open indents its tag at the current depth and then deepens it, and close does the reverse,
// so open and close calls must pair up for the indentation to come out right.
class Writer {
  public:
    void open(const std::string& tag) {
        indent();
        out_ += "<" + tag + ">\n";
        ++depth_;
    }
    void close(const std::string& tag) {
        --depth_;
        indent();
        out_ += "</" + tag + ">\n";
    }
    // `attributes` go into the opening tag only.
    void leaf(const std::string& tag, const std::string& utf8_value, const std::string& attributes = "") {
        indent();
        out_ += "<" + tag + attributes + ">" + utf8_value + "</" + tag + ">\n";
    }
    // Only `text` converts and escapes; `leaf` callers pass numbers, dates, codes or text that is
    // already escaped.
    void text(const std::string& tag, std::string_view cp852) { leaf(tag, escaped(cp852)); }
    void raw(const std::string& s) { out_ += s; }
    // Moves the buffer out, so one Writer serves one document.
    std::string take() { return std::move(out_); }

  private:
    void indent() { out_.append(static_cast<std::size_t>(depth_) * 2, ' '); }
    std::string out_;
    // Starts at 1 because the root element is written with raw, not open, so Naglowek is indented
    // two spaces and its children four.
    int depth_ = 1;  // under the root element
};

void address(Writer& w, const Fa3Party& p) {
    w.open("Adres");
    // An empty country code is written as "PL"; the second address line appears only when it has
    // text.
    w.text("KodKraju", p.country.empty() ? "PL" : p.country);
    w.text("AdresL1", p.address1);
    if (!p.address2.empty()) w.text("AdresL2", p.address2);
    w.close("Adres");
}

void line(Writer& w, const Fa3Line& l, int number) {
    w.open("FaWiersz");
    w.leaf("NrWierszaFa", std::to_string(number));
    w.text("P_7", l.name);
    if (!l.unit.empty()) w.text("P_8A", l.unit);
    // The quantity is rounded to six decimals; the unit price keeps up to eight, through price().
    w.leaf("P_8B", l.quantity.round(6).to_plain());
    w.leaf("P_9A", price(l.unit_net));
    w.leaf("P_11", money(l.net));
    w.leaf("P_12", l.rate);
    if (l.before_correction) w.leaf("StanPrzed", "1");
    w.close("FaWiersz");
}

}  // namespace

std::string fa3_xml(const Fa3Invoice& inv, const std::string& created) {
    bool exempt = false;
    // Every line's rate must be known to rate_fields, or the whole invoice is refused before any
    // XML is written.
    for (const auto& l : inv.lines) {
        if (!rate_fields().count(l.rate)) throw Fa3Error("unknown VAT rate code '" + l.rate + "' on a line");
        if (l.rate == "zw") exempt = true;
    }
    std::map<std::string, Decimal> fields;
    Decimal gross;
    // Several codes can add into one field, for instance 22 and 23 into P_13_1; the gross is the
    // sum of all nets plus the VAT of the rates that have a tax field. Totals of 23 (net 100, VAT
    // 23) and zw (net 50) give P_13_1 100, P_14_1 23, P_13_7 50 and P_15 173.
    for (const auto& t : inv.totals) {
        auto f = rate_fields().find(t.rate);
        if (f == rate_fields().end()) throw Fa3Error("unknown VAT rate code '" + t.rate + "' in the totals");
        if (t.rate == "zw") exempt = true;
        fields[f->second.net] += t.net;
        if (f->second.vat) {
            fields[f->second.vat] += t.vat;
            gross += t.vat;
        }
        gross += t.net;
    }
    // `exempt` is set by a "zw" rate on any line or in any total.
    if (exempt && inv.exemption_basis.empty()) throw Fa3Error("an exempt line needs the legal basis of the exemption");
    if (inv.number.empty() || inv.issued.empty()) throw Fa3Error("an invoice needs its number and date of issue");

    Writer b;
    // The root element is written raw with the namespace, so Writer's depth stays at its starting
    // 1.
    b.raw(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Faktura xmlns=\"") + kFa3Namespace + "\">\n");
    b.open("Naglowek");
    b.leaf("KodFormularza", "FA", " kodSystemowy=\"FA (3)\" wersjaSchemy=\"1-0E\"");
    b.leaf("WariantFormularza", "3");
    b.leaf("DataWytworzeniaFa", created);
    b.leaf("SystemInfo", "sklad");
    b.close("Naglowek");

    b.open("Podmiot1");
    b.open("DaneIdentyfikacyjne");
    b.text("NIP", inv.seller.nip);
    b.text("Nazwa", inv.seller.name);
    b.close("DaneIdentyfikacyjne");
    address(b, inv.seller);
    b.close("Podmiot1");

    b.open("Podmiot2");
    b.open("DaneIdentyfikacyjne");
    // The buyer is identified by the first that is present: NIP, then the EU VAT number (country
    // "GR" written as "EL"), then another identifier with its optional country, else BrakID.
    if (!inv.buyer.nip.empty()) {
        b.text("NIP", inv.buyer.nip);
    } else if (!inv.buyer.vat_ue.empty()) {
        b.text("KodUE", inv.buyer.country == "GR" ? "EL" : inv.buyer.country);
        b.text("NrVatUE", inv.buyer.vat_ue);
    } else if (!inv.buyer.other_id.empty()) {
        if (!inv.buyer.country.empty()) b.text("KodKraju", inv.buyer.country);
        b.text("NrID", inv.buyer.other_id);
    } else {
        b.leaf("BrakID", "1");
    }
    b.text("Nazwa", inv.buyer.name);
    b.close("DaneIdentyfikacyjne");
    if (!inv.buyer.address1.empty()) address(b, inv.buyer);
    b.leaf("JST", "2");  // not a subordinate unit of local government
    b.leaf("GV", "2");   // not a member of a VAT group
    b.close("Podmiot2");

    b.open("Fa");
    b.text("KodWaluty", inv.currency);
    b.leaf("P_1", iso(inv.issued));
    if (!inv.place.empty()) b.text("P_1M", inv.place);
    b.text("P_2", inv.number);
    // P_6 is written only when a sale date is given and differs from the issue date.
    if (!inv.sold.empty() && inv.sold != inv.issued) b.leaf("P_6", iso(inv.sold));
    // A foreign invoice is one in a currency other than PLN with a nonzero exchange rate; only
    // then are the P_14_nW fields added, each the VAT multiplied by that rate.
    const bool foreign = inv.currency != "PLN" && !inv.exchange_rate.is_zero();
    for (const char* f : kFieldOrder) {
        auto it = fields.find(f);
        if (it == fields.end()) continue;
        b.leaf(f, money(it->second));
        // The VAT of an invoice in a foreign currency is also stated in złoty.
        if (foreign && std::string_view(f).starts_with("P_14_")) b.leaf(std::string(f) + "W", money(it->second * inv.exchange_rate));
    }
    b.leaf("P_15", money(gross));
    b.open("Adnotacje");
    b.leaf("P_16", "2");  // no cash accounting
    b.leaf("P_17", "2");  // not self-billing
    b.leaf("P_18", "2");  // no reverse charge
    b.leaf("P_18A", "2");  // no split payment
    b.open("Zwolnienie");
    if (exempt) {
        b.leaf("P_19", "1");
        b.text("P_19A", inv.exemption_basis);
    } else {
        b.leaf("P_19N", "1");
    }
    b.close("Zwolnienie");
    b.open("NoweSrodkiTransportu");
    b.leaf("P_22N", "1");
    b.close("NoweSrodkiTransportu");
    b.leaf("P_23", "2");  // not a simplified triangular transaction
    b.open("PMarzy");
    b.leaf("P_PMarzyN", "1");
    b.close("PMarzy");
    b.close("Adnotacje");
    // A correction is marked KOR and names the corrected invoice; NrKSeFN replaces the KSeF number
    // when the corrected invoice has none.
    if (inv.corrects) {
        b.leaf("RodzajFaktury", "KOR");
        if (!inv.correction_reason.empty()) b.text("PrzyczynaKorekty", inv.correction_reason);
        b.open("DaneFaKorygowanej");
        b.leaf("DataWystFaKorygowanej", iso(inv.corrects->issued));
        b.text("NrFaKorygowanej", inv.corrects->number);
        if (inv.corrects->ksef_number.empty()) {
            b.leaf("NrKSeFN", "1");
        } else {
            b.leaf("NrKSeF", "1");
            b.text("NrKSeFFaKorygowanej", inv.corrects->ksef_number);
        }
        b.close("DaneFaKorygowanej");
    } else {
        b.leaf("RodzajFaktury", "VAT");
    }
    int number = 0;
    // Lines are numbered from 1 in the order they appear in `inv.lines`.
    for (const auto& l : inv.lines) line(b, l, ++number);
    b.close("Fa");
    b.raw("</Faktura>\n");
    return b.take();
}

}  // namespace sklad::exchange
