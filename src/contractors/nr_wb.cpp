// With the marker NR_WB.TXT the pairing first asks for the bank statement number and adds it to
// the recipient text of the source document header of every marked entry, in the period of the
// entry's date.
#include "contractors/fa_n_list.h"
#include "data/access.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

namespace {

using platform::text::trim;

// The byte that joins a statement number to an existing text (0xFF, shown as a blank).
const std::string kJoin(1, '\xFF');

std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// The header is that of the entry: kind and number, date, contractor, and the entry's amount as
// the header's net + VAT + remainder or its amount.
bool header_of(const Entry& e) {
    if (field_text("RD") != e.RD || field_text("NRD") != e.NRD || FD("DATA") != e.DATA ||
        field_text("KTO") != e.KTO || field_text("ODB") != e.ODB)
        return false;
    const Decimal amount = (e.OBWN - e.OBMA).abs();
    auto number = [](const char* f) { return FIELDPOS(f) > 0 ? field_number(f) : Decimal(); };
    return same_amount(amount, number("NETTO") + number("VAT") + number("RESZTA")) ||
           same_amount(amount, number("KWOTA"));
}

void add_to_header(const Entry& e, const std::string& wb) {
    const std::string period = two_digits(e.DATA.year() % 100) + "\\" + two_digits(e.DATA.month());
    const std::string path = M_DBF + period + "\\dowod";
    if (!FILE_X(path + ".dbf")) {
        _OKNO_("Brak pliku " + path);
        return;
    }
    SelectedArea back;
    DBSELECTAREA(0);
    if (!NET_USE(path, "dowod_wb", false, 5)) {
        _OKNO_("Problem z otwarciem " + path);
        return;
    }
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        if (FIELDPOS("ODBIORC1") == 0 || !header_of(e)) continue;
        if (!REC_LOCK(20)) break;
        const std::string old = field_text("ODBIORC1");
        std::string text = trim(old).empty() ? wb : trim(old) + kJoin + wb;
        text.resize(old.size(), ' ');
        FIELDPUT("ODBIORC1", text);
        DBCOMMIT();
        DBUNLOCK();
        break;
    }
    DBCLOSEAREA();
}

} // namespace

void bank_statement_number(const std::vector<Entry>& marked) {
    if (!FILE_X("NR_WB.TXT") || marked.empty()) return;
    const ScreenImage screen = SAVESCREEN();
    const std::string colour = SETCOLOR("R+/N,N/W");
    DISPBOX(14, 9, 16, 60, 2);
    DISPOUTAT(15, 11, "Nr WB:");
    std::string wb(17, ' ');
    __GET(
        15, 18, "NR_WB", [&wb] { return Value(wb); },
        [&wb](const Value& v) {
            if (const auto* s = std::get_if<std::string>(&v)) wb = *s;
        },
        std::string(17, 'X'), [&wb] { return !trim(wb).empty(); });
    READMODAL();
    SETCOLOR(colour);
    RESTSCREEN(screen);
    if (LASTKEY() == K_ESC || trim(wb).empty()) return;
    for (const Entry& e : marked)
        add_to_header(e, trim(wb));
}

} // namespace sklad
