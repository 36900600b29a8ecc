// With the marker NR_WB.TXT the pairing first asks for the bank statement number and adds it to
// the recipient text of the source document header of every marked entry, in the period of the
// entry's date.
#include "contractors/fa_n_list.h"
#include "data/access.h"
#include "platform/text/basic.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

namespace {

using platform::text::trim;

// The byte that joins a statement number to an existing text (0xFF, shown as a blank).
const std::string kJoin(1, '\xFF');

void add_to_header(const Entry& e, const std::string& wb) {
    at_source_header(e, true, [&] {
        if (FIELDPOS("ODBIORC1") == 0 || !REC_LOCK(20)) return;
        const std::string old = field_text("ODBIORC1");
        std::string text = trim(old).empty() ? wb : trim(old) + kJoin + wb;
        text.resize(old.size(), ' ');
        FIELDPUT("ODBIORC1", text);
        DBCOMMIT();
        DBUNLOCK();
    });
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
