/*
 * Builds, writes, deletes, merges and reverses the lines of the entry table `dd`, and looks for a
 * free item index in `as`. A line travels as an EntryLine: read_line loads it from the current
 * record, the editor changes it, and REPLACE_D_WITH_P writes it back with fields copied from its
 * card and amounts from line_rules. Deletion and merging release reservations (REZ_ZW) before
 * records go, and stop with false when that fails. After a delete or a merge, LP numbers are set
 * again through line_number.
 */
#include "documents/line_write.h"

#include <algorithm>
#include <vector>

#include "data/access.h"
#include "data/engine.h"
#include "data/operator_log.h"
#include "documents/line_reserve.h"
#include "documents/line_rules.h"
#include "documents/table_scope.h"
#include "operators/rights.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/format.h"
#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

using platform::Value;

namespace {

// resize both truncates and pads, so the result is always exactly n characters; "ABCDEFGHIJ" at 8
// becomes "ABCDEFGH".
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// A 9-character key, one character of warehouse and eight of index: "1" and "AB" give "1AB"
// followed by six spaces. read_card and free_index seek `as` in order 1 with it.
std::string card_key(const std::string& mag, const std::string& indeks) {
    return padded(mag, 1) + padded(indeks, 8);
}

// The card's fields a line copies; absent fields read as blank.
struct CardCopy {
    bool found = false;
    std::string podatek0, jm, sww, pkwiu, kod_cn, t_w_o_k, kod13, podgrupa;
    Decimal cena0, cena_pz, cenam, cena2m, cena3;
};
// On a missed seek the copy keeps found false with blank texts and zero prices. Text columns and
// CENA3 are checked with FIELDPOS, so an absent column reads as blank or zero; the other prices
// are read without that check.
CardCopy read_card(const std::string& key) {
    TableScope as("as", 1);
    CardCopy c;
    if (!DBSEEK(Value(key))) return c;
    auto text = [](const char* f) { return FIELDPOS(f) ? field_text(f) : std::string(); };
    c.found = true;
    c.podatek0 = text("PODATEK0");
    c.jm = text("JM");
    c.sww = text("SWW");
    c.pkwiu = text("PKWIU");
    c.kod_cn = text("KOD_CN");
    c.t_w_o_k = text("T_W_O_K");
    c.kod13 = text("KOD13");
    c.podgrupa = text("PODGRUPA");
    c.cena0 = field_number("CENA0");
    c.cena_pz = field_number("CENA_PZ");
    c.cenam = field_number("CENAM");
    c.cena2m = field_number("CENA2M");
    c.cena3 = FIELDPOS("CENA3") ? field_number("CENA3") : Decimal();
    return c;
}

// Lets one writer serve tables that lack some optional columns; a missing column is skipped
// without error.
void put_if(const char* field, const Value& v) {
    if (FIELDPOS(field)) FIELDPUT(field, v);
}

// An empty string also counts as blank.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

bool no_vat(const Kind& k) {
    return is_export_kind(k.rd) || has(k, Keyword::Exempt) || (k.stock_only() && k.at_purchase_prices());
}

// The VAT code a line of `kind` is written with.
std::string line_vat_code(const Kind& k, const std::string& own, const std::string& card) {
    if (has(k, Keyword::Exempt)) return "ZW";
    if (is_export_kind(k.rd)) return own == "NP" ? "NP" : " 0";
    if (!blank(own)) return own;
    if (!blank(card)) return card;
    return "23";
}

// The values of a line of `kind`: sale lines by their price mode; lines without VAT as the plain
// value; every other line net, with the VAT on top.
LineValues values_of(const Kind& k, const Decimal& q, const Decimal& price, const std::string& code, bool gross) {
    // Only sale kinds honour the gross flag; other kinds with VAT are always computed net.
    if (no_vat(k)) return plain_line_values(q, price);
    const Decimal rate = vat_rate(code);
    if (k.sale()) return sale_line_values(q, price, rate, gross);
    return sale_line_values(q, price, rate, false);
}

// A margin-scheme invoice taxes the margin over the purchase price only: margin :=
// NEWROUND((price - purchase) / (1 + r/100) x q, 2), VAT := NEWROUND(margin x r / 100, 2). A sale
// below the purchase price has no margin to tax, so its VAT is 0, never negative.
Decimal margin_scheme_vat(const Decimal& q, const Decimal& price, const Decimal& purchase, const Decimal& rate) {
    // Example: price 150, purchase 100, rate 23, q 2. 50 / 1.23 x 2 = 81.3008, which rounds to a
    // margin of 81.30. The VAT is 81.30 x 0.23 = 18.699, which rounds to 18.70.
    const Decimal margin = NEWROUND((price - purchase) / (Decimal(1) + rate / Decimal(100)) * q, 2);
    const Decimal vat = NEWROUND(margin * rate / Decimal(100), 2);
    // A negative VAT is zeroed only when q is not negative, so a line with a negative quantity
    // keeps its negative VAT.
    return vat.negative() && !q.negative() ? Decimal() : vat;
}

}  // namespace

// earlier_cena starts equal to cena, so under J_RABAT_AS "T" the line is marked "R" only if the
// caller changes the price afterwards. typed_vat stays empty here.
EntryLine read_line() {
    EntryLine l;
    l.mag = padded(field_text("MAG"), 1);
    l.indeks = padded(field_text("INDEKS"), 8);
    l.nazwa = padded(field_text("NAZWA"), 30);
    l.jm = padded(field_text("JM"), 3);
    l.podatek0 = padded(field_text("PODATEK0"), 2);
    l.nb = padded(field_text("NB"), 1);
    l.ilosc = field_number("ILOSC");
    l.cena = field_number("CENA");
    l.upust0 = field_number("UPUST0");
    l.cena0 = field_number("CENA0");
    l.cena_n = FIELDPOS("CENA_N") ? field_number("CENA_N") : Decimal();
    l.price_by_hand = FIELDPOS("CENNIK") && field_text("CENNIK") == "R";
    l.earlier_cena = l.cena;
    l.dolar_i = FIELDPOS("DOLAR_I") ? field_number("DOLAR_I") : Decimal();
    return l;
}

// Examples: 7 gives "  7"; 1000 gives "A00"; 1234 gives past 234, letter 'C', rest 34, so "C34".
// The letter is capped at 'Z' by the min with 25.
std::string line_number(long recno) {
    if (recno <= 999) {
        std::string s = std::to_string(recno);
        return std::string(3 - s.size(), ' ') + s;
    }
    const long past = recno - 1000;
    const char letter = static_cast<char>('A' + std::min<long>(past / 100, 25));
    const long rest = past % 100;
    return std::string(1, letter) + (rest < 10 ? "0" : "") + std::to_string(rest);
}

bool REPLACE_D_WITH_P(const EntryLine& line, const Kind& kind) {
    TableScope dd("dd");
    const std::string key = card_key(line.mag, line.indeks);
    // The current record still holds its old MAG+INDEKS, compared before any field is written.
    // When the card differs, REZ_ZW0 must succeed before anything is overwritten.
    if (card_key(field_text("MAG"), field_text("INDEKS")) != key && !REZ_ZW0()) return false;
    const CardCopy card = read_card(key);

    FIELDPUT("RD", padded(M_RD, 3));
    FIELDPUT("NRD", padded(M_NRD, 8));
    FIELDPUT("DATA", M_DATA);
    FIELDPUT("R_P", std::string(1, kind.r_p));
    FIELDPUT("S_Z", std::string(1, kind.s_z));
    FIELDPUT("KTO", std::string(1, kind.kto));
    FIELDPUT("ODB", padded(M_ODB, 8));
    FIELDPUT("MAG", padded(line.mag, 1));
    FIELDPUT("INDEKS", padded(line.indeks, 8));
    FIELDPUT("NAZWA", padded(line.nazwa, 30));
    // LP comes from the record's position, not from a running count.
    FIELDPUT("LP", line_number(RECNO()));

    const std::string code = line_vat_code(kind, line.podatek0, card.podatek0);
    FIELDPUT("PODATEK0", code);
    if (card.found) FIELDPUT("JM", padded(card.jm, 3));
    // Purchase price: receipts and purchase corrections take the line's price; other corrections
    // keep the line's own nonzero CENA0; everything else takes the card's.
    Decimal cena0 = card.cena0;
    if (kind.receives() || (kind.corrects() && kind.purchase())) cena0 = line.cena;
    else if (kind.corrects() && !line.cena0.is_zero()) cena0 = line.cena0;
    FIELDPUT("CENA0", cena0);
    if (kind.receives() && kind.purchase()) put_if("CENA_PZ", line.cena);

    // NB "B" counts as gross only on sale kinds.
    const bool gross = kind.sale() && padded(line.nb, 1) == "B";
    FIELDPUT("CENA", line.cena);
    FIELDPUT("NB", padded(line.nb, 1));
    FIELDPUT("ILOSC", line.ilosc);
    FIELDPUT("UPUST0", line.upust0);
    LineValues v = values_of(kind, line.ilosc, line.cena, code, gross);
    // On a margin invoice CENA0 becomes the card's CENA3 (zero when the card lacks it) and only
    // the VAT is replaced; WARTOSC and BRUTTO stay as values_of gave them.
    if (has(kind, Keyword::MarginInvoice) && gross) {
        cena0 = card.cena3;
        FIELDPUT("CENA0", cena0);
        v.podatek = margin_scheme_vat(line.ilosc, line.cena, cena0, vat_rate(code));
    } else if (line.typed_vat && kind.receives() && !no_vat(kind)) {
        v.podatek = *line.typed_vat;  // as the receipt item form accepted it
        // The gross is rebuilt from the net so that it matches the accepted VAT.
        v.brutto = v.wartosc + v.podatek;
    }
    FIELDPUT("WARTOSC", v.wartosc);
    FIELDPUT("PODATEK", v.podatek);
    FIELDPUT("BRUTTO", v.brutto);
    put_if("CENA_N", line.cena_n);
    // "R": with J_RABAT_AS "T" the price moved from the line's earlier one; with "N" it was typed.
    const bool marked = J_RABAT_AS == "T" ? line.cena != line.earlier_cena : line.price_by_hand;
    put_if("CENNIK", std::string(marked ? "R" : " "));
    // A zero is not written, so an existing DOLAR_I is not cleared.
    if (!line.dolar_i.is_zero()) put_if("DOLAR_I", line.dolar_i);
    // Gross lines carry the card's gross minimum price and net lines the net one.
    put_if("CENAM", gross ? card.cena2m : card.cenam);
    put_if("SWW", card.sww);
    put_if("PKWIU", card.pkwiu);
    put_if("KOD_CN", card.kod_cn);
    put_if("T_W_O_K", card.t_w_o_k);
    put_if("PODGRUPA", card.podgrupa);
    // A blank card code leaves the line's existing KOD13 as it is.
    if (!blank(card.kod13)) put_if("KOD13", card.kod13);
    DBCOMMIT();
    return true;
}

void log_suspicious_change(const EntryLine& line, const std::string& what) {
    // The entry reads: date, HH:MM, operator name (30), RD (3) and NRD (8), index (8), name (30),
    // then `what`.
    TWORZ_KANT(1, DATE().dmy() + "  " + TIME().substr(0, 5) + "  " + padded(M_NAZWISKO, 30) + "  " + padded(M_RD, 3) +
                      padded(M_NRD, 8) + "  " + padded(line.indeks, 8) + " " + padded(line.nazwa, 30) + " " + what);
}

bool may_correct_lines() {
    // Any setting other than "N", or any KLUCZ other than 0, allows it. Otherwise it takes
    // PRAWA1(1) false and PRAWA(7) true.
    if (J_SD_POPRA != "N" || KLUCZ != 0) return true;
    return !PRAWA1(1) && PRAWA(7);
}

void renumber_lines() {
    // Order 0 walks in record order; deleted records are skipped so numbers stay consecutive, and
    // only changed LPs are written.
    TableScope dd("dd", 0);
    long n = 0;
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        if (DELETED()) continue;
        const std::string lp = line_number(++n);
        if (field_text("LP") != lp) FIELDPUT("LP", lp);
    }
    DBCOMMIT();
}

bool KASUJ_POZYCJE() {
    DBSELECTAREA("dd");
    if (!REZ_ZW()) return false;
    // Only receipt lines with a positive quantity are logged, with the quantity at 3 decimals,
    // before the record is lost.
    if (is_receipt_kind(M_RD) && field_number("ILOSC") > Decimal()) {
        const EntryLine gone = read_line();
        log_suspicious_change(gone, gone.ilosc.str(10, 3) + "->skasowano");
    }
    const long gone = RECNO();
    DBDELETE();
    // Packing removes the record, so later records shift down one place. DBGOTO then lands on the
    // line that followed, which now sits at the same number, or on the last line.
    __DBPACK();
    ORDSETFOCUS(0);
    if (LASTREC() == 0) {
        DBAPPEND();
        FIELDPUT("LP", line_number(1));
        DBCOMMIT();
        return true;
    }
    renumber_lines();
    DBGOTO(std::min(gone, LASTREC()));
    return true;
}

bool SD_ZABIEG(const Kind& kind, bool keep_zero) {
    DBSELECTAREA("dd");
    struct Group {
        std::vector<Value> first;
        Decimal ilosc, wartosc, brutto, podatek, reserved;
        std::vector<long> records;
    };
    std::vector<Group> groups;
    {
        TableScope dd("dd", 1);
        std::string last;
        // Lines merge only while the key equals the previous line's in order 1's sequence; a key
        // that appears again after another key starts a new group.
        for (DBGOTOP(); !EOF(); DBSKIP()) {
            if (DELETED()) continue;
            const std::string key = field_text("MAG") + field_text("INDEKS");
            if (groups.empty() || key != last) {
                Group g;
                for (int i = 1; i <= FCOUNT(); ++i) g.first.push_back(FIELDGET(i));
                groups.push_back(std::move(g));
                last = key;
            }
            Group& g = groups.back();
            g.ilosc += field_number("ILOSC");
            g.wartosc += field_number("WARTOSC");
            g.brutto += field_number("BRUTTO");
            g.podatek += field_number("PODATEK");
            g.reserved += line_reserved();
            g.records.push_back(RECNO());
        }
    }
    // Lines that go away give their reservations back first, one line at a time.
    for (Group& g : groups) {
        // Only groups that will be dropped release their reservations. A failure returns before
        // __DBZAP, so no record has been rewritten yet.
        if (keep_zero || !g.ilosc.is_zero()) continue;
        for (long r : g.records) {
            DBGOTO(r);
            if (!REZ_ZW()) return false;
        }
        g.reserved = Decimal();
    }
    // Gross path: the price is rounded to 2, gross = q x price, and the VAT is taken out of it.
    // Net path: VAT on the net value, but combined kinds tax q x CENA0 instead; FE and currency
    // sales other than "S" get VAT 0.
    const bool gross_amounts = is_receipt_kind(kind.rd) || kind.gross() || (kind.combined() && is_goods_issue_kind(kind.rd));
    const bool no_tax = kind.code_is("FE") || (opis_has(kind.opis, Keyword::Currency) && !kind.code_is("S") && kind.sale());
    // The table is emptied and rebuilt. Each group's first record is copied field by field by
    // position, then its amounts, quantity, LP and RESERVED are overwritten.
    __DBZAP();
    long n = 0;
    for (const Group& g : groups) {
        if (!keep_zero && g.ilosc.is_zero()) continue;
        DBAPPEND();
        for (int i = 1; i <= FCOUNT(); ++i) FIELDPUT(i, g.first[static_cast<std::size_t>(i - 1)]);
        const Decimal rate = vat_rate(field_text("PODATEK0"));
        Decimal price = field_number("CENA");
        Decimal value, vat, gross;
        if (gross_amounts) {
            price = NEWROUND(price, 2);
            gross = NEWROUND(g.ilosc * price, 2);
            value = gross;
            vat = vat_extracted(gross, rate);
        } else {
            value = NEWROUND(g.ilosc * price, 2);
            vat = kind.combined() ? from_net(NEWROUND(g.ilosc * field_number("CENA0"), 2), rate).vat : from_net(value, rate).vat;
            if (no_tax) vat = Decimal();
            gross = value + vat;
        }
        FIELDPUT("CENA", price);
        FIELDPUT("ILOSC", g.ilosc);
        FIELDPUT("WARTOSC", value);
        FIELDPUT("PODATEK", vat);
        FIELDPUT("BRUTTO", gross);
        FIELDPUT("LP", line_number(++n));
        put_if("RESERVED", g.reserved);
    }
    // If every group was dropped, one blank line "  1" is left.
    if (n == 0) {
        DBAPPEND();
        FIELDPUT("LP", line_number(1));
    }
    DBCOMMIT();
    ORDSETFOCUS(0);
    DBGOTOP();
    return true;
}

bool reverse_line() {
    DBSELECTAREA("dd");
    const Decimal korekta = field_number("KOREKTA");
    // Example: ILOSC 5, KOREKTA 2 gives left 3. The original's KOREKTA becomes 5 and the new line
    // gets ILOSC -3, so a second reversal finds nothing left.
    const Decimal left = field_number("ILOSC") - korekta;
    if (left <= Decimal()) return false;
    const EntryLine l = read_line();
    const CardCopy card = read_card(card_key(l.mag, l.indeks));
    // The reversed units go back to the card at once: the line keeps only what is left.
    const long original = RECNO();
    if (!REZ_RE(l.mag, l.indeks, Decimal(), {false, false, true, false}).done) return false;
    DBGOTO(original);
    FIELDPUT("KOREKTA", korekta + left);
    std::vector<Value> copy;
    for (int i = 1; i <= FCOUNT(); ++i) copy.push_back(FIELDGET(i));
    DBAPPEND();
    // The appended record takes header and item fields from the copy by column position; its
    // amounts are computed gross (NB "B") from -left x CENA.
    for (const char* f : {"RD", "NRD", "DATA", "R_P", "S_Z", "KTO", "ODB", "MAG", "INDEKS", "NAZWA", "CENA", "PODATEK0"})
        FIELDPUT(f, copy[static_cast<std::size_t>(FIELDPOS(f) - 1)]);
    const Decimal q = -left;
    const Decimal gross = NEWROUND(q * l.cena, 2);
    FIELDPUT("ILOSC", q);
    FIELDPUT("NB", std::string("B"));
    FIELDPUT("BRUTTO", gross);
    FIELDPUT("WARTOSC", gross);
    FIELDPUT("PODATEK", vat_extracted(gross, vat_rate(l.podatek0)));
    FIELDPUT("JM", padded(card.found ? card.jm : l.jm, 3));
    FIELDPUT("CENA0", card.cena0);
    FIELDPUT("LP", line_number(RECNO()));
    DBCOMMIT();
    return true;
}

std::optional<std::string> free_index(const std::string& mag, int seconds) {
    // s runs 1..60, so start runs 1149..9999; seconds 0 gives 1149. The search goes down from
    // start to 1000, then up from start + 1.
    const int s = std::clamp(seconds % 60 + 1, 1, 60);
    const int start = s * 150 + 999;
    TableScope as("as", 1);
    auto taken = [&](int n) { return DBSEEK(Value(card_key(mag, std::to_string(n)))); };
    for (int n = start; n >= 1000; --n)
        if (!taken(n)) return std::to_string(n);
    for (int n = start + 1; n <= 9999; ++n)
        if (!taken(n)) return std::to_string(n);
    return std::nullopt;
}

}  // namespace sklad
