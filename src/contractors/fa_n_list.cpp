// The settlement list: built from fa_N into the workstation's own table, so marking never locks
// shared data, and run as a list over the upper rows of the contractor screen (F2).
#include "contractors/fa_n_list.h"

#include "contractors/classes.h"
#include "contractors/ledger_locks.h"
#include "contractors/lookup.h"
#include "contractors/pending.h"
#include "data/access.h"
#include "data/layouts.h"
#include "data/rows.h"
#include "data/workstation.h"
#include "operators/rights.h"
#include "platform/console/picture.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/lists.h"

namespace sklad {

namespace {

// Put into the type-ahead so that the list control calls back at once: the panel is drawn and
// left. No key has this code.
constexpr int K_PANEL = 0x10001;

// Column expressions evaluated on each nn row. Their order matches the pictures and headings in
// run_list item by item, and the home view relies on that when it replaces items 3, 7 and 8.
const std::vector<std::string> kColumns = {"ZAP", "DATA",   "RD+'-'+NRD", "TRESC", "MAG",
                                           "SPZ", "TERMIN", "OBWN",       "OBMA"};
// With ZERUJ1.NRD present, the number column shows the kind, eight characters of NRD from its
// fourth, and the month of the entry's date (DTOS gives YYYYMMDD, so characters 5 and 6).
const std::vector<std::string> kNumberedColumns = {
    "ZAP",  "DATA", "RD+'-'+SUBSTR(NRD,4,8)+'/'+SUBSTR(DTOS(DATA),5,2)", "TRESC", "MAG", "SPZ", "TERMIN",
    "OBWN", "OBMA"};

// The home-currency view of currency mode: amounts converted at each entry's rate, and the
// currency with the rate where the text stands.
const std::vector<std::string> kHomeColumns = {
    "ZAP",  "DATA",   "RD+'-'+NRD",
    "WALUTA+' '+IIF(KURS>0,STR(KURS,13,6),SPACE(13))",
    "MAG",  "SPZ",    "TERMIN",
    "IIF(KURS>0,ROUND(OBWN*KURS,2),OBWN)", "IIF(KURS>0,ROUND(OBMA*KURS,2),OBMA)"};

void run_list(const std::function<int(int, int)>& keys) {
    install_workarea_rows();
    // Read on every call, so a run after Tab shows the other view.
    const bool home = settlement_list().home_view;
    const std::vector<std::string> pictures = {"!", "E", std::string(12, '!'), std::string(17, '!'), "!",
                                               "!", "E", "@Z 9999999.99",      "@Z 9999999.99"};
    std::vector<std::string> headings = {" ", "Data ks.", "Rd -   Numer", "Tresc            ", "M",
                                         "P", "Termin z", "Naleznosci", "Zobowiazan"};
    std::vector<std::string> columns = FILE_X("ZERUJ1.NRD") ? kNumberedColumns : kColumns;
    // Only the text and the two amount columns change, so the numbered form of the document column
    // stays in both views.
    if (home) {
        columns[3] = kHomeColumns[3];
        columns[7] = kHomeColumns[7];
        columns[8] = kHomeColumns[8];
        headings[3] = "Wal         Kurs ";
        headings[7] = "Nalez. PLN";
        headings[8] = "Zobow. PLN";
    }
    // Rows 0 to 10 across the full width; rows 11 and 12 below are left for draw_list_totals.
    DBEDIT(0, 0, 10, 79, columns, keys, pictures, headings, "┼─"_852, "│"_852, "┴─"_852);
}

// Row 23 in currency mode: which amounts the list shows; Tab shows the others.
void draw_view_name() {
    if (!currency_mode()) return;
    // Both texts are 21 characters long, so each one fully covers the other.
    DISPOUTAT(23, 22, settlement_list().home_view ? "Kwoty w PLN (Tab)    " : "Kwoty w walucie (Tab)");
}

std::string money(Decimal v, std::string_view picture) {
    // An "@Z" picture shows a zero as blanks.
    return platform::console::format_value(Value(v), picture);
}

// The list's copy of the contractor's open entries, in fa_N order 2.
void copy_entries() {
    const SettlementList& s = settlement_list();
    std::vector<Entry> entries;
    {
        // fa_N is read in its own scope so that its order and the selected area are restored
        // before rows are written to nn.
        SelectedArea back;
        DBSELECTAREA("fa_N");
        KeptOrder order;
        ORDSETFOCUS(2);
        const std::string key = s.kto + s.odb;
        // Order 2 is keyed by KTO+ODB. The seek lands on the contractor's first entry, and the
        // loop stops at the first entry with another key.
        for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("KTO") + field_text("ODB") == key;
             DBSKIP(1))
            entries.push_back(read_entry());
    }
    DBSELECTAREA("nn");
    for (const Entry& e : entries) {
        // An entry that cannot be appended is left out of the list.
        if (!DBAPPEND()) continue;
        Entry copy = e;
        // A mark stored in fa_N is cleared so the list starts unmarked, which matches the counters
        // reset by the callers.
        if (copy.ZAP == "X") copy.ZAP = " ";
        write_entry(copy);
    }
    DBCOMMIT();
}

} // namespace

SettlementList& settlement_list() {
    static SettlementList list;
    return list;
}

bool ZO_FA_N() {
    SettlementList& s = settlement_list();
    const ContractorClass& c = current_class();
    {
        SelectedArea back;
        // The contractor is the current record of its class table; without that table nothing is
        // built.
        if (!select_class_table(c)) return false;
        s.kto = std::string(1, c.kto);
        s.odb = field_text("ODB");
    }
    s.marks = Marks{};
    // Whatever is open in area 77 is closed before the work file is created again.
    DBSELECTAREA(77);
    DBCLOSEAREA();
    const std::string path = workstation_file("fa_n");
    // The comma operator selects area 77 just before the open, so nn lands there. A failed create
    // or open ends here.
    if (!TWORZ(structure_rob_fa_n(path), true, STACJA) || (DBSELECTAREA(77), !NET_USE(path, "nn", true, 5))) {
        _OKNO_("Plik " + path + " niedostepny");
        return false;
    }
    // Sorted by date, with the record number breaking ties, so entries of one day keep their fa_N
    // order.
    DBCREATEINDEX(workstation_file("fa_ni"), "DTOS(data)+STR(RECNO(),4)");
    copy_entries();
    draw_list_totals();
    DBGOBOTTOM();
    // The list is shown positioned at its last entry and left at once.
    app_console().keyboard().put(K_PANEL);
    // The queued code makes the list control call back at once, and the callback aborts, so the
    // list is left drawn.
    run_list([](int, int) { return LASTKEY() == K_PANEL ? DE_ABORT : DE_CONT; });
    return true;
}

void refill_list() {
    DBSELECTAREA("nn");
    __DBZAP();
    copy_entries();
    // The counters are reset together with the rows; otherwise they would count marks that no row
    // shows.
    settlement_list().marks = Marks{};
    DBGOBOTTOM();
}

void draw_list_totals() {
    Decimal wn, ma;
    {
        SelectedArea back;
        const SettlementList& s = settlement_list();
        // If the class table cannot be selected, rows 11 and 12 keep what they showed before. An
        // empty kto falls back to class 'O'.
        if (!select_class_table(class_of_kto(s.kto.empty() ? 'O' : s.kto[0]))) return;
        KeptPosition kept;
        if (select_class_table(class_of_kto(s.kto.empty() ? 'O' : s.kto[0])) && seek_code(s.odb)) {
            wn = field_number("OBWN");
            ma = field_number("OBMA");
        }
    }
    SCROLL(11, 0, 12, 79);
    DISPOUTAT(11, 59, money(wn, "@Z 9999999.99") + std::string("│"_852) + money(ma, "@Z 9999999.99"));
    const Decimal saldo = wn - ma;
    // A debit balance goes under receivables and a credit balance under payables as its absolute
    // value. For example, OBWN 1500 and OBMA 2000 give -500, shown as 500.00 at column 65.
    if (saldo >= Decimal(0))
        DISPOUTAT(12, 54, money(saldo, "@Z 999999999999.99"));
    else
        DISPOUTAT(12, 65, money(-saldo, "@Z 999999999999.99"));
}

std::vector<Entry> marked_entries() {
    SelectedArea back;
    DBSELECTAREA("nn");
    const long at = RECNO();
    std::vector<Entry> marked;
    for (DBGOTOP(); !EOF(); DBSKIP(1))
        if (field_text("ZAP") == "X") marked.push_back(read_entry());
    // The list's current row is restored, so the caller's cursor does not move.
    if (at > 0) DBGOTO(at);
    return marked;
}

bool FA_N_ROZLICZANIE() {
    const ContractorClass& c = current_class();
    // Class N has no settlement list. Every path returns true, so the caller always goes on.
    if (c.kto == 'N') return true;
    if (!PRAWA(13)) {
        _OKNO_("Brak praw");
        return true;
    }
    SelectedArea back;
    const ScreenImage screen = SAVESCREEN();
    SCROLL(23, 0, 23, 79);
    DISPOUTAT(23, 0, "Faktury nierozliczone", "N/W");
    if (!ZO_FA_N()) {
        RESTSCREEN(screen);
        return true;
    }
    const std::string keys =
        "Spacja-Zaznaczenie     F3-KP/KW/PP/Wezwanie      F10-ROZLICZENIE     Esc-Wyjscie";
    SCROLL(24, 0, 24, 79);
    DISPOUTAT(24, 0, keys);
    for (const char* k : {"Spacja", "F3", "F10", "Esc"})
        DISPOUTAT(24, static_cast<int>(keys.find(k)), k, "W+");
    DBSELECTAREA("nn");
    DBGOBOTTOM();
    SettlementList& s = settlement_list();
    // Each opening starts with amounts in the entries' own currency.
    s.home_view = false;
    do {
        // Tab sets switch_view and leaves the list control; the loop shows the list again in the
        // other view until another key leaves.
        s.switch_view = false;
        draw_view_name();
        DBSELECTAREA("nn");
        run_list(FA_WN_MA);
    } while (s.switch_view);
    s.marks = Marks{};
    RESTSCREEN(screen);
    return true;
}

} // namespace sklad
