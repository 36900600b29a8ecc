// The source document header of a settlement entry, in the period of the entry's date: the
// statement number of a pairing is added to it, and a transfer order reads the VAT of the
// invoices it pays from it.
#include "contractors/fa_n_list.h"
#include "data/access.h"
#include "session/data.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// The header is that of the entry: kind and number, date, contractor, and the entry's amount as
// the header's net + VAT + remainder or its amount, both without sign (a correction's header
// holds negative values).
bool header_of(const Entry& e) {
    if (field_text("RD") != e.RD || field_text("NRD") != e.NRD || FD("DATA") != e.DATA ||
        field_text("KTO") != e.KTO || field_text("ODB") != e.ODB)
        return false;
    const Decimal amount = (e.OBWN - e.OBMA).abs();
    auto number = [](const char* f) { return FIELDPOS(f) > 0 ? field_number(f) : Decimal(); };
    return same_amount(amount, (number("NETTO") + number("VAT") + number("RESZTA")).abs()) ||
           same_amount(amount, number("KWOTA").abs());
}

} // namespace

bool at_source_header(const Entry& e, bool report, const std::function<void()>& at_header) {
    const std::string period = two_digits(e.DATA.year() % 100) + "\\" + two_digits(e.DATA.month());
    const std::string path = M_DBF + period + "\\dowod";
    if (!FILE_X(path + ".dbf")) {
        if (report) _OKNO_("Brak pliku " + path);
        return false;
    }
    SelectedArea back;
    DBSELECTAREA(0);
    if (!NET_USE(path, "dowod_src", false, 5)) {
        if (report) _OKNO_("Problem z otwarciem " + path);
        return false;
    }
    bool found = false;
    for (DBGOTOP(); !EOF() && !found; DBSKIP(1)) {
        if (!header_of(e)) continue;
        found = true;
        at_header();
    }
    DBCLOSEAREA();
    return found;
}

Decimal marked_invoices_vat(const std::vector<Entry>& marked) {
    Decimal vat;
    for (const Entry& e : marked) {
        const std::string mag = e.MAG;
        if (mag.empty() || mag == " " || mag == "0") continue; // not from a stock document
        // A payable raises the VAT paid apart, a receivable (a correction) lowers it.
        const bool payable = e.OBMA - e.OBWN > Decimal(0);
        at_source_header(e, false, [&] {
            if (FIELDPOS("VAT") == 0) return;
            const Decimal v = field_number("VAT").abs().round(2);
            vat += payable ? v : -v;
        });
    }
    return vat;
}

} // namespace sklad
