// The ledger's invariant, written once: the administrator's check and the tests run the same
// routine. It reads the open tables and changes nothing.
#include <map>
#include <set>

#include "contractors/classes.h"
#include "contractors/ledger.h"
#include "platform/text/basic.h"

namespace sklad {

namespace {

struct Sums {
    Decimal wn, ma, wn_plain, ma_plain;
    std::set<std::string> contractors;
    bool seen = false;
};

std::string amounts(Decimal a, Decimal b) {
    return a.round(2).to_string(2) + " <> " + b.round(2).to_string(2);
}

// Every record of the selected area in record order, the area's order and position given back.
template <class F> void each_record(F f) {
    const int order = INDEXORD();
    const long back = RECNO();
    ORDSETFOCUS(0);
    for (DBGOTOP(); !EOF(); DBSKIP(1))
        f();
    ORDSETFOCUS(order);
    if (back > 0) DBGOTO(back);
}

}  // namespace

std::vector<std::string> check_settlements() {
    std::vector<std::string> faults;
    SelectedArea back;
    // Open entries summed per class and code; any other class letter counts as a customer.
    std::map<std::pair<int, std::string>, Sums> open;
    if (SELECT("fa_N") > 0) {
        DBSELECTAREA("fa_N");
        each_record([&] {
            const Entry e = read_entry();
            if (platform::text::trim(e.ODB).empty()) {
                faults.push_back("Pozycja bez kontrahenta: " + e.RD + "-" + e.NRD);
                return;
            }
            const char kto = e.KTO.empty() ? ' ' : e.KTO[0];
            Sums& s = open[{class_of_kto(kto).number, e.ODB}];
            s.wn += home_value(e.OBWN, e.KURS);
            s.ma += home_value(e.OBMA, e.KURS);
        });
    }
    for (int number = 1; number <= 4; ++number) {
        const ContractorClass& c = contractor_class(number);
        if (!select_class_table(c)) continue;
        each_record([&] {
            const std::string odb = field_text("ODB");
            Sums& s = open[{number, odb}];
            s.seen = true;
            const Decimal wn = field_number("OBWN"), ma = field_number("OBMA");
            const std::string who = std::string(1, c.kto) + " " + platform::text::trim(odb);
            if (!same_amount(wn, s.wn)) faults.push_back(who + ": OBWN " + amounts(wn, s.wn));
            if (!same_amount(ma, s.ma)) faults.push_back(who + ": OBMA " + amounts(ma, s.ma));
        });
    }
    for (const auto& [key, s] : open)
        if (!s.seen)
            faults.push_back("Brak kontrahenta " + std::string(1, contractor_class(key.first).kto) + " " +
                             platform::text::trim(key.second) + " dla pozycji rozrachunkow");

    // Journal packages: one stamp, one contractor, debits equal to credits.
    if (SELECT("fa_nx") > 0) {
        std::map<std::string, Sums> packages;
        DBSELECTAREA("fa_nx");
        each_record([&] {
            const Entry e = read_entry();
            Sums& s = packages[FD("R_DATA").dtos() + " " + field_text("R_CZAS")];
            s.wn += home_value(e.OBWN, e.KURS);
            s.ma += home_value(e.OBMA, e.KURS);
            s.wn_plain += e.OBWN;
            s.ma_plain += e.OBMA;
            s.contractors.insert(e.KTO + e.ODB);
        });
        for (const auto& [stamp, s] : packages) {
            if (s.contractors.size() > 1) faults.push_back("Pakiet " + stamp + " laczy kilku kontrahentow");
            if (!same_amount(s.wn, s.ma) && !same_amount(s.wn_plain, s.ma_plain))
                faults.push_back("Pakiet " + stamp + " nie bilansuje sie: " + amounts(s.wn, s.ma));
        }
    }
    return faults;
}

}  // namespace sklad
