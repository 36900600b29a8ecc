// The invoice's data: the saved header and its lines, the kind, the seller and the buyer, read
// from the tables the document browser and posting leave open in their areas.
#include "data/engine.h"
#include "platform/text/basic.h"
#include "printing/faktura_druk.h"
#include "ui/format.h"

namespace sklad::invoice {

namespace {

using platform::text::trim;
using platform::text::trim_right;

// Fields a layout may lack (they follow marker files) read as blank.
std::string text(std::string_view name) { return FIELDPOS(name) > 0 ? trim_right(field_text(name)) : ""; }
// A field missing from the layout reads as a default Decimal here and a default Date below, as
// `text` gives "" for it.
Decimal number(std::string_view name) { return FIELDPOS(name) > 0 ? field_number(name) : Decimal(); }
Date date(std::string_view name) { return FIELDPOS(name) > 0 ? FD(name) : Date(); }

// Reads the record of whichever area is selected; read_invoice selects `dowod` first. Each field
// goes through a FIELDPOS check, so a layout without it leaves the member blank or zero.
InvoiceHeader read_header() {
    InvoiceHeader h;
    h.r_p = text("R_P");
    h.s_z = text("S_Z");
    // RD and NRD stay untrimmed. read_lines seeks `dow` with RD+NRD and compares that key with the
    // raw fields, and later_document compares raw NRD values, so trailing blanks must match.
    h.rd = FIELDPOS("RD") > 0 ? field_text("RD") : "";
    h.nrd = FIELDPOS("NRD") > 0 ? field_text("NRD") : "";
    h.data = date("DATA");
    h.data_wyd = date("DATA_WYD");
    // ODB keeps its blanks because it is the seek key into `zo`.
    h.odb = FIELDPOS("ODB") > 0 ? field_text("ODB") : "";
    h.nip_kraj = text("NIP_KRAJ");
    h.regon = text("REGON");
    h.nodb = text("NODB");
    h.nodb1 = text("NODB1");
    h.nodb2 = text("NODB2");
    h.uodb = text("UODB");
    h.kodb = text("KODB");
    h.modb = text("MODB");
    h.odbiorca = text("ODBIORCA");
    h.odbiorc1 = text("ODBIORC1");
    h.spz = text("SPZ");
    h.tez = static_cast<int>(number("TEZ").to_int());
    h.waluta = text("WALUTA");
    h.kurs = number("KURS");
    h.kwota2 = number("KWOTA2");
    h.waga = number("WAGA");
    h.adres = text("ADRES");
    h.nr_zam = text("NR_ZAM");
    h.r_rd = text("R_RD");
    // R_NRD is trimmed on both sides, so a number of blanks alone reads as empty and print_header
    // then prints no "Korekta" line.
    h.r_nrd = trim(text("R_NRD"));
    return h;
}

InvoiceLine read_line() {
    InvoiceLine l;
    l.nazwa = FIELDPOS("NAZWA") > 0 ? field_text("NAZWA") : "";
    l.nazwa1 = text("NAZWA1");
    l.indeks = text("INDEKS");
    // MAG stays untrimmed because add_card puts it in front of the eight-column index in the card
    // key: MAG "01" and INDEKS "A12" seek "01A12     ".
    l.mag = FIELDPOS("MAG") > 0 ? field_text("MAG") : "";
    l.jm = text("JM");
    l.podatek0 = FIELDPOS("PODATEK0") > 0 ? field_text("PODATEK0") : "";
    l.pkwiu = text("PKWIU");
    l.sww = text("SWW");
    l.kod13 = text("KOD13");
    l.ilosc = number("ILOSC");
    l.cena = number("CENA");
    l.cena_n = number("CENA_N");
    l.wartosc = number("WARTOSC");
    l.podatek = number("PODATEK");
    return l;
}

// The stock card of a line, for its codes and second name line, when the cards are open.
void add_card(InvoiceLine& l) {
    // Without an open `as` area the line keeps what `dow` gave, and KOD_CN and GR_TOW stay blank.
    // Otherwise the selected area is left at `as`.
    if (SELECT("as") == 0) return;
    DBSELECTAREA("as");
    const long back = RECNO();
    if (DBSEEK(Value(l.mag + padr(l.indeks, 8)))) {
        // Card values replace the line's PKWIU, SWW and NAZWA1 only when non-blank; KOD_CN and
        // GR_TOW come from the card alone.
        if (const std::string p = text("PKWIU"); !p.empty()) l.pkwiu = p;
        if (const std::string s = text("SWW"); !s.empty()) l.sww = s;
        l.kod_cn = text("KOD_CN");
        l.gr_tow = text("GR_TOW");
        if (const std::string n = text("NAZWA1"); !n.empty()) l.nazwa1 = n;
    }
    DBGOTO(back);
}

std::vector<InvoiceLine> read_lines(const InvoiceHeader& h) {
    std::vector<InvoiceLine> lines;
    if (SELECT("dow") == 0) return lines;
    DBSELECTAREA("dow");
    const std::string key = h.rd + h.nrd;
    // Relies on the order of `dow` keeping a document's lines together under RD+NRD. The loop
    // stops at the first record of another document or at end of file.
    if (DBSEEK(Value(key))) {
        for (; !EOF() && field_text("RD") + field_text("NRD") == key; DBSKIP()) lines.push_back(read_line());
    }
    DBGOTOP();  // the lines are left at their top
    // Cards are looked up only after the loop, because add_card switches the selected area to `as`
    // and would break the walk through `dow`.
    for (InvoiceLine& l : lines) add_card(l);
    return lines;
}

// Takes the record `firma` is on, without seeking. With no `firma` area the seller is blank, with
// no names and no banks.
Seller read_seller() {
    Seller s;
    if (SELECT("firma") == 0) return s;
    DBSELECTAREA("firma");
    s.nodb = text("NODB");
    for (const char* n : {"NODB1", "NODB2", "NODB3", "NODB4"}) s.names.push_back(text(n));
    s.uodb = text("UODB");
    s.kodb = text("KODB");
    s.modb = text("MODB");
    s.tel = text("TEL");
    s.regon = text("REGON");
    s.nip_kraj = text("NIP_KRAJ");
    s.bdo = text("BDO");
    s.oddzial = text("ODDZIAL");
    // With `firma` open there are always five bank entries, possibly blank, and bank_accounts
    // picks them by position.
    s.banks.push_back({text("BODB"), text("NRBO")});
    for (const char* d : {"1", "2", "3", "4"})
        s.banks.push_back({text(std::string("BODB") + d), text(std::string("NRBO") + d)});
    return s;
}

Buyer read_buyer(const std::string& odb) {
    Buyer b;
    if (SELECT("zo") == 0 || odb.find_first_not_of(' ') == std::string::npos) return b;
    DBSELECTAREA("zo");
    if (!DBSEEK(Value(odb))) return b;
    b.found = true;
    b.nodb = text("NODB");
    b.nodb1 = text("NODB1");
    b.uodb = text("UODB");
    b.kodb = text("KODB");
    b.modb = text("MODB");
    b.miejsce = text("MIEJSCE");
    b.miejsce2 = text("MIEJSCE2");
    b.nrbo = text("NRBO");
    b.bodb = text("BODB");
    b.stopa = text("STOPA");
    b.notes = text("NOTES");
    b.debit = number("BOWN") + number("OBNAWN") + number("OBWN");
    b.credit = number("BOMA") + number("OBNAMA") + number("OBMA");
    return b;
}

// Whether `dowod` holds a document of the kind numbered above `nrd` (its position kept).
bool later_document(const std::string& rd, const std::string& nrd) {
    // Works on the selected area, which is `dowod` when read_invoice calls it. NRD values compare
    // as raw strings, so right-aligned numbers of one width order correctly: " 9" is below "10"
    // because a blank sorts before a digit.
    const long back = RECNO();
    bool later = false;
    if (DBSEEK(Value(rd)))
        for (; !EOF() && field_text("RD") == rd && !later; DBSKIP()) later = field_text("NRD") > nrd;
    DBGOTO(back);
    return later;
}

}  // namespace

Invoice read_invoice(std::string_view kind, std::string_view basis) {
    SelectedArea back;
    Invoice inv;
    // The header and the later-document check must run while `dowod` is selected. read_lines and
    // the seller and buyer readers then select their own areas.
    DBSELECTAREA("dowod");
    inv.h = read_header();
    inv.later_of_kind = later_document(inv.h.rd, inv.h.nrd);
    // An RD with no kind record gets a kind holding just RD and the first character of R_P, or a
    // blank when R_P is empty.
    if (auto k = find_kind(inv.h.rd)) inv.kind = *k;
    else inv.kind.rd = inv.h.rd, inv.kind.r_p = inv.h.r_p.empty() ? ' ' : inv.h.r_p[0];
    inv.lines = read_lines(inv.h);
    inv.seller = read_seller();
    inv.buyer = read_buyer(inv.h.odb);
    inv.correction = kind == "FK" || inv.kind.corrects();
    inv.gross = basis == "B";
    inv.export_sale = inv.kind.code_is("S") || contains(inv.kind.opis, "EXPORT");
    return inv;
}

// ---- columns

std::string padr(std::string_view s, std::size_t n) {
    // Cuts or pads to exactly n: padr("ABC", 5) is "ABC  " and padr("ABCDEF", 3) is "ABC".
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

std::string padl(std::string_view s, std::size_t n) {
    // Keeps the rightmost n characters of a longer text: padl("12345", 3) is "345" and padl("7",
    // 3) is "  7".
    if (s.size() >= n) return std::string(s.substr(s.size() - n));
    return std::string(n - s.size(), ' ') + std::string(s);
}

std::string pic(const Decimal& v, std::string_view picture) {
    return platform::console::format_value(Value(v), picture);
}

bool contains(std::string_view text, std::string_view token) { return text.find(token) != std::string_view::npos; }

}  // namespace sklad::invoice
