// The invoice's header: letterhead or seller block, title with the number, notices, seller, bank
// accounts, payment terms, buyer, delivery place, order data and remarks.
#include "data/access.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "printing/faktura_druk.h"
#include "printing/kody.h"
#include "printing/pliki.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/format.h"

namespace sklad::invoice {

namespace {

using platform::text::trim;

// Documents dated from this day on, and undated ones, get titles without "VAT".
const Date kYear2013 = Date::from_ymd(2013, 1, 1);

bool has_text(std::string_view s) { return s.find_first_not_of(' ') != std::string_view::npos; }

// The first two characters of RD, trimmed, and safe on a shorter RD. RD "FV" names the kind's own
// letterhead "FV_NAG.TXT".
std::string two_letters(const Invoice& inv) { return trim(inv.h.rd.substr(0, std::min<std::size_t>(2, inv.h.rd.size()))); }

// The letterhead file: J_FOLDER, or the kind's own "<RD>_NAG.TXT" named in its option words.
std::string letterhead_text(const Invoice& inv) {
    // The kind's own file is used only when its name appears in the kind's option words and the
    // file exists. Otherwise the J_FOLDER file is used, and "" when neither can be read.
    const std::string own = two_letters(inv) + "_NAG.TXT";
    if (contains(inv.kind.opis, own) && FILE_X(own)) {
        if (auto t = MEMOREAD(own)) return *t;
    }
    if (has_text(J_FOLDER) && FILE_X(trim(J_FOLDER))) {
        if (auto t = MEMOREAD(trim(J_FOLDER))) return *t;
    }
    return "";
}

std::string title_words(const Invoice& inv) {
    const std::string& o = inv.kind.opis;
    const bool from_2013 = inv.h.data.empty() || inv.h.data >= kYear2013;
    // A correction's title comes first, whatever the option words say. The other words are tried
    // in this order and the first match wins.
    if (inv.correction) return from_2013 ? "FAKTURA KORYGUJACA NR " : "FAKTURA VAT KORYGUJACA NR ";
    if (contains(o, "ZAMOWIEN")) return "ZAMOWIENIE NR ";
    if (contains(o, "OFERTA")) return "OFERTA HANDLOWA NR ";
    if (contains(o, "FAKTURA ZALICZKOWA")) return "FAKTURA ZALICZKOWA NR ";
    if (contains(o, "PROFORMA")) return "FAKTURA PROFORMA NR ";
    if (contains(o, "FAKTURA VAT MARZA")) return "FAKTURA VAT MARZA NR ";
    // The text between the first two "%" signs of the option words becomes the title: "%RACHUNEK%"
    // gives "RACHUNEK NR ".
    if (const auto a = o.find('%'); a != std::string::npos) {
        if (const auto b = o.find('%', a + 1); b != std::string::npos) return o.substr(a + 1, b - a - 1) + " NR ";
    }
    return from_2013 ? "FAKTURA NR " : "FAKTURA VAT NR ";
}

std::string number_text(const Invoice& inv) {
    const std::string& o = inv.kind.opis;
    std::string bare;
    for (char c : inv.h.nrd)
        if (c != ' ') bare += c;
    if (contains(o, "BEZ NR")) return "";
    if (contains(o, "NUMER")) return bare;
    std::string n = trim(inv.h.rd) + "-" + bare;
    const std::string mm = STR2(inv.h.data.month()), yy = STR2(inv.h.data.year() % 100);
    if (contains(o, "ZERUJ1.NRD")) n += "/" + mm + "/" + yy;
    else if (J_ZER_NRD == "T") n += "/" + mm;
    const std::string symbol = trim(J_FV_SYMBO);
    if (symbol == "??") n += "/" + yy;
    else if (!symbol.empty()) n += "/" + symbol;
    return n;
}

void framed(Invoice& inv, std::string_view notice) {
    const std::string stars(notice.size(), '*');
    line(inv, stars);
    line(inv, notice);
    line(inv, stars);
}

// The reprint of an older document, or of one the kind has numbered past, is a duplicate.
bool duplicate(const Invoice& inv) {
    // Applies only with J_DUPLIKAT "T". A document dated before today, or one with a later number
    // of its kind, reprints as a duplicate; an undated one counts only by the later number.
    return J_DUPLIKAT == "T" && ((!inv.h.data.empty() && inv.h.data < DATE()) || inv.later_of_kind);
}

void seller_block(Invoice& inv) {
    const Seller& s = inv.seller;
    const std::string normal = font_normal();
    line(inv, font_heading() + "Sprzedawca: " + s.nodb + normal);
    for (const std::string& n : s.names)
        if (!n.empty()) line(inv, font_heading() + std::string(12, ' ') + n + normal);
    line(inv, std::string(40, ' ') + s.kodb + " " + s.modb + ",  ul. " + s.uodb + ",  tel. " + s.tel);
    // The country prefix stands before the REGON field's text only on an export sale.
    const std::string prefix = inv.export_sale ? s.nip_kraj : "";
    line(inv, std::string(99, ' ') + "             NIP: " + prefix + s.regon);
    if (!s.bdo.empty()) line(inv, std::string(99, ' ') + "             BDO: " + s.bdo);
}

void bank_accounts(Invoice& inv) {
    const std::vector<Bank>& banks = inv.seller.banks;
    const std::string& pick = inv.buyer.nrbo;
    // A buyer's NRBO of one to five digits from 1 to 5 picks the seller's accounts in that order.
    // Digit 1 is BODB/NRBO and 2 is BODB1/NRBO1, so "31" prints BODB2/NRBO2 and then BODB/NRBO.
    const bool selector = !pick.empty() && pick.size() <= 5 &&
                          pick.find_first_not_of("12345") == std::string::npos;
    // A firm record without the bank fields (or none at all) has fewer accounts than a selector names.
    auto bank = [&](std::size_t i) { return i < banks.size() ? banks[i] : Bank{}; };
    std::vector<Bank> chosen;
    if (selector) {
        for (char d : pick) chosen.push_back(bank(static_cast<std::size_t>(d - '1')));
    } else {
        // Without a selector the first account prints. The second prints only when it is set and
        // its first seven characters differ from the first's.
        chosen.push_back(bank(0));
        if (!bank(1).account.empty() && bank(1).account.substr(0, 7) != bank(0).account.substr(0, 7))
            chosen.push_back(bank(1));
    }
    bool first = true;
    for (const Bank& b : chosen) {
        // Entries blank in both name and number print nothing, and "Bank: " labels only the first
        // line printed.
        if (b.name.empty() && b.account.empty()) continue;
        line(inv, std::string(40, ' ') + (first ? "Bank: " : "      ") + b.name + ",  Nr r-ku: " + b.account);
        first = false;
    }
}

std::string file_or(std::string_view file, std::string_view text) {
    // A readable file with non-blank text replaces the default wording, trimmed.
    if (auto t = MEMOREAD(file); t && has_text(trim(*t))) return trim(*t);
    return std::string(text);
}

}  // namespace

std::string three_digits(int n) { return Decimal(n).str(3, 0); }

void PLATNOSC_NA_FV(Invoice& inv) {
    const std::string lead = "Sposo\b'b zapl\b/aty:  ";
    const std::string due = "Termin zapl\b/aty:  ";
    // A blank SPZ prints as cash with a zero term, whatever TEZ holds.
    std::string spz = inv.h.spz.empty() ? "G" : inv.h.spz;
    const int term = inv.h.spz.empty() ? 0 : inv.h.tez;
    const std::string term_days = " (" + three_digits(term) + " dni )";
    const bool receipt_invoice = contains(inv.kind.opis, "FAKTURA DO PARAGONU");
    // Only the first character picks the case. SPZ "G" prints cash, while any other value starting
    // with G or C prints the card wording.
    switch (spz[0]) {
        case 'G':
        case 'C':
            line(inv, lead + (spz == "G" ? "goto\b'wka" : std::string("karta płatnicza"_852)));
            // An invoice to a receipt shows no due date.
            if (!receipt_invoice) line(inv, due + inv.h.data.dmy());
            break;
        case 'T':
        case 'H':
            line(inv, lead + (spz == "H" ? file_or("SPZ_H.TXT", "POBRANIE")
                                         : "goto\b'wka z przesunie\b,tym terminem pl\b/atnos\b'ci do " + three_digits(term) + " dni"));
            // The due date is the document date plus `term` days.
            line(inv, due + (inv.h.data + term).dmy() + term_days);
            break;
        case 'P':
            // SPZ_P.TXT replaces the transfer wording only when the term is zero.
            line(inv, lead + (term == 0 ? file_or("SPZ_P.TXT", "przelew") : "przelew"));
            line(inv, due + (inv.h.data + term).dmy() + term_days);
            break;
        case 'N': line(inv, lead + file_or("SPZ_N.TXT", "przedpłata"_852)); break;
        case 'F': line(inv, lead + "przelew  ( FAKTORING )"); break;
        case 'K': line(inv, lead + "kompensata"); break;
        case 'B': line(inv, lead + "bezgoto\b'wkowo"); break;
        case 'D': line(inv, lead + "darowizna"); break;
        default: line(inv, lead + spz); break;
    }
}

void print_header(Invoice& inv) {
    const Seller& s = inv.seller;
    const std::string normal = font_normal();
    // The printout starts in the normal font before anything else is written.
    QQOUT(normal);
    inv.letterhead = letterhead_text(inv);
    const std::string town = s.oddzial.empty() ? s.modb : s.oddzial;
    // BEZ DATY drops the date wording, though the town and its comma still print.
    const std::string dated = contains(inv.kind.opis, "BEZ DATY") ? "" : "Data wystawienia: " + inv.h.data.dmy();
    // With a letterhead, the town and date follow 96 blanks and are kept in place_date. Without
    // one, the seller's address block is printed here and place_date stays empty.
    if (!inv.letterhead.empty()) {
        line(inv, inv.letterhead);
        inv.place_date = std::string(96, ' ') + town + ",  " + dated;
        line(inv, inv.place_date);
    } else {
        line(inv, padr(s.nodb, 96) + town + ",  " + dated);
        for (const std::string& n : s.names)
            if (!n.empty()) line(inv, n);
        line(inv, "ul. " + s.uodb);
        line(inv, s.kodb + " " + s.modb + ",  tel. " + s.tel);
    }
    // The title with its number is kept in `inv` for the later page headings.
    inv.title = title_words(inv) + number_text(inv);
    line(inv);
    line(inv, font_heading() + inv.title + normal);
    if (contains(inv.kind.opis, "FAKTURA VAT MARZA")) framed(inv, "*** procedura marzy - towary uzywane ***");
    if (contains(inv.kind.opis, "METODA KASOWA")) framed(inv, "***            metoda kasowa         ***");
    // A duplicate notice replaces the original/copy marking.
    if (duplicate(inv)) {
        line(inv, std::string(50, ' ') + "        D U P L I K A T   Z   DNIA " + DATE().dmy());
    } else if (const std::string m = marking_line(inv.h.data); !m.empty()) {
        line(inv, m);
    }
    // The corrected document's kind is R_RD, or the document's own RD when R_RD is blank, cut or
    // padded to two columns.
    if (inv.correction && !inv.h.r_nrd.empty()) {
        line(inv);
        line(inv, std::string(40, ' ') + "Korekta " + padr(inv.h.r_rd.empty() ? inv.h.rd : inv.h.r_rd, 2) + " Nr " + inv.h.r_nrd);
    }
    line(inv);
    seller_block(inv);
    // Account lines print for sale kinds that issue or correct. For any other document they print
    // only when SPZ is exactly "P".
    if ((inv.kind.issues() || inv.kind.corrects()) && inv.kind.sale()) bank_accounts(inv);
    else if (inv.h.spz == "P") bank_accounts(inv);
    PLATNOSC_NA_FV(inv);
    line(inv);
    // The buyer: the document's own name and address, the record's where the document has none.
    const Buyer& b = inv.buyer;
    const std::string name = inv.h.nodb.empty() ? b.nodb : inv.h.nodb;
    const std::string name1 = inv.h.nodb1.empty() ? b.nodb1 : inv.h.nodb1;
    // Names shorter than 34 characters with no third line print in the heading font. Longer ones
    // keep only the label in it and go on at column 41.
    if (name.size() < 34 && name1.size() < 34 && inv.h.nodb2.empty()) {
        line(inv, font_heading() + "Nabywca   : " + name + normal);
        if (!name1.empty()) line(inv, font_heading() + std::string(12, ' ') + name1 + normal);
    } else {
        line(inv, font_heading() + "Nabywca   : " + normal + name);
        for (const std::string& n : {name1, inv.h.nodb2})
            if (!n.empty()) line(inv, std::string(40, ' ') + n);
    }
    const std::string kodb = inv.h.kodb.empty() ? b.kodb : inv.h.kodb;
    const std::string modb = inv.h.modb.empty() ? b.modb : inv.h.modb;
    const std::string uodb = inv.h.uodb.empty() ? b.uodb : inv.h.uodb;
    line(inv, std::string(40, ' ') + kodb + " " + modb + ",  ul. " + uodb);
    // The buyer's NIP prints unless the option words hold "-NIP" or REGON is blank. The country
    // prefix always stands in front here, unlike the seller's.
    if (!contains(inv.kind.opis, "-NIP") && !inv.h.regon.empty())
        line(inv, std::string(99, ' ') + "             NIP: " + inv.h.nip_kraj + inv.h.regon);
    if (!b.miejsce.empty()) {
        line(inv, font_heading() + "Odbiorca  : " + normal + b.miejsce);
        if (!b.miejsce2.empty()) line(inv, std::string(12, ' ') + b.miejsce2);
    }
    if (!inv.h.adres.empty()) line(inv, std::string(40, ' ') + "Adres dostawy   : " + inv.h.adres);
    if (!inv.h.nr_zam.empty()) line(inv, std::string(40, ' ') + "Nr zamowienia   : " + inv.h.nr_zam);
    // A correction's reason (the second remark, "-" and the text) is printed after its totals.
    const bool reason = inv.correction && inv.h.odbiorc1.starts_with("-");
    for (const std::string& remark : {inv.h.odbiorca, reason ? std::string() : inv.h.odbiorc1}) {
        if (remark.empty()) continue;
        // Each remark splits at its first "/": "A / B" prints "A" and then "B" indented by 40. A
        // remark with no slash prints as one line.
        const auto slash = remark.find('/');
        line(inv, trim(remark.substr(0, slash)));
        if (slash != std::string::npos) line(inv, std::string(40, ' ') + trim(remark.substr(slash + 1)));
    }
}

}  // namespace sklad::invoice
