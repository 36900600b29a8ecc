// F9 of the kind editor: the list of kinds with their letters and accounts.
#include "data/engine.h"
#include "documents/rd_screen.h"
#include "platform/text/basic.h"
#include "printing/druk.h"
#include "printing/kody.h"
#include "printing/wydruk.h"
#include "session/settings.h"
#include "ui/console.h"

namespace sklad {

using platform::text::trim;

namespace {

// Pads with spaces or cuts to exactly `width` characters, e.g. "ABC" at 4 gives "ABC " and "ABCDE"
// gives "ABCD", so every row lines up under the header columns.
std::string cell(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A field missing from the table's layout prints as blank instead of being read.
std::string text(std::string_view field) { return FIELDPOS(field) > 0 ? field_text(field) : std::string(); }

// A line under the kind for a pair of accounts, when either is set.
void account_line(std::string_view label, std::string_view wn, std::string_view ma) {
    const std::string a = text(wn), b = text(ma);
    // Only blanks after trimming count as unset, so a kind with neither account gets no extra
    // line.
    if (trim(a).empty() && trim(b).empty()) return;
    QOUT("    |" + cell("   " + std::string(label), 49) + "|    |    |   |    |" + cell(a, 16) + "|" + cell(b, 16));
}

void DRUK_RD(std::vector<Value>&) {
    if (pcl_printer()) QQOUT(pcl_normal());
    else DRUK(28, 5);
    if (!trim(J_FV_SYMBO).empty()) {
        QOUT("ODDz. : " + J_FV_SYMBO);
        QOUT(std::string(11, '-'));
    }
    QOUT("PARAMETRY DOWODOW");
    QOUT("Rd  | Opis                                            |RPMK|SZDX|CUV|ODPF|Konto Wn        |Konto Ma        ");
    QOUT(std::string(107, '-'));
    SelectedArea selected;
    DBSELECTAREA("slow");
    // The loop walks the whole kind table, so the current record is noted here and restored after
    // it, leaving the editor on the kind it showed.
    const long here = RECNO();
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        QOUT(cell(text("RD"), 4) + "| " + cell(text("OPIS"), 48) + "| " + cell(text("R_P"), 3) + "| " +
             cell(text("S_Z"), 3) + "| " + cell(text("CUV"), 2) + "| " + cell(text("KTO"), 3) + "|" +
             cell(text("WN"), 16) + "|" + cell(text("MA"), 16));
        account_line("konto netto", "N_WN", "N_MA");
        account_line("konto VAT", "V_WN", "V_MA");
    }
    DBGOTO(here);
    QOUT(std::string(107, '-'));
    QOUT("RPMK : R-rozchod,  P-przyjecie, M-przesuniecie, K-korekta");
    QOUT("SZDX : S-sprzedaz, Z-zakup,     D-dowod mag.,   X-dowod kombinowany");
    QOUT("CUV  : C-ceny zakupu,  U-ceny zbytu z % upustem, V-ceny zbytu z % podwyzka");
    QOUT("ODPF : O-kojarzyc z odbiorcami, D-dostawcami, P-pracownikami, F-reszta.");
    // Ten empty lines close the list; on a PCL printer a form feed then ejects the page.
    for (int i = 0; i < 10; ++i) QOUT();
    if (pcl_printer()) QQOUT(std::string(1, FF));
}

}  // namespace

void RD_WYDRUK() {
    // The procedure is registered under the same name VIEW_DRUK receives, so registration must
    // come first.
    register_print_procedure("DRUK_RD", DRUK_RD);
    VIEW_DRUK("DRUK_RD", spool_file());
}

}  // namespace sklad
