// Alt-F1 of the stock-card screen: the scanner mode. While it is on, a key typed on the list (a
// digit; any character when codes may hold letters) starts a bar code for the current card, as a
// scanner sends it, instead of the type-ahead search.
#include "platform/text/basic.h"
#include "data/access.h"
#include "data/engine.h"
#include "data/layouts.h"
#include "screens/record_form.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/settings.h"
#include "session/stock_form.h"
#include "stock/as_barcode.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad::stock {

void busy();

namespace {

bool write_code(const std::string& code) {
    if (!REC_LOCK(2.5)) {  // 5 half-second attempts
        busy();
        return false;
    }
    std::string stored = code;
    stored.resize(static_cast<std::size_t>(LEN_KOD13), ' ');
    FIELDPUT("KOD13", stored);
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

}  // namespace

void show_scanner_mark() {
    if (has("KOD13")) DISPOUTAT(14, 66, SCANNER_MODE ? "scaner" : "      ");
}

int switch_scanner() {
    if (!has("KOD13")) return DE_CONT;
    SCANNER_MODE = !SCANNER_MODE;
    show_scanner_mark();
    return DE_CONT;
}

bool scanner_key(int key) {
    if (!SCANNER_MODE || !has("KOD13") || key == K_ESC || key < 32 || key > 255) return false;
    return J_KOD13ZN == "T" || (key >= '0' && key <= '9');
}

int scanned_code(int key) {
    const bool letters = J_KOD13ZN == "T";
    const std::string first(1, static_cast<char>(key));
    memvar_new("M_SKAN", std::string(static_cast<std::size_t>(std::max(1, LEN_KOD13 - 1)), ' '));
    const MemvarsReleased release{"M_SKAN"};
    DISPOUTAT(11, 53, "Kod13     : ");
    DISPOUTAT(11, 65, first);
    __GET(11, 66, "M_SKAN", letters ? "@!" : "");
    SETCURSOR(SC_NORMAL);
    READMODAL();
    SETCURSOR(SC_NONE);
    if (LASTKEY() == K_ESC) return DE_REFRESH;
    const auto rest = memvar_get("M_SKAN");
    // A leading "0" goes with the number the code is stored as (digits only).
    const std::string code = scale_label(
        stored_barcode(first + (rest && std::holds_alternative<std::string>(*rest) ? std::get<std::string>(*rest) : ""),
                       letters),
        J_KOD13W)
        .item_code;
    if (code.size() <= 2 || code == platform::text::trim(field_text("KOD13"))) return DE_REFRESH;
    if (!barcode_taken(code, RECNO()) || FILE_X("KOD13.PIC")) {
        if (barcode_taken(code, RECNO())) {
            TONE(3000, 1);
            _OKNO_("MASZ JUZ TAKI KOD !", 2.0);
        }
        write_code(code);
        return DE_REFRESH;
    }
    TONE(3000, 1);
    _OKNO_("MASZ JUZ TAKI KOD !", 2.0);
    if (!OKNO("Wyznaczyc inny wolny numer ?", "N")) return DE_REFRESH;
    if (write_code("")) ZROB_KOD13(field_text("MAG"), field_text("INDEKS"));
    return DE_REFRESH;
}

}  // namespace sklad::stock
