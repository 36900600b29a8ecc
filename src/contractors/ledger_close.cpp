// Closing a contractor's settlements to a date: every open entry dated on or before it leaves
// fa_N for the journal under one stamp, and a non-zero net is carried as one open "SAL" entry
// whose mirror joins the package, so the package balances and the totals keep the net. It is a
// compensation of everything up to the date, done by the same locked step.
#include "contractors/ledger_locks.h"
#include "data/access.h"

namespace sklad {

ClosingResult close_settlements_to(std::string_view kto, std::string_view odb, Date date) {
    ClosingResult out;
    std::vector<Entry>& due = out.moved;
    {
        SelectedArea back;
        DBSELECTAREA("fa_N");
        KeptOrder order;
        ORDSETFOCUS(2);
        const std::string key = std::string(kto.substr(0, 1)) + pad8(odb);
        for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("KTO") + field_text("ODB") == key; DBSKIP(1)) {
            const Entry e = read_entry();
            if (e.DATA <= date) due.push_back(e);
        }
    }
    if (due.empty()) return out;
    Decimal net;
    for (const Entry& e : due)
        net += home_value(e.OBWN, e.KURS) - home_value(e.OBMA, e.KURS);
    if (net.round(2).is_zero()) {
        out.pairing = pair_entries(kto, odb, due);
        return out;
    }
    Entry sal;
    sal.RD = "SAL";
    sal.NRD = std::string(8, ' ');
    sal.MAG = "0";
    sal.TRESC = "SALDO " + date.dmy();
    sal.KTO = std::string(kto.substr(0, 1));
    sal.ODB = pad8(odb);
    sal.DATA = sal.TERMIN = date;
    Entry mirror = sal, open = sal;
    // The open entry carries the net on its side; its mirror, on the other, balances the package.
    (net > Decimal(0) ? open.OBWN : open.OBMA) = net.abs();
    (net > Decimal(0) ? mirror.OBMA : mirror.OBWN) = net.abs();
    out.pairing = compensate(kto, odb, due, mirror, open);
    out.balance = open;
    return out;
}

} // namespace sklad
