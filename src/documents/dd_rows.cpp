/*
 * Reads the workstation's `dd` lines and the stock cards in `as` through the data engine's
 * current-table calls, and writes changes back to both. Each entry point first checks with SELECT
 * that its table is open, then works inside a TableScope for that table. `dd_lines` copies every
 * live record into a DdLine that keeps its record number. `write_dd_line` uses that number to
 * return to the record and put back only the fields that differ. `find_card` seeks a card by store
 * and index and keeps its record number, which `clear_card_minimum` needs to reach and lock the
 * same card.
 */
#include "documents/dd_rows.h"

#include "data/access.h"
#include "data/engine.h"
#include "documents/table_scope.h"
#include "platform/text/basic.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/prices.h"

namespace sklad::totals {

namespace {

// FIELDPOS of 0 means the current table has no such field, so optional fields read as blank or 0
// rather than being read at all.
std::string text_or_blank(std::string_view name) { return FIELDPOS(name) > 0 ? field_text(name) : std::string(); }
Decimal number_or_zero(std::string_view name) { return FIELDPOS(name) > 0 ? field_number(name) : Decimal(); }

// Reads whichever record is current, so the caller must already be inside the `dd` scope; only
// KOD13, CENNIK, CENA_PZ, CENA_N and CENA_B may be absent from the table.
DdLine read_line() {
    DdLine l;
    l.recno = RECNO();
    l.mag = field_text("MAG");
    l.indeks = field_text("INDEKS");
    l.name = field_text("NAZWA");
    l.nb = field_text("NB");
    l.code = field_text("PODATEK0");
    l.kod13 = text_or_blank("KOD13");
    l.cennik = text_or_blank("CENNIK");
    l.quantity = field_number("ILOSC");
    l.price = field_number("CENA");
    l.cena0 = field_number("CENA0");
    l.cena_pz = number_or_zero("CENA_PZ");
    l.value = field_number("WARTOSC");
    l.vat = field_number("PODATEK");
    l.gross = field_number("BRUTTO");
    l.upust0 = field_number("UPUST0");
    l.cena_n = number_or_zero("CENA_N");
    l.cena_b = number_or_zero("CENA_B");
    return l;
}

}  // namespace

// Deleted records are skipped but keep their place in the record numbering, so each DdLine's recno
// still points at its own record.
std::vector<DdLine> dd_lines() {
    std::vector<DdLine> lines;
    if (SELECT("dd") == 0) return lines;
    TableScope dd("dd", 0);
    for (DBGOTOP(); !EOF(); DBSKIP())
        if (!DELETED()) lines.push_back(read_line());
    return lines;
}

// Store, index, name and quantity are never written. A recno past the end writes nothing. The
// record is read again and compared field by field, so an unchanged line puts no field, and a
// field the table lacks is skipped.
void write_dd_line(const DdLine& l) {
    if (SELECT("dd") == 0) return;
    TableScope dd("dd");
    DBGOTO(l.recno);
    if (EOF()) return;
    const DdLine now = read_line();
    auto text = [](const char* f, const std::string& was, const std::string& v) {
        if (was != v && FIELDPOS(f) > 0) FIELDPUT(f, v);
    };
    auto number = [](const char* f, const Decimal& was, const Decimal& v) {
        if (was != v && FIELDPOS(f) > 0) FIELDPUT(f, v);
    };
    text("NB", now.nb, l.nb);
    text("PODATEK0", now.code, l.code);
    text("KOD13", now.kod13, l.kod13);
    text("CENNIK", now.cennik, l.cennik);
    number("CENA", now.price, l.price);
    number("CENA0", now.cena0, l.cena0);
    number("WARTOSC", now.value, l.value);
    number("PODATEK", now.vat, l.vat);
    number("BRUTTO", now.gross, l.gross);
    number("UPUST0", now.upust0, l.upust0);
    number("CENA_N", now.cena_n, l.cena_n);
    number("CENA_B", now.cena_b, l.cena_b);
    DBCOMMIT();
}

// The key is the store followed by the index, joined with no separator. The result is nullopt when
// `as` is not open or no card matches.
std::optional<CardPrices> find_card(const std::string& mag, const std::string& indeks) {
    if (SELECT("as") == 0) return std::nullopt;
    TableScope as("as", 1);
    if (!DBSEEK(Value(mag + indeks))) return std::nullopt;
    CardPrices c;
    c.recno = RECNO();
    c.code = field_text("PODATEK0");
    c.kod13 = text_or_blank("KOD13");
    c.name = field_text("NAZWA");
    c.pkwiu = text_or_blank("PKWIU");
    c.sww = text_or_blank("SWW");
    c.type = text_or_blank("T_W_O_K");
    c.cena0 = field_number("CENA0");
    c.cena_pz = number_or_zero("CENA_PZ");
    c.cena = field_number("CENA");
    c.cena2 = field_number("CENA2");
    c.cenam = number_or_zero("CENAM");
    c.cena2m = number_or_zero("CENA2M");
    c.cena3 = number_or_zero("CENA3");
    c.op = number_or_zero("OP");
    c.weight = number_or_zero("WAGA");
    return c;
}

bool cards_have(std::string_view field) {
    if (SELECT("as") == 0) return false;
    TableScope as("as");
    return FIELDPOS(field) > 0;
}

// When the document is only viewed (KLUCZ 1), the table is closed, the card has no record or the
// lock fails, the card and its record stay as they were. The copy in `card` is zeroed only after
// the commit, so it matches what was stored.
bool clear_card_minimum(CardPrices& card) {
    if (KLUCZ == 1 || SELECT("as") == 0 || card.recno == 0) return false;
    TableScope as("as");
    DBGOTO(card.recno);
    if (!REC_LOCK(1)) return false;
    FIELDPUT("CENAM", Decimal());
    if (FIELDPOS("CENA2M") > 0) FIELDPUT("CENA2M", Decimal());
    DBCOMMIT();
    DBUNLOCK();
    card.cenam = card.cena2m = Decimal();
    return true;
}

// J_POZIOM above 1 turns on price levels: ladder_price works from the list price and the minimum
// at level M_POZIOM. Otherwise the price is plain CENA (CENA2 for gross).
Decimal net_list(const CardPrices& c) { return J_POZIOM > 1 ? ladder_price(c.cena, c.cenam, J_POZIOM, M_POZIOM) : c.cena; }
Decimal gross_list(const CardPrices& c) {
    return J_POZIOM > 1 ? ladder_price(c.cena2, c.cena2m, J_POZIOM, M_POZIOM) : c.cena2;
}

// For example, rate 0 with a blank code counts as home currency, and rate 4.30 does not, whatever
// the code.
bool home_currency() {
    const std::string wal = platform::text::trim(M_WAL);
    return (M_KURS.is_zero() || M_KURS == Decimal(1)) && (wal.empty() || wal == "PLN");
}

Kind document_kind() {
    // A code missing from the kinds gives a default Kind that carries only its rd code.
    if (auto k = find_kind(M_RD)) return *k;
    Kind k;
    k.rd = kind_code(M_RD);
    return k;
}

}  // namespace sklad::totals
