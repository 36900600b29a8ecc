// Every contractor's totals rebuilt from the open entries (TOTAL_ALT_F2) and the start-up question
// that offers it. Zeroing every total while another copy posts would lose that copy's change, so
// the rebuild runs only while this copy holds the firm table alone.
#include <filesystem>

#include "contractors/classes.h"
#include "contractors/ledger_locks.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

void zero_totals(const ContractorClass& c) {
    if (!select_class_table(c) || !FIL_LOCK(10)) return;
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        FIELDPUT("OBWN", Decimal(0));
        FIELDPUT("OBMA", Decimal(0));
    }
    DBCOMMIT();
}

} // namespace

// Adds a group's sums to its contractor, appending one with only the code when there is none.
void add_to_contractor_totals(char kto, const std::string& odb, Decimal wn, Decimal ma) {
    SelectedArea back;
    const ContractorClass& c = class_of_kto(kto);
    if (!select_class_table(c)) return;
    if (!seek_code(pad8(odb))) {
        if (!ADD_REC(10)) return;
        FIELDPUT("ODB", pad8(odb));
    }
    FIELDPUT("OBWN", field_number("OBWN") + wn);
    FIELDPUT("OBMA", field_number("OBMA") + ma);
}

bool TOTAL_ALT_F2() {
    const bool held = firma_exclusive();
    if (!held && !take_firma_exclusive(1)) return false; // "Wszyscy musza wyjsc z programu" was shown
    {
        SelectedArea back;
        // Alone, the table locks are had at once; they make every write below allowed.
        for (int n = 1; n <= 4; ++n)
            zero_totals(contractor_class(n));
        DBSELECTAREA("fa_N");
        if (FIL_LOCK(10)) {
            const int order = ORDSETFOCUS(2);
            std::string group;
            Decimal wn, ma;
            auto flush = [&] {
                if (!group.empty()) add_to_contractor_totals(group[0], group.substr(1), wn, ma);
                wn = ma = Decimal(0);
            };
            for (DBGOTOP(); !EOF(); DBSKIP(1)) {
                const Entry e = read_entry();
                if (platform::text::trim(e.ODB).empty()) {
                    DBDELETE();
                    continue;
                }
                const std::string key = (e.KTO.empty() ? std::string(" ") : e.KTO.substr(0, 1)) + pad8(e.ODB);
                if (key != group) {
                    flush();
                    group = key;
                }
                wn += home_value(e.OBWN, e.KURS);
                ma += home_value(e.OBMA, e.KURS);
            }
            flush();
            ORDSETFOCUS(order);
        }
        for (int n = 1; n <= 4; ++n)
            if (select_class_table(contractor_class(n))) DBUNLOCK();
        DBSELECTAREA("fa_N");
        DBUNLOCK();
    }
    if (!held) release_firma();
    return true;
}

void startup_totals_question() {
    if (!FILE_X("CTRL_F2.TXT")) return;
    if (OKNO(HH + ": uzgodnic fa_n ?", "N")) {
        TOTAL_ALT_F2();
        return;
    }
    // No: the question is not asked again until the marker is put back.
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(".", ec))
        if (platform::text::ascii_lower(f.path().filename().string()) == "ctrl_f2.txt")
            std::filesystem::rename(f.path(), "ctrl_f2.tx_", ec);
}

} // namespace sklad
