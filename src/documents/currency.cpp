// The document currency: rates, conversion of line prices, and the dialog.
#include "documents/currency.h"

#include "data/access.h"
#include "data/engine.h"
#include "documents/dd_rows.h"
#include "documents/table_scope.h"
#include "documents/totals.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

namespace {

using platform::text::trim;
using totals::DdLine;

// A trimmed blank code counts as the home currency, as does "PLN". A blank M_WAL means the
// document has no currency.
bool home_code(std::string_view code) {
    const std::string c = trim(code);
    return c.empty() || c == "PLN";
}

// Cuts or pads with spaces to exactly three characters, the form the rate table stores. For
// example, "EURO" becomes "EUR" and "US" becomes "US ".
std::string code3(std::string_view code) {
    std::string c(code.substr(0, 3));
    c.resize(3, ' ');
    return c;
}

// The day's record of `code` in `wal` (a small table: walked in record order).
bool find_rate(const std::string& code, Date date) {
    // On a match the record pointer stays on the day's record, so callers read or overwrite KURS
    // there. Deleted records are passed over.
    for (DBGOTOP(); !EOF(); DBSKIP())
        if (!DELETED() && field_text("WALUTA") == code && FD("DATA") == date) return true;
    return false;
}

}  // namespace

Decimal WAL_SEEK(std::string_view code, Date date) {
    if (SELECT("wal") == 0 || trim(code).empty()) return Decimal();
    TableScope wal("wal", 0);
    return find_rate(code3(code), date) ? field_number("KURS") : Decimal();
}

bool ADD_WAL(std::string_view code, Date date, Decimal rate) {
    // A zero or negative rate is refused here, before the table is touched.
    if (trim(code).empty() || rate <= Decimal(0)) return false;
    if (SELECT("wal") == 0) {
        _OKNO_("Plik wal.dbf niedostepny", 2.0);
        return false;
    }
    TableScope wal("wal", 0);
    // When the day's record already holds the same rate, it returns true without locking or
    // writing anything.
    if (find_rate(code3(code), date)) {
        if (field_number("KURS") == rate) return true;
        if (!REC_LOCK(5)) return false;
    } else {
        if (!ADD_REC(5)) return false;
        FIELDPUT("WALUTA", code3(code));
        FIELDPUT("DATA", date);
    }
    FIELDPUT("KURS", rate);
    // DATA_KURSU is written only when the table has that field.
    if (FIELDPOS("DATA_KURSU") > 0) FIELDPUT("DATA_KURSU", date);
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

void PRZELICZ_NA_WAL(std::string_view code, Decimal rate) {
    // `into` means the target is a foreign currency. `in_currency` means the prices were already
    // converted, shown by the "X" flag.
    const bool into = !home_code(code);
    const bool in_currency = M_WALUTA_X == "X";
    // Prices already in a currency and a foreign target: only the code is relabelled and the
    // prices are left as they are.
    if (into && in_currency) {
        M_WALUTA = code3(code);
        return;
    }
    // When `into` equals `in_currency` here, both are false, so the prices are already in the home
    // currency and there is nothing to convert back.
    if (rate <= Decimal(0) || into == in_currency) return;
    for (DdLine l : totals::dd_lines()) {
        const Decimal vat = vat_rate(l.code);
        // At rate 4.30, a price of 43.00 becomes 10.00 going into the currency, and 10.00 becomes
        // 43.00 coming back.
        l.price = into ? NEWROUND(l.price / rate, 2) : NEWROUND(l.price * rate, 2);
        // For "B" the price is gross and VAT is taken out of it: 123.00 at 23% gives 123 × 23 /
        // 123 = 23.00. Otherwise the price is net: 100.00 gives VAT 23.00 and gross 123.00.
        if (l.nb == "B") {
            l.gross = l.value = NEWROUND(l.quantity * l.price, 2);
            l.vat = (l.gross * vat / (vat + Decimal(100))).round(2);
        } else {
            l.value = (l.quantity * l.price).round(2);
            l.vat = (l.value * vat / Decimal(100)).round(2);
            l.gross = l.value + l.vat;
        }
        totals::write_dd_line(l);
    }
    // The code and flag are set after the lines are rewritten, so a second call does not convert
    // the prices again.
    M_WALUTA = into ? code3(code) : std::string(3, ' ');
    M_WALUTA_X = into ? "X" : " ";
    JAKA_WARTOSC();
}

bool currency_for_new_document() {
    // The dialog opens only in mode 0, with no currency set, and for a kind marked AskCurrency.
    if (KLUCZ != 0 || !home_code(M_WAL) || !has(totals::document_kind(), Keyword::AskCurrency)) return true;
    return FUN_ALT_E(false);
}

void show_currency() {
    // The area is cleared first, so the previous code disappears when the document returns to the
    // home currency.
    SCROLL(6, 41, 6, 79);
    if (home_code(M_WAL)) return;
    DISPOUTAT(6, 41, code3(M_WAL) + ",", "G+/N");
    DISPOUTAT(6, 45, "Kurs: " + M_KURS.str(12, 6), "G+/N");
}

bool FUN_ALT_E(bool by_key) {
    // The flag is brought into line with M_WAL, so `was_in_currency` below reflects the state
    // before the dialog.
    if (home_code(M_WAL)) {
        M_WAL = std::string(3, ' ');
        M_KURS = Decimal();
        M_WALUTA_X = " ";
    } else {
        M_WALUTA_X = "X";
    }
    if (KLUCZ == 1) return true;
    const Kind k = totals::document_kind();
    const std::string old_code = M_WAL;
    const Decimal old_rate = M_KURS;
    // Kinds marked EuroPreset propose EUR when there is no currency yet.
    std::string code = home_code(M_WAL) && has(k, Keyword::EuroPreset) ? "EUR" : M_WAL;
    Decimal rate = M_KURS;

    const platform::console::ScreenImage under = SAVESCREEN(10, 28, 14, 60);
    DISPBOX(10, 28, 14, 60, 2, "W+/B");
    DISPOUTAT(11, 30, "Jaka waluta :", "W+/B");
    __GET(11, 44, "code", [&] { return Value(code); }, [&](const Value& v) { code = std::get<std::string>(v); }, "!!!",
          [&] {
              // Accepting the code looks up that day's stored rate by M_DATA.
              if (SELECT("wal") != 0 && !home_code(code)) rate = WAL_SEEK(code, M_DATA);
              return true;
          },
          {}, "W+/B");
    READMODAL();
    bool left = LASTKEY() == K_ESC;
    if (!left && !home_code(code)) {
        // The rate is asked for when the operator opened the dialog or no stored rate was found.
        // Otherwise the stored rate is shown for half a second.
        if (by_key || rate <= Decimal(0)) {
            DISPOUTAT(12, 30, "Jaki kurs   :", "W+/B");
            __GET(12, 44, "rate", [&] { return Value(rate); }, [&](const Value& v) { rate = std::get<Decimal>(v); },
                  "99999.999999",
                  [&] {
                      // A negative rate becomes 0, and kinds marked AskCurrency refuse 0. An
                      // accepted rate is stored for the day.
                      if (rate < Decimal(0)) rate = Decimal();
                      if (rate.is_zero() && has(k, Keyword::AskCurrency)) {
                          _OKNO_("Kurs musisz wpisac !", 2.0);
                          return false;
                      }
                      ADD_WAL(code, M_DATA, rate);
                      return true;
                  },
                  {}, "W+/B");
            READMODAL();
            left = LASTKEY() == K_ESC;
        } else {
            DISPOUTAT(12, 30, "     Kurs   :", "W+/B");
            DISPOUTAT(12, 44, rate.str(12, 6), "W+/B");
            INKEY(0.5);
        }
    }
    RESTSCREEN(10, 28, 14, 60, under);
    if (left) {
        M_WAL = old_code;
        M_KURS = old_rate;
        M_WALUTA_X = home_code(old_code) ? " " : "X";
        return false;
    }
    if (home_code(code)) {
        code = std::string(3, ' ');
        rate = Decimal();
    }
    // With J_WAL_AUTO "N", or for an operator holding right 1, the questions are asked. Otherwise
    // the answer is yes only when J_WAL_AUTO is "T".
    const bool ask = J_WAL_AUTO == "N" || PRAWA(1);
    auto answer = [&](std::string_view question) { return ask ? OKNO(question, "N") : J_WAL_AUTO == "T"; };
    const bool was_in_currency = M_WALUTA_X == "X";
    const bool changed = code3(code) != code3(old_code) || rate != old_rate;
    if (was_in_currency && home_code(code)) {
        if (answer("Przeliczyc na zlote ?")) PRZELICZ_NA_WAL("", old_rate);
    } else if (!was_in_currency && !home_code(code) && rate > Decimal(0)) {
        if (answer("Przeliczyc na " + trim(code) + " po " + rate.str(12, 6) + " ?")) {
            M_WALUTA_X = " ";
            PRZELICZ_NA_WAL(code, rate);
        }
    } else if (was_in_currency && changed) {
        if (answer("Przeliczyc ponownie ?")) {
            PRZELICZ_NA_WAL("", old_rate);
            PRZELICZ_NA_WAL(code, rate);
        } else {
            _OKNO_("Sprawdz sobie ceny!", 2.0);
        }
    }
    M_WAL = code3(code);
    M_KURS = home_code(code) ? Decimal() : rate;
    // A sale to a recipient beginning "MN " with no rate gets a rate of 1.
    if (k.sale() && M_ODBIORCA.starts_with("MN ") && M_KURS.is_zero()) M_KURS = Decimal(1);
    M_WALUTA = M_WAL;
    M_WALUTA_X = home_code(M_WAL) ? " " : "X";
    show_currency();
    JAKA_WARTOSC();
    return true;
}

}  // namespace sklad
