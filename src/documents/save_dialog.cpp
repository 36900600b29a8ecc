// Leaving the line list: the closing checks, the save dialog and what happens to a number drawn
// for a document that is not stored.
#include "documents/save_dialog.h"

#include <optional>

#include "contractors/discipline.h"
#include "data/access.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "documents/audit.h"
#include "documents/header.h"
#include "documents/line_write.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "documents/posting_rules.h"
#include "documents/table_scope.h"
#include "documents/totals.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

using platform::text::trim;

namespace {

Kind current_kind() { return find_kind(M_RD).value_or(Kind{}); }

// The first live line of `dd` that names an item and fails `bad`; its record, 0 when none.
template <class F> long first_line_where(F bad) {
    if (SELECT("dd") == 0) return 0;
    TableScope dd("dd");
    for (DBGOTOP(); !EOF(); DBSKIP())
        if (!DELETED() && !trim(field_text("INDEKS")).empty() && bad()) return RECNO();
    return 0;
}

bool entry_names_items() {
    return first_line_where([] { return true; }) != 0;
}

// Value 0 and no line, or a first line of quantity 0.
bool empty_document(const Decimal& value) {
    if (!value.is_zero()) return false;
    if (SELECT("dd") == 0) return true;
    TableScope dd("dd");
    DBGOTOP();
    while (!EOF() && DELETED()) DBSKIP();
    return EOF() || field_number("ILOSC").is_zero();
}

// Positions the line list on record `recno` of dd for the operator to mend.
void go_to_line(long recno) {
    if (recno <= 0 || SELECT("dd") == 0) return;
    SelectedArea back;
    DBSELECTAREA("dd");
    DBGOTO(recno);
}

bool header_exists(const std::string& rd, long long n) {
    if (SELECT("dowod") == 0 || n <= 0 || n > kLastNumber) return false;
    TableScope dowod("dowod", 1);
    return DBSEEK(Value(kind_code(rd) + nrd8(n)));
}

std::string document_name() { return trim(M_RD) + "-" + trim(M_NRD); }

void audit(const std::string& text, const Decimal& old_value, const Decimal& new_value, bool removed) {
    audit_document(AuditEvent{M_RD, M_NRD, text, M_ODB, M_NODB, old_value, new_value, removed});
}

// Gives the entry's number back, or tells the operator it is lost ("1 " on deleting, "4 " on not
// saving).
void give_back_or_lose(const char* mark) {
    if (!give_back_number(M_RD, M_NRD)) _OKNO_(std::string(mark) + " Straciles " + document_name(), 5.0);
}

// The entry's reservations released and the entry emptied; false (the entry intact, the operator
// told) while the stock table is busy.
bool drop_entry() { return abandon_entry(); }

// "Zmienic sposob zaplaty na ..." for a new, unprinted sale to a customer who has a method of his own.
void offer_customers_method(const Kind& kind) {
    if (KLUCZ != 0 || M_WYDRUKOWANY || !kind.sale() || M_SPZ == "H") return;
    if (kind.code_is("S") && M_SPZ == "G") return;
    const std::string alias = kind.contractor_alias();
    if (SELECT(alias) == 0) return;
    std::string spz;
    int tez = 0;
    {
        TableScope t(alias, 1);
        if (!DBSEEK(Value(M_ODB))) return;
        spz = trim(field_text("SPZ"));
        tez = static_cast<int>(field_number("TEZ").to_int());
    }
    if (spz.size() != 1 || std::string_view("PGTKCH").find(spz[0]) == std::string_view::npos || spz == trim(M_SPZ)) return;
    std::string term = std::to_string(tez);
    term.insert(term.begin(), term.size() < 3 ? 3 - term.size() : 0, ' ');
    if (!OKNO("Zmienic sposob zaplaty na " + spz + term + "  ?", "N")) return;
    M_SPZ = spz;
    M_TEZ = tez;
}

}  // namespace

bool provisional_index(std::string_view indeks) {
    return indeks.size() >= 6 && indeks[2] == ':' && indeks[5] == ':';
}

bool give_back_number(std::string_view rd, std::string_view nrd) {
    const long long n = nrd_value(nrd);
    const std::optional<Kind> kind = find_kind(rd);
    if (n <= 0 || !kind || SELECT("slow") == 0) return false;
    const SelectedArea back;
    DBSELECTAREA("slow");
    const long recno = RECNO();
    DBGOTO(kind->recno);
    bool given = false;
    if (REC_LOCK(30)) {  // re-reads the record: the counter as it is now
        // Another copy may have stored a document under the number meanwhile (it was only shown
        // here): the counter then stays, or it would fall behind a stored number.
        if (field_number("NRD").to_int() == n && !header_exists(std::string(rd), n)) {
            FIELDPUT("NRD", Decimal(n - 1));
            DBCOMMIT();
            given = true;
        }
        DBUNLOCK();
    }
    DBGOTO(recno);
    return given;
}

bool JEST_LIMIT() {
    const Kind kind = current_kind();
    if (!kind.issues() || kind.kto != 'O' || L_BOSS0 != "####") return true;
    const Decimal value = JAKA_WARTOSC(kTotalsQuiet, true);
    const CreditLimit c = check_credit_limit(M_ODB, value, M_SPZ);
    if (!c.checked || c.excess <= Decimal(0)) return true;
    return confirm_credit_limit(M_ODB, value, M_SPZ);
}

bool DOW_POPRAWNY() {
    const Kind kind = current_kind();
    if (is_order_kind(M_RD)) {
        if (const long bad = first_line_where([] { return provisional_index(field_text("INDEKS")); })) {
            go_to_line(bad);
            _OKNO_("popraw indeksy 00:00:00", 2.0);
            return false;
        }
        return true;
    }
    if (kind.code_is("BO")) M_SPZ = "B";
    if (M_SPZ == "G" || M_SPZ == "B") return true;
    const std::string alias = kind.contractor_alias();
    bool found = false;
    if (SELECT(alias) != 0 && !trim(M_ODB).empty()) {
        TableScope t(alias, 1);
        found = DBSEEK(Value(M_ODB));
    }
    if (found) return true;
    _OKNO_("Spz<>G a brak odb. w katalogu", 2.0);
    _OKNO_("Jak to rozliczyc ?", 2.0);
    return false;
}

SaveOutcome WYJSCIE(std::string_view answer) {
    const Kind kind = current_kind();
    const bool correction = KLUCZ == 2;

    // 1. A method of payment is needed once the entry names an item.
    if (trim(M_SPZ).empty() && entry_names_items()) {
        _OKNO_("Popraw sposob zaplaty", 2.0);
        return SaveOutcome::BackToLines;
    }
    // 2. New purchases: no provisional index or name left.
    if (KLUCZ == 0 && kind.purchase()) {
        if (const long bad = first_line_where([] { return provisional_index(field_text("INDEKS")); })) {
            go_to_line(bad);
            std::string indeks;
            {
                TableScope dd("dd");
                DBGOTO(bad);
                indeks = field_text("INDEKS");
            }
            _OKNO_("Wcisnac ALT_F4 i zmienic " + indeks, 2.0);
            _OKNO_("Wcisnac ALT_F4 i zmienic " + indeks, 2.0);
            return SaveOutcome::BackToLines;
        }
        if (const long bad = first_line_where([] { return field_text("NAZWA").find('\xF1') != std::string::npos; })) {
            go_to_line(bad);
            _OKNO_("Popraw nazwy, zapoznaj sie z cenami", 2.0);
            _OKNO_("Popraw nazwy, zapoznaj sie z cenami", 2.0);
            return SaveOutcome::BackToLines;
        }
    }
    // 3. The value, and what is paid in cash.
    const Decimal value = JAKA_WARTOSC(kTotalsAdjust);
    M_WPLATA = (M_SPZ == "G" && !kind.code_is("BO")) ? value : Decimal();

    // 4. An empty document is not stored; a number it already had goes back when it can.
    if (empty_document(value)) {
        if (KLUCZ == 1) return SaveOutcome::Leave;
        if (!drop_entry()) return SaveOutcome::BackToLines;
        if (M_WYDRUKOWANY || correction) {
            const Decimal old_value = correction ? M2_WARTOSC : M0_WARTOSC;
            give_back_or_lose("1");
            audit(old_value.to_string(2) + " skasowano", old_value, Decimal(), true);
            _OKNO_("ZAPAMIETAM TWOJE KANTY !", 2.0);
        }
        return SaveOutcome::Leave;
    }
    // 5.
    if (answer != "T" && !OKNO("CZY SKONCZYŁES EDYCJE DOWODU ?"_852, "T")) {
        if (LASTKEY() != K_ESC) return SaveOutcome::BackToLines;
        return drop_entry() ? SaveOutcome::Leave : SaveOutcome::BackToLines;
    }
    // 6. A correction that changed a sale's value is recorded.
    if (correction && kind.sale() && value.round(2) != M2_WARTOSC.round(2)) {
        if (value < M2_WARTOSC) {
            audit(M2_WARTOSC.to_string(2) + "->" + value.to_string(2) + " zmniejszono wartosc w poprawie", M2_WARTOSC, value,
                  false);
            _OKNO_("ZAPAMIETAM TWOJE KANTY !!", 2.0);
        } else {
            audit(M2_WARTOSC.to_string(2) + "->" + value.to_string(2), M2_WARTOSC, value, false);
        }
    }
    // 7. Whether to post.
    const std::optional<Kind> stored = find_kind(M_RD);
    const long long counter = stored ? stored->nrd : 0;
    const MustPostFacts facts{correction,
                              J_AUTOMAT == "T",
                              M_WYDRUKOWANY,
                              value,
                              has(kind, Keyword::ProForma) && !has(kind, Keyword::SaveProForma),
                              KLUCZ == 0 && M_WYDRUKOWANY && counter > nrd_value(M_NRD),
                              header_exists(M_RD, counter + 1),
                              kind.code_is("BO")};
    bool post = must_post(facts) || answer == "T";
    bool escaped = false;
    if (!post) {
        post = OKNO("CZY ZAKSIEGOWAC dowod ?", "T");
        escaped = !post && LASTKEY() == K_ESC;
    }
    if (escaped) {
        // 11. Esc in the dialog: the reservations go back and the editor closes.
        return drop_entry() ? SaveOutcome::Leave : SaveOutcome::BackToLines;
    }
    // 8. Posting.
    if (post) {
        if (!DOW_POPRAWNY()) {
            _OKNO_("POPRAW DOWOD !!!", 2.0);
            return SaveOutcome::BackToLines;
        }
        offer_customers_method(kind);
        M_WPLATA = (M_SPZ == "G" && !kind.code_is("BO")) ? value : Decimal();
        _OKNO_("TRWA ZAPIS...", "...");
        if (!REP_DOW_WITH_D()) return SaveOutcome::BackToLines;
        return SaveOutcome::Saved;
    }
    // 10. Not posting: a printed number goes back (unless the kind keeps it), and it is recorded.
    if (!drop_entry()) return SaveOutcome::BackToLines;
    if (M_WYDRUKOWANY) {
        if (!has(kind, Keyword::PrintKeepsNumber)) give_back_or_lose("4");
        audit(value.to_string(2) + " wydrukowano, nie zaksiegowano", value, Decimal(), true);
        _OKNO_("ZAPAMIETAM TWOJE KANTY !!!!", 2.0);
    } else {
        audit(value.to_string(2) + " nie zaksiegowano", value, Decimal(), true);
    }
    return SaveOutcome::Abandoned;
}

SaveOutcome ZAPISZ_DOW() {
    const Kind kind = current_kind();
    // 1. The VAT rates of a sale.
    if (kind.sale() && KLUCZ != 1 && !vat_rates_accepted()) return SaveOutcome::BackToLines;
    // 2. The credit limit.
    if (KLUCZ != 1 && !JEST_LIMIT()) {
        if (KLUCZ != 0 || !OKNO("Skasowac dowod ?", "N")) return SaveOutcome::BackToLines;
        return drop_entry() ? SaveOutcome::Leave : SaveOutcome::BackToLines;
    }
    // 3. The value with the per-rate adjustment.
    const Decimal value = JAKA_WARTOSC(kTotalsAdjust);
    // 4. An operator who may abandon a document goes through the dialog.
    if (may_correct_lines()) return WYJSCIE("");
    // 5. Anyone else posts it or goes back.
    if (value.is_zero()) return SaveOutcome::Leave;
    if (KLUCZ != 1 && OKNO("CZY ZAKSIEGOWAC DOWOD ??", "N")) return WYJSCIE("T");
    _OKNO_("8. Blokada kombinacji przy SD", 2.0);
    return SaveOutcome::BackToLines;
}

}  // namespace sklad
