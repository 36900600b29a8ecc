// The keys of the settlement list: marking and its counters, settling (pairing or compensation),
// deleting an entry, the compensation of a "KO" entry and the recomputation of totals. Everything
// that changes fa_N goes through the ledger's locked changes; the list itself is this
// workstation's own table, so marks need no lock.
#include "contractors/classes.h"
#include "contractors/fa_n_list.h"
#include "contractors/ledger_locks.h"
#include "contractors/lookup.h"
#include "contractors/pending.h"
#include "data/access.h"
#include "data/operator_log.h"
#include "operators/operators.h"
#include "operators/rights.h"
#include "platform/console/picture.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "session/data.h"
#include "session/operator.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad {

namespace {

using platform::text::trim;

// Row 23: the balance of the marked entries while anything is marked.
void draw_marked_balance() {
    const Marks& m = settlement_list().marks;
    SCROLL(23, 44, 23, 79);
    if (m.LW + m.LM <= 0) return;
    DISPOUTAT(23, 47, "Saldo X:");
    DISPOUTAT(23, 53, "X", "W+");
    DISPOUTAT(23, 55, platform::console::format_value(Value(m.LWN - m.LMA), "99999999999.99"), "W+");
}

void clear_marks() {
    SelectedArea back;
    DBSELECTAREA("nn");
    const long at = RECNO();
    for (DBGOTOP(); !EOF(); DBSKIP(1))
        if (field_text("ZAP") == "X") FIELDPUT("ZAP", std::string(" "));
    if (at > 0) DBGOTO(at);
    settlement_list().marks = Marks{};
}

int toggle_mark() {
    if (EOF()) return DE_CONT;
    const bool marked = field_text("ZAP") == "X";
    FIELDPUT("ZAP", std::string(marked ? " " : "X"));
    count_mark(settlement_list().marks, read_entry(), marked ? -1 : 1);
    draw_marked_balance();
    return DE_REFRESH;
}

int mark_all(bool on) {
    clear_marks();
    if (on) {
        const long at = RECNO();
        for (DBGOTOP(); !EOF(); DBSKIP(1)) {
            FIELDPUT("ZAP", std::string("X"));
            count_mark(settlement_list().marks, read_entry(), 1);
        }
        if (at > 0) DBGOTO(at);
    }
    draw_marked_balance();
    return DE_REFRESH;
}

// Another copy paired or deleted a marked entry meanwhile: nothing was changed.
void say_gone(const PairResult& r) {
    if (!r.done && r.missing > 0) _OKNO_("Pozycje rozliczone na innej stacji - nic nie rozliczylem");
}

void compensation() {
    const SettlementList& s = settlement_list();
    const std::vector<Entry> marked = marked_entries();
    const std::string reference = compensation_reference(marked, DATE());
    KOMPENSDRUK();
    const CompensationPlan plan = compensation_plan(s.marks, marked);
    if (FILE_X("KOMPENSA.NOT")) return; // the notice only, which belongs to the printouts
    if (!OKNO("Kompensowac ?", "N")) return;
    if (plan.k.round(2).is_zero()) {
        ROZLICZANIE();
        return;
    }
    auto [paired, carried] = compensation_entries(plan, reference, s.kto, s.odb, DATE());
    say_gone(compensate(s.kto, s.odb, marked, paired, carried));
}

// F10: pairs a balanced selection, compensates an unbalanced one; the list is then left.
int settle() {
    switch (settle_outcome(settlement_list().marks, FILE_X("KOMPENSA.NOT"))) {
    case SettleOutcome::NothingMarked:
        TONE(1000, 1);
        _OKNO_("BAW SIE CZYMS INNYM LUB ZAZNACZ COS");
        return DE_CONT;
    case SettleOutcome::MarkMore:
        TONE(1000, 1);
        _OKNO_("ZAZNACZ COS JESZCZE");
        return DE_CONT;
    case SettleOutcome::Pair:
        ROZLICZANIE();
        break;
    case SettleOutcome::Compensate:
    case SettleOutcome::NoticeOnly:
        compensation();
        break;
    }
    settlement_list().marks = Marks{};
    return DE_ABORT;
}

int leave() {
    const Marks& m = settlement_list().marks;
    if (m.LW + m.LM > 0 && balanced(m) && OKNO("ROZLICZYC ?", " ")) ROZLICZANIE();
    return DE_ABORT;
}

// Ctrl-F8: the current entry deleted from fa_N, its contractor's totals lowered by it.
int delete_entry() {
    const Entry e = read_entry();
    const bool numbered = !trim(e.RD + e.NRD).empty();
    if (!(numbered || PRAWA(1)) || !PRAWA(7)) return DE_CONT;
    if (!OKNO("Skasowac " + e.RD + "-" + e.NRD + " ?", "N")) return DE_CONT;
    if (!HASLO(HASLO_ODTWARZANIA)) {
        TONE(1000, 1);
        TONE(1000, 1);
        _OKNO_("NIE MASZ PRAWA !!!");
        return DE_CONT;
    }
    failure_log(DATE().dmy() + " " + TIME().substr(0, 5) + " " + e.ODB + " " + e.RD + e.NRD + ": " + M_NR + " " +
                trim(M_NAZWISKO) + " kasuje dowod, ");
    switch (delete_open_entry(e)) {
    case DeleteOutcome::Deleted:
        refill_list();
        _OKNO_("Skasowalem");
        break;
    case DeleteOutcome::NotFound:
        _OKNO_("Nie kasowalem.");
        break;
    case DeleteOutcome::NoNumber:
        _OKNO_("Nie kasowalem..");
        break;
    case DeleteOutcome::Busy:
        break;
    }
    clear_marks();
    draw_marked_balance();
    draw_list_totals();
    return DE_REFRESH;
}

// Alt-F2: the totals from the open entries in fa_N under the locks, not from the list, which
// may be older than what other copies have done since.
void FUN_ALT_F2() {
    const SettlementList& s = settlement_list();
    _OKNO_("Fun_ALT_F2", 1.0);
    recompute_contractor(s.kto, s.odb);
}

// Ctrl-F2: every contractor of the class.
void whole_class() {
    if (!OKNO(std::string("Zrobic Alt_F2 dla całej bazy?"_852), "N")) return;
    SelectedArea back;
    const ContractorClass& c = class_of_kto(settlement_list().kto[0]);
    if (!select_class_table(c)) return;
    KeptPosition kept;
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        const std::string odb = field_text("ODB");
        if (!trim(odb).empty()) recompute_contractor(std::string(1, c.kto), odb);
    }
}

// Tab in currency mode: the list shown again in the other view, marks and position kept.
int switch_view() {
    if (!currency_mode()) return DE_CONT;
    SettlementList& s = settlement_list();
    s.home_view = !s.home_view;
    s.switch_view = true;
    return DE_ABORT;
}

// Alt-F4 in currency mode: the administrator (operator 0 with right 7 and the restore password)
// corrects the currency amount of the current entry.
int currency_amount() {
    if (!currency_mode() || EOF()) return DE_CONT;
    Entry e = read_entry();
    if (M_NR != "0" || !PRAWA(7)) {
        _OKNO_("Brak praw");
        return DE_CONT;
    }
    if (!(e.KURS > Decimal(0))) {
        _OKNO_("To nie jest pozycja walutowa");
        return DE_CONT;
    }
    if (!HASLO(HASLO_ODTWARZANIA)) {
        TONE(1000, 1);
        TONE(1000, 1);
        _OKNO_("NIE MASZ PRAWA !!!");
        return DE_CONT;
    }
    Decimal amount = e.OBWN.round(2).is_zero() ? e.OBMA : e.OBWN;
    {
        const ScreenImage screen = SAVESCREEN();
        DISPBOX(14, 20, 16, 62, 2);
        DISPOUTAT(15, 22, "Kwota w walucie " + e.WALUTA + ":");
        __GET(
            15, 43, "KWOTA_WAL", [&amount] { return Value(amount); },
            [&amount](const Value& v) {
                if (const auto* d = std::get_if<Decimal>(&v)) amount = *d;
            },
            "9999999999.99");
        READMODAL();
        RESTSCREEN(screen);
        if (LASTKEY() == K_ESC) return DE_CONT;
    }
    const Entry before = e;
    switch (correct_currency_amount(e, amount)) {
    case CurrencyOutcome::Corrected:
        failure_log(DATE().dmy() + " " + TIME().substr(0, 5) + " " + e.ODB + " " + e.RD + e.NRD + ": " + M_NR + " " +
                    trim(M_NAZWISKO) + " poprawia kwote walutowa, kurs " + before.KURS.to_plain() + " -> " +
                    e.KURS.to_plain());
        DBSELECTAREA("nn");
        if (field_text("ZAP") == "X") {
            count_mark(settlement_list().marks, before, -1);
            count_mark(settlement_list().marks, e, 1);
        }
        FIELDPUT("OBWN", e.OBWN);
        FIELDPUT("OBMA", e.OBMA);
        FIELDPUT("KURS", e.KURS);
        _OKNO_("Poprawilem kurs " + platform::console::format_value(Value(e.KURS), "9999.999999"));
        break;
    case CurrencyOutcome::NotCurrency:
        _OKNO_("Nie poprawiam");
        break;
    case CurrencyOutcome::NotFound:
        _OKNO_("Nie znalazlem");
        break;
    case CurrencyOutcome::Busy:
        break;
    }
    draw_marked_balance();
    draw_list_totals();
    return DE_REFRESH;
}

int compensation_view(std::string_view mode) {
    CO_KOMPENSOWANO(mode);
    draw_marked_balance();
    draw_list_totals();
    return DE_REFRESH;
}

} // namespace

bool ROZLICZANIE() {
    const SettlementList& s = settlement_list();
    const std::vector<Entry> marked = marked_entries();
    bank_statement_number(marked);
    say_gone(pair_entries(s.kto, s.odb, marked));
    return true;
}

int FA_WN_MA(int mode, int /*column*/) {
    if (mode != DE_EXCEPT) return DE_CONT;
    DBSELECTAREA("nn");
    switch (LASTKEY()) {
    case K_SPACE:
        return toggle_mark();
    case '+':
        return mark_all(true);
    case '-':
        return mark_all(false);
    case K_F10:
        return settle();
    case K_ESC:
        return leave();
    case K_CTRL_F8:
        return delete_entry();
    case K_F3:
        return payment_or_letter();
    case K_F4:
        return edit_entry_text();
    case K_TAB:
        return switch_view();
    case K_ALT_F10:
        ZAMK_ROZRACHUNKOW();
        clear_marks();
        draw_marked_balance();
        draw_list_totals();
        return DE_REFRESH;
    case K_ALT_F4:
        return currency_amount();
    case K_ENTER:
        if (trim(field_text("RD")) == "KO") return compensation_view("");
        function_unavailable(); // the document display belongs to the documents
        return DE_CONT;
    case K_F9:
        return compensation_view("");
    case K_ALT_F8:
        return compensation_view("U");
    case K_ALT_F2:
        FUN_ALT_F2();
        draw_list_totals();
        return DE_CONT;
    case K_CTRL_F2:
        whole_class();
        draw_list_totals();
        return DE_CONT;
    default:
        return DE_CONT;
    }
}

} // namespace sklad
