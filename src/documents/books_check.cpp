/*
 * Cross-checks the stock cards, documents, settlements and counters against one another and
 * returns each fault as a line of text. check_books reads the cards from "as", the headers from
 * "dowod" and the lines from "dow", and sums the movement each line's stock_effect expects per
 * card. It then compares the cards, the header totals, the entry counts in fa_N and fa_nx, and the
 * counters in "slow". Every walk goes through each_record; SelectedArea gives back the caller's
 * area. Settlement faults and leftover posting intent files in rob come last.
 */
#include "documents/books_check.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "contractors/ledger.h"
#include "data/access.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "documents/posting_rules.h"
#include "platform/text/basic.h"
#include "session/settings.h"

namespace sklad {

namespace {

using platform::text::trim;

// Every live record of area `alias` in record order; the area's order and position given back.
// False when the table is not open.
template <class F> bool each_record(std::string_view alias, F f) {
    // An alias that is not open returns before any area is selected, so the callback never runs
    // and whatever map it fills stays empty.
    if (SELECT(alias) <= 0) return false;
    DBSELECTAREA(alias);
    const int order = INDEXORD();
    const long back = RECNO();
    // Order 0 walks in physical record order, so each live record is visited once whatever index
    // was active.
    ORDSETFOCUS(0);
    for (DBGOTOP(); !EOF(); DBSKIP(1))
        if (!DELETED()) f();
    ORDSETFOCUS(order);
    // Only a positive record number is returned to.
    if (back > 0) DBGOTO(back);
    return true;
}

// A field missing from an older layout reads as zero or blank, so an older table is checked with
// what it has.
Decimal number_or_zero(std::string_view field) { return FIELDPOS(field) > 0 ? field_number(field) : Decimal(); }
std::string text_or_blank(std::string_view field) { return FIELDPOS(field) > 0 ? field_text(field) : std::string(); }

std::string qty(const Decimal& d) { return d.round(3).to_string(3); }
std::string money(const Decimal& d) { return d.round(2).to_string(2); }
// Both sides are rounded to three decimals first, so 1.0004 and 1.0001 count as the same quantity.
bool same_qty(const Decimal& a, const Decimal& b) { return a.round(3) == b.round(3); }

std::string document(const std::string& rd, const std::string& nrd) { return trim(rd) + "-" + trim(nrd); }

struct Card {
    std::string podgrupa, type;
    Decimal ilosc, b_bo_i, b_p_i, b_r_i, b_r_i_sd, rezerwa0;
};
struct Expected {
    Decimal receipts, issues, sales;
};
struct Header {
    std::string rd, nrd, kto, odb, spz, month;
    Decimal wartosc0, netto, vat, opa;
    std::string r_p, s_z;
    int copies = 0;
};

// Kinds read once; a code without a record reads as what the stored header says of itself.
class Kinds {
  public:
    Kind get(const std::string& rd, char r_p, char s_z) {
        auto it = cache_.find(rd);
        // A failed lookup is cached too, so a missing kind is searched once. The fallback built
        // from the record's own R_P and S_Z is not cached, because those may differ from record to
        // record.
        if (it == cache_.end()) it = cache_.emplace(rd, find_kind(rd)).first;
        if (it->second) return *it->second;
        Kind k;
        k.rd = rd;
        k.r_p = r_p;
        k.s_z = s_z;
        return k;
    }

  private:
    std::map<std::string, std::optional<Kind>> cache_;
};

// Empty text reads as a space, so callers can compare first characters without checking for empty
// strings.
char first(const std::string& s) { return s.empty() ? ' ' : s[0]; }

bool numeric(const std::string& s) {
    const std::string t = trim(s);
    // At most eight digits after trimming, so the later std::stoll cannot overflow; "00012" counts
    // as 12.
    if (t.empty() || t.size() > 8) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// ILOSC must equal the opening B_BO_I plus receipts minus issues from the lines. A card without
// lines expects no movement, e.g. B_BO_I 5 requires ILOSC 5 and zero B_P_I and B_R_I.
void check_cards(const std::map<std::string, Card>& cards, const std::map<std::string, Expected>& expected,
                 const BooksCheckOptions& o, std::vector<std::string>& faults) {
    // The comma expression selects "as" before FIELDPOS, which reads the selected area; B_R_I_SD
    // is compared only when that field exists.
    const bool has_sd = SELECT("as") > 0 && (DBSELECTAREA("as"), FIELDPOS("B_R_I_SD") > 0);
    for (const auto& [key, c] : cards) {
        const std::string who = "Kartoteka " + key.substr(0, 1) + " " + trim(key.substr(1)) + ": ";
        const auto it = expected.find(key);
        const Expected e = it == expected.end() ? Expected{} : it->second;
        const Decimal stock = c.b_bo_i + e.receipts - e.issues;
        if (!same_qty(c.ilosc, stock)) faults.push_back(who + "ILOSC " + qty(c.ilosc) + " <> " + qty(stock) + " z dowodow");
        if (!same_qty(c.b_p_i, e.receipts))
            faults.push_back(who + "B_P_I " + qty(c.b_p_i) + " <> " + qty(e.receipts) + " z dowodow");
        if (!same_qty(c.b_r_i, e.issues)) faults.push_back(who + "B_R_I " + qty(c.b_r_i) + " <> " + qty(e.issues) + " z dowodow");
        if (has_sd && !same_qty(c.b_r_i_sd, e.sales))
            faults.push_back(who + "B_R_I_SD " + qty(c.b_r_i_sd) + " <> " + qty(e.sales) + " z dowodow");
        // A negative reserve is always a fault; a nonzero one is a fault only when the caller says
        // no entries are open.
        if (c.rezerwa0 < Decimal(0))
            faults.push_back(who + "REZERWA0 " + qty(c.rezerwa0) + " ujemna");
        else if (!o.entries_open && !c.rezerwa0.is_zero())
            faults.push_back(who + "REZERWA0 " + qty(c.rezerwa0) + " bez otwartych dowodow");
    }
}

}  // namespace

std::vector<std::string> check_books(const BooksCheckOptions& o) {
    std::vector<std::string> faults;
    SelectedArea back;
    Kinds kinds;
    const StockSettings settings{J_FVZMIENI != "N", FILE_X("NIP_NASZ.TXT")};

    std::map<std::string, Card> cards;  // MAG + INDEKS
    each_record("as", [&] {
        Card c{text_or_blank("PODGRUPA"), text_or_blank("T_W_O_K"), field_number("ILOSC"), number_or_zero("B_BO_I"),
               number_or_zero("B_P_I"), number_or_zero("B_R_I"), number_or_zero("B_R_I_SD"), number_or_zero("REZERWA0")};
        // The key is MAG followed by INDEKS, untrimmed, as the line walk builds it; its first
        // character is the store shown in messages.
        cards[field_text("MAG") + field_text("INDEKS")] = c;
    });

    // Headers first: the lines are judged against them.
    std::map<std::string, Header> headers;  // RD + NRD
    each_record("dowod", [&] {
        Header h{field_text("RD"), field_text("NRD"), text_or_blank("KTO"), text_or_blank("ODB"), text_or_blank("SPZ"),
                 FD("DATA").dtos().substr(0, 6), number_or_zero("WARTOSC0"), number_or_zero("NETTO"),
                 number_or_zero("VAT"), number_or_zero("OPA"), text_or_blank("R_P"), text_or_blank("S_Z")};
        // A repeated RD+NRD keeps the last record's values but counts every copy, so the header
        // loop can report a document saved more than once.
        Header& stored = headers[h.rd + h.nrd];
        const int copies = stored.copies;
        stored = h;
        stored.copies = copies + 1;
    });

    std::map<std::string, Expected> expected;
    std::map<std::string, std::vector<HeaderLine>> lines;  // RD + NRD
    each_record("dow", [&] {
        const std::string rd = field_text("RD"), nrd = field_text("NRD"), mag = field_text("MAG"),
                          indeks = field_text("INDEKS");
        const std::string doc = rd + nrd;
        // A line without a header is reported and adds nothing to card movements or header totals.
        if (!headers.contains(doc)) {
            faults.push_back("Pozycja " + document(rd, nrd) + " LP " + trim(field_text("LP")) + " bez naglowka");
            return;
        }
        const Kind kind = kinds.get(rd, first(text_or_blank("R_P")), first(text_or_blank("S_Z")));
        const Decimal q = field_number("ILOSC");
        const auto card = cards.find(mag + indeks);
        const std::string podgrupa = card == cards.end() ? std::string() : card->second.podgrupa;
        // Only the first four characters of PODGRUPA reach stock_effect; a shorter one is passed
        // whole.
        const StockEffect e = stock_effect(kind, q, podgrupa.substr(0, std::min<std::size_t>(4, podgrupa.size())), settings);
        if (e.moves_stock) {
            // A missing card is reported, but its movement is still summed; check_cards walks only
            // existing cards, so the sum is not reported again.
            if (card == cards.end())
                faults.push_back("Brak kartoteki " + mag + " " + trim(indeks) + " dla dowodu " + document(rd, nrd));
            Expected& x = expected[mag + indeks];
            x.receipts += e.d_b_p_i;
            x.issues += e.d_b_r_i;
            x.sales += e.d_b_r_i_sd;
            if (e.move) {
                // A move's target card is the first character of ODB as the store, with the same
                // index: ODB "2" and index "X1" give key "2X1".
                const std::string target = std::string(1, first(text_or_blank("ODB"))) + indeks;
                if (!cards.contains(target))
                    faults.push_back("Brak kartoteki " + target.substr(0, 1) + " " + trim(indeks) + " dla dowodu " +
                                     document(rd, nrd));
                expected[target].receipts += e.target_d_b_p_i;
            }
        }
        const std::string type = card == cards.end() ? std::string() : card->second.type;
        lines[doc].push_back(HeaderLine{q, number_or_zero("CENA0"), number_or_zero("WARTOSC"), number_or_zero("PODATEK"),
                                        first(text_or_blank("NB")),
                                        packaging_item(indeks, text_or_blank("PODATEK0"), type, J_OPA)});
    });
    check_cards(cards, expected, o, faults);

    // Settlement entries of the documents: open in fa_N, paired in fa_nx.
    std::map<std::string, int> open_entries, paired_entries;  // RD + NRD + KTO + ODB + yyyymm
    // The settlement checks run only when fa_N is open and has MAG. Entries whose MAG is "0" are
    // not counted in either table.
    const bool ledger_has_mag = SELECT("fa_N") > 0 && (DBSELECTAREA("fa_N"), FIELDPOS("MAG") > 0);
    auto count_entries = [&](std::string_view alias, std::map<std::string, int>& into) {
        each_record(alias, [&] {
            if (text_or_blank("MAG") == "0") return;
            // The key ends with the entry's year and month, so an entry dated in a month other
            // than its header's month does not count for that document.
            ++into[field_text("RD") + field_text("NRD") + field_text("KTO") + field_text("ODB") + FD("DATA").dtos().substr(0, 6)];
        });
    };
    count_entries("fa_N", open_entries);
    count_entries("fa_nx", paired_entries);

    std::map<std::string, long long> highest;  // RD -> highest numeric number
    for (const auto& [key, h] : headers) {
        const std::string doc = document(h.rd, h.nrd);
        if (h.copies > 1) faults.push_back("Dowod " + doc + " zapisany " + std::to_string(h.copies) + " razy");
        if (numeric(h.nrd)) {
            long long& top = highest[h.rd];
            // stoll gets the trimmed text that numeric accepted, so it sees only digits.
            top = std::max(top, std::stoll(trim(h.nrd)));
        }
        const Kind kind = kinds.get(h.rd, first(h.r_p), first(h.s_z));
        const auto it = lines.find(key);
        // A header without lines is compared with the totals of an empty list.
        const HeaderTotals t = line_header_totals(kind, it == lines.end() ? std::vector<HeaderLine>{} : it->second);
        const std::pair<const char*, std::pair<Decimal, Decimal>> totals[] = {
            {"WARTOSC0", {h.wartosc0, t.wartosc0}}, {"NETTO", {h.netto, t.netto}}, {"VAT", {h.vat, t.vat}}, {"OPA", {h.opa, t.opa}}};
        for (const auto& [name, pair] : totals)
            if (!same_amount(pair.first, pair.second))
                faults.push_back("Dowod " + doc + ": " + name + " " + money(pair.first) + " <> " + money(pair.second) +
                                 " z pozycji");

        if (!ledger_has_mag) continue;
        const std::string entry_key = h.rd + h.nrd + h.kto + h.odb + h.month;
        const int open = open_entries.contains(entry_key) ? open_entries[entry_key] : 0;
        const int paired = paired_entries.contains(entry_key) ? paired_entries[entry_key] : 0;
        const char spz = first(h.spz);
        const bool pro_forma = has(kind, Keyword::ProForma) && !has(kind, Keyword::SaveProForma);
        // A document with SPZ G or B must have no open entry, and the remaining settlement checks
        // are skipped for it.
        if (spz == 'G' || spz == 'B') {
            if (open > 0) faults.push_back("Dowod " + doc + " bez rozrachunku (" + spz + ") ma otwarty rozrachunek");
            continue;
        }
        // A document settles when it is not a ProForma kind without SaveProForma, KTO begins with
        // O, D, P or F, and ODB is not blank. It then needs at least one open or paired entry, and
        // at most one open.
        const bool settles = !pro_forma && std::string_view("ODPF").find(first(h.kto)) != std::string_view::npos &&
                             !trim(h.odb).empty();
        if (!settles) continue;
        if (open > 1) faults.push_back("Dowod " + doc + ": " + std::to_string(open) + " otwarte rozrachunki");
        if (open + paired == 0) faults.push_back("Dowod " + doc + ": brak rozrachunku");
    }
    // Counters: none behind the highest number of its kind (numbers following the headers excepted).
    each_record("slow", [&] {
        const Kind k = kind_from_record();
        // Disk kinds are skipped. Any other counter below the highest numeric number of its kind
        // is reported, e.g. counter 41 against a header numbered 42.
        if (has(k, Keyword::Disk)) return;
        const auto it = highest.find(k.rd);
        if (it != highest.end() && k.nrd < it->second)
            faults.push_back("Licznik " + trim(k.rd) + " " + std::to_string(k.nrd) + " ponizej numeru " +
                             std::to_string(it->second));
    });

    for (const std::string& f : check_settlements()) faults.push_back(f);

    // A posting stopped half-way leaves its intent file behind until a copy finishes it.
    if (!o.skip_pending) {
        std::error_code ec;
        std::set<std::string> pending;
        // A missing or unreadable rob folder sets ec and yields no names; the set sorts the names,
        // so the faults come in name order.
        for (const auto& f : std::filesystem::directory_iterator("rob", ec)) {
            const std::string name = f.path().filename().string();
            if (name.starts_with("post") && name.ends_with(".int")) pending.insert("rob/" + name);
        }
        for (const std::string& p : pending) faults.push_back("Niedokonczony zapis: " + p);
    }
    return faults;
}

}  // namespace sklad
