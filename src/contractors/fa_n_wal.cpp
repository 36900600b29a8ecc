// Ctrl-F2 on the contractor screen: the contractor's unsettled operations with their currency,
// rate and home-currency amounts, through the print preview. Sums of the entries' own amounts
// are printed beside the home-currency sums, which alone agree with the contractor's totals.
#include "contractors/classes.h"
#include "contractors/internal.h"
#include "contractors/ledger_locks.h"
#include "contractors/lookup.h"
#include "contractors/pending.h"
#include "data/access.h"
#include "platform/console/picture.h"
#include <algorithm>

#include "platform/text/basic.h"
#include "printing/druk.h"
#include "printing/kody.h"
#include "printing/wydruk.h"
#include "ui/console.h"

namespace sklad {

namespace {

using platform::text::trim;

std::string fmt(const Value& v, std::string_view picture) {
    return platform::console::format_value(v, picture);
}
std::string money(Decimal v) {
    return fmt(Value(v), "@Z 99999999.99");
}
std::string firm_text(const char* f) {
    return FIELDPOS(f) > 0 ? trim(field_text(f)) : std::string();
}

void firm_header() {
    const int firm = SELECT("FIRMA");
    if (firm == 0) return;
    SelectedArea back;
    DBSELECTAREA(firm);
    DBGOTOP();
    for (const char* f : {"NODB", "NODB1", "NODB2"})
        if (!firm_text(f).empty()) QOUT(firm_text(f));
    QOUT(firm_text("UODB"));
    QOUT(trim(firm_text("KODB") + " " + firm_text("MODB")));
    QOUT();
}

// The totals lines: the entries' own sums under their columns, the home sums under theirs.
void totals(const char* title, Decimal wn, Decimal ma, Decimal wn_pln, Decimal ma_pln, bool balance) {
    // The title is padded to 61 columns, the width of the heading up to the Naleznosci column, so
    // both sums sit under their columns.
    std::string line = std::string(title) + std::string(61 - std::string(title).size(), ' ');
    // For SALDO each pair is netted onto its heavier side, with zero on the other. For example, wn
    // 150 and ma 100 give wn 50 and ma 0. The entry sums and the home sums are netted separately,
    // so they can land on different sides.
    if (balance) {
        const Decimal s = wn - ma, s_pln = wn_pln - ma_pln;
        wn = s > Decimal(0) ? s : Decimal(0);
        ma = s < Decimal(0) ? -s : Decimal(0);
        wn_pln = s_pln > Decimal(0) ? s_pln : Decimal(0);
        ma_pln = s_pln < Decimal(0) ? -s_pln : Decimal(0);
    }
    // The 17 blanks cover the separator, WAL and KURS columns of an entry line: 1 + 3 + 1 + 11 + 1
    // characters.
    QOUT(line + money(wn) + "|" + " " + money(ma) + std::string(17, ' ') + money(wn_pln) + " " + money(ma_pln));
}

// Print procedure: the open entries of the contractor kto/odb (the arguments) in date order.
void fa_n_wal(std::vector<Value>& args) {
    // Both arguments must hold strings, or std::get throws. Without arguments the class letter
    // defaults to "O" and the code is empty.
    const std::string kto = args.size() > 0 ? std::get<std::string>(args[0]) : "O";
    const std::string odb = args.size() > 1 ? std::get<std::string>(args[1]) : "";
    firm_header();
    QOUT("Wydruk nierozliczonych operacji");
    QOUT();
    {
        SelectedArea back;
        // The contractor's name line is printed only when its class table opens and the padded
        // code is found there.
        if (select_class_table(class_of_kto(kto[0]))) {
            KeptPosition kept;
            if (seek_code(pad8(odb)))
                QOUT(trim(odb) + " " + firm_text("NODB") + " " + firm_text("MODB") + " NIP: " + firm_text("REGON"));
        }
    }
    const std::string heading = "Data ks.  |Rd     Numer|Tresc            |M|P|Tez|Termin z  | Naleznosci|"
                                "Zobowiazania WAL   KURS      Wn PLN      Ma PLN";
    QOUT(std::string(heading.size(), '='));
    QOUT(heading);
    QOUT(std::string(heading.size(), '='));
    std::vector<Entry> entries;
    {
        SelectedArea back;
        DBSELECTAREA("fa_N");
        KeptOrder order;
        ORDSETFOCUS(2);
        // The key is the class letter plus the 8-character code, compared against KTO+ODB. The
        // loop stops at the first record with another key, so it relies on order 2 keeping each
        // contractor's entries together.
        const std::string key = kto.substr(0, 1) + pad8(odb);
        for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("KTO") + field_text("ODB") == key; DBSKIP(1))
            entries.push_back(read_entry());
    }
    // The stable sort keeps the index order among entries of the same date.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.DATA < b.DATA; });
    Decimal wn, ma, wn_pln, ma_pln;
    for (const Entry& e : entries) {
        // Each entry is converted on its own and the results are summed. The home totals are
        // therefore sums of per-entry conversions, which is what the contractor's totals are
        // compared with.
        const Decimal hw = home_value(e.OBWN, e.KURS), hm = home_value(e.OBMA, e.KURS);
        wn += e.OBWN;
        ma += e.OBMA;
        wn_pln += hw;
        ma_pln += hm;
        std::string waluta = e.WALUTA;
        // The currency is cut or padded to exactly 3 characters so the rate column stays aligned.
        waluta.resize(3, ' ');
        QOUT(e.DATA.dmy() + "|" + e.RD + "-" + e.NRD + "|" + e.TRESC + "|" + e.MAG + "|" + e.SPZ + "|" +
             fmt(Value(e.TEZ), "@Z 999") + "|" + (e.TERMIN.empty() ? std::string(10, ' ') : e.TERMIN.dmy()) + "|" +
             money(e.OBWN) + "|" + " " + money(e.OBMA) + " " + waluta + " " + fmt(Value(e.KURS), "@Z 9999.999999") +
             " " + money(hw) + " " + money(hm));
    }
    QOUT(std::string(heading.size(), '-'));
    totals("RAZEM", wn, ma, wn_pln, ma_pln, false);
    totals("SALDO", wn, ma, wn_pln, ma_pln, true);
    end_print();
}

} // namespace

bool FA_N_WAL() {
    const ContractorClass& c = current_class();
    // Class 'N' prints nothing but still reports success.
    if (c.kto == 'N') return true;
    // The arguments are the class letter and the current record's ODB, in the order fa_n_wal reads
    // them.
    VIEW_DRUK("FA_N_WAL", spool_file(), {Value(std::string(1, c.kto)), Value(field_text("ODB"))});
    return true;
}

void register_settlement_printouts() {
    // This is registered under the same name VIEW_DRUK is given, which is how the preview reaches
    // fa_n_wal.
    register_print_procedure("FA_N_WAL", fa_n_wal);
}

} // namespace sklad
