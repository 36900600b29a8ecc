// The keys of the line list besides moving, editing and leaving it: the discount dialogs, the
// purchase price and rounding differences of purchases, the line's gross amount typed (Shift-F9),
// the remembered purchase price (Alt-C, Alt-V), the loss deduction switch (Alt-U), the simulated
// discount (Alt-R), the large-discount password and the VAT of a correction line (Alt-Y), the price
// check by bar code (Alt-L, Ctrl-P, #). Keys of printing and of the devices say the function is
// not available here.
#include "data/access.h"
#include "data/engine.h"
#include "documents/currency.h"
#include "documents/discount_dialog.h"
#include "documents/line_editing.h"
#include "documents/purchase_prices.h"
#include "documents/table_scope.h"
#include "documents/totals.h"
#include "operators/operators.h"
#include "platform/text/cp852.h"
#include "session/data.h"
#include "session/program.h"
#include "session/settings.h"
#include "stock/as_barcode.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"
#include "ui/kalk.h"
#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad::line_entry {

using platform::Value;

namespace {

const Decimal kHundred(100);

bool has_item() { return !blank(field_text("INDEKS")); }

bool home_currency() {
    const std::string code = ALLTRIM(M_WALUTA);
    return code.empty() || code == "PLN";
}

// A number typed in a box; nullopt after Esc.
std::optional<Decimal> ask_number(int top, int left, int bottom, int right, const std::string& prompt,
                                  const Decimal& start, const char* picture) {
    Decimal value = start;
    const ScreenImage saved = SAVESCREEN(top, left, bottom, right);
    DISPBOX(top, left, bottom, right, 1);
    DISPOUTAT(top + 1, left + 2, prompt);
    __GET(top + 1, left + 3 + static_cast<int>(prompt.size()), "WARTOSC", [&] { return Value(value); },
          [&](const Value& v) { value = std::get<Decimal>(v); }, picture);
    READMODAL();
    RESTSCREEN(top, left, bottom, right, saved);
    if (LASTKEY() == K_ESC) return std::nullopt;
    return value;
}

// F3 on kinds of class RX: the line's purchase price.
void edit_purchase_price(int row) {
    Decimal cena0 = field_number("CENA0");
    __GET(row, 54, "CENA0", [&] { return Value(cena0); }, [&](const Value& v) { cena0 = std::get<Decimal>(v); },
          "9999.9999", [&] { return !cena0.negative(); });
    READMODAL();
    if (LASTKEY() == K_ESC) return;
    FIELDPUT("CENA0", cena0);
    DBCOMMIT();
}

// Shift-F9: the line's gross amount typed; the price follows from it and the VAT is what is left.
void type_gross(const Kind& k, int row) {
    const Decimal q = field_number("ILOSC");
    if (q.is_zero()) return;
    Decimal gross = field_number("BRUTTO");
    const Decimal before = gross;
    __GET(row, 71, "BRUTTO", [&] { return Value(gross); }, [&](const Value& v) { gross = std::get<Decimal>(v); },
          "999999.99");
    READMODAL();
    if (LASTKEY() == K_ESC || gross == before) return;
    const Decimal rate = vat_rate(field_text("PODATEK0"));
    const Decimal factor = Decimal(1) + rate / kHundred;
    Decimal price, vat;
    if (k.gross()) {
        price = NEWROUND(gross / q, 4);
        vat = NEWROUND(gross - q * price / factor, 2);
        FIELDPUT("WARTOSC", gross);
    } else {
        price = NEWROUND(gross / (factor * q), 2);
        vat = NEWROUND(gross - q * price, 2);
        FIELDPUT("WARTOSC", gross - vat);
    }
    FIELDPUT("CENA", price);
    FIELDPUT("PODATEK", vat);
    FIELDPUT("BRUTTO", gross);
    DBCOMMIT();
    SETPOS(row, 54);
    DEVOUT(price.str(9, 2));
    Decimal total;
    {
        TableScope dd("dd", 0);
        for (DBGOTOP(); !EOF(); DBSKIP())
            if (!DELETED()) total += field_number("BRUTTO");
    }
    SETPOS(23, 67);
    DEVOUT(total.str(13, 2));
}

// Alt-V on purchases: the price kept by Alt-C goes into the current line.
void put_remembered_price() {
    if (remembered_price.is_zero()) {
        _OKNO_("MEM_cena=0");
        return;
    }
    _OKNO_("SAVE_cena:" + remembered_price.str(8, 2), 1);
    const Decimal q = field_number("ILOSC");
    const Decimal value = (q * remembered_price).round(2);
    const Decimal vat = NEWROUND(value * vat_rate(field_text("PODATEK0")) / kHundred, 2);
    FIELDPUT("CENA0", remembered_price);
    FIELDPUT("CENA", remembered_price);
    FIELDPUT("WARTOSC", value);
    FIELDPUT("PODATEK", vat);
    FIELDPUT("BRUTTO", value + vat);
    DBCOMMIT();
}

// Alt-R: the list price from which the typed discount leads to each line's price; prices and
// values stay as they are.
void simulated_discount() {
    const std::optional<Decimal> d = ask_number(10, 28, 12, 57, "Rabat symulowany :", Decimal(), "99.9");
    if (!d || d->is_zero() || *d >= kHundred) return;
    TableScope dd("dd", 0);
    const Decimal factor = Decimal(1) - *d / kHundred;
    for (DBGOTOP(); !EOF(); DBSKIP())
        if (!DELETED()) FIELDPUT("CENA_N", NEWROUND(field_number("CENA") / factor, 2));
    DBCOMMIT();
}

// Alt-Y on a sale correction line: its VAT amount typed; a net line's gross follows, and the
// document leaves the per-rate rule ("-GROSZ" in the remarks).
void correction_vat() {
    const std::optional<Decimal> vat =
        ask_number(8, 50, 10, 79, "wartosc podatku:", field_number("PODATEK"), "9999999.99");
    if (!vat || *vat == field_number("PODATEK")) return;
    FIELDPUT("PODATEK", *vat);
    if (padded(field_text("NB"), 1) != "B") FIELDPUT("BRUTTO", field_number("WARTOSC") + *vat);
    DBCOMMIT();
    if (M_UWAGI.find("-GROSZ") == std::string::npos) {
        // The second line of the remarks carries the switch.
        std::string u = padded(M_UWAGI, 50);
        u.replace(25, 6, "-GROSZ");
        M_UWAGI = u;
    }
    JAKA_WARTOSC();
}

// Alt-L, Ctrl-P, #: the gross price of scanned items on rows 23 and 24 until Esc.
void price_check() {
    {
        TableScope as("as");
        if (!FIELDPOS("KOD13")) return;
    }
    const ScreenImage saved = SAVESCREEN(23, 0, 24, 79);
    const bool letters = J_KOD13ZN == "T";
    for (;;) {
        std::string kod(static_cast<std::size_t>(std::max(LEN_KOD13, 1)), ' ');
        SETPOS(24, 0);
        DEVOUT(std::string(80, ' '));
        DISPOUTAT(24, 0, "KOD:");
        __GET(24, 5, "KOD", [&] { return Value(kod); }, [&](const Value& v) { kod = std::get<std::string>(v); },
              letters ? "@!" : std::string(kod.size(), '9'));
        READMODAL();
        if (LASTKEY() == K_ESC) break;
        const std::string code = stock::stored_barcode(kod, letters);
        const stock::ScaleLabel label = stock::scale_label(code, J_KOD13W, true);
        TableScope as("as", 1);
        const std::optional<std::string> found = stock::card_with_barcode(label.item_code, padded(M_MAG, 1));
        SETPOS(23, 0);
        DEVOUT(std::string(80, ' '));
        if (found && DBSEEK(Value(padded(M_MAG, 1) + padded(*found, 8)))) {
            DISPOUTAT(23, 0, "KOD:" + code + "  " + field_text("NAZWA"));
            DISPOUTAT(23, 49, field_number("CENA2").str(14, 2) + " / " + field_text("JM"));
        } else {
            DISPOUTAT(23, 0, "KOD:" + code + "  nie znalazlem");
        }
    }
    RESTSCREEN(23, 0, 24, 79, saved);
}

}  // namespace

bool list_key(int key, const Kind& k, int row) {
    const bool viewing = KLUCZ == 1;
    switch (key) {
        case K_F1:
            // The correction aid that finds the corrected invoice is not built yet; elsewhere
            // F1 is the help of the wait.
            if (!k.is_class("KS")) return false;
            function_unavailable();
            return true;
        case K_INS: app_console().settings().insert = !app_console().settings().insert; return true;
        case K_F2:
            if (k.sale() || k.combined() || k.moves()) DOW_RABAT(viewing);
            else if (k.purchase()) function_unavailable();
            return true;
        case K_CTRL_F2:
            if ((k.sale() || k.combined() || k.moves()) && has_item()) DOW_RABAT(viewing, RECNO());
            return true;
        case K_SH_F2:
            if (viewing) return true;
            if (k.purchase()) selling_prices_box();
            else if (k.sale()) GR_RABAT(row);
            return true;
        case K_SH_F12:
            if (!viewing && k.sale()) GR_MARZA(row);
            return true;
        case K_F3:
            if (k.is_class("RX") && has_item() && !viewing) edit_purchase_price(row);
            else function_unavailable();  // the cash vouchers and the settlement list
            return true;
        case K_F6:
            if (k.purchase()) ED_RESZTY();
            else if (k.issues()) function_unavailable();  // the goods-issue form is printed
            return true;
        case K_SH_F9:
            if (!viewing && k.sale() && home_currency() && has_item()) type_gross(k, row);
            return true;
        case K_ALT_K: KALK(); return true;
        case K_ALT_E:
        case K_ALT_T: {
            bool currency = false;
            {
                TableScope dowod("dowod");
                currency = FIELDPOS("WALUTA") != 0;
            }
            if (currency) FUN_ALT_E();
            return true;
        }
        case K_ALT_V:
            if (k.sale()) {
                PRAWA_9 = !PRAWA_9;
            } else if (k.purchase() && has_item() && !viewing) {
                put_remembered_price();
            }
            return true;
        case K_ALT_C:
            if (k.purchase() && has_item()) {
                remembered_price = field_number("CENA");
                _OKNO_("READ_cena:" + remembered_price.str(8, 2), 1);
            }
            return true;
        case K_ALT_U:
            loss_deduction = !loss_deduction;
            _OKNO_("ubytki " + std::string(loss_deduction ? "WŁĄCZONE"_852 : "WYŁĄCZONE"_852), 3);
            return true;
        case K_ALT_R: {
            bool has_list_price = false;
            {
                TableScope dd("dd");
                has_list_price = FIELDPOS("CENA_N") != 0;
            }
            if (k.sale() && has_list_price && !viewing) simulated_discount();
            return true;
        }
        case K_ALT_Y:
            if (k.is_class("RS") && (KLUCZ == 0 || KLUCZ == 2)) {
                if (L_BOSS0 == M_BOSS0) _OKNO_("Masz prawo do duzych rabatow");
                else supervisor_consent("Prawo do duzych rabatow");
            } else if (k.is_class("KS") && has_item() && !viewing) {
                correction_vat();
            }
            return true;
        case K_ALT_L:
        case K_CTRL_P:
        case '#': price_check(); return true;
        case K_ALT_W:
        case K_ALT_F6:
        case K_ALT_D:
        case K_F10:
        case K_ALT_F10:
        case K_ALT_X:
        case K_F11:
        case K_ALT_F1:
        case K_ALT_N:
        case K_ALT_Q:
        case K_TAB: function_unavailable(); return true;
        default: return false;
    }
}

}  // namespace sklad::line_entry
