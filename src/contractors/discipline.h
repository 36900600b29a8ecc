#pragma once
// Payment discipline of a customer, which document entry checks on a sale: the debt indicator of
// the header, the late payer and the sales block (on the header), the merchant credit limit (on
// the lines). Each check is a routine with a plain result, computed from the tables alone
// (customers `zo`, settlement entries `fa_N`) and the operator's rights; a second routine shows
// it on the screen as the header and the lines do, asks the supervisor's password where the check
// allows that, and answers whether the document may go on. The customer is named by its code;
// the routines leave every table's order and record as they found them.

#include <string_view>

#include "platform/value/decimal.h"
#include "platform/value/value.h"

namespace sklad {

// ---- 1. the debt indicator: the customer's period debit less credit (OBWN - OBMA)
struct DebtIndicator {
    platform::Decimal amount;  // the absolute value
    char mark = ' ';           // 'D': the customer owes; 'W': the firm owes; ' ': even
};
DebtIndicator debt_indicator(std::string_view code);
// At (row, col): the amount (picture "9999999.99") and the mark; owed to the firm in red with a
// blinking "D". Nothing when even.
void show_debt_indicator(int row, int col, std::string_view code);

// ---- 2. the late payer
// Whether the customer pays late: an open settlement entry of the customer, or of any customer
// with the same tax number, with a debit, a due date, a payment method other than K, G, B and H,
// and the due date plus the grace days (the customer's KARENCJA, else J_KARENCJA) before the
// document date or before today.
bool late_payer(std::string_view code, platform::Date document_date);

struct LatePayer {
    bool checked = false;  // J_BLOKOWAC is "T" or the operator lacks right 15, the grace days are
                           // above 0, and the customer's period debit exceeds its credit
    bool late = false;     // checked, and late_payer()
    bool allowed = true;   // the document goes on without the supervisor: not late, right 1 or 15,
                           // or payment "G"
};
LatePayer check_late_payer(std::string_view code, std::string_view payment, platform::Date document_date);
// The banner "--Klient <code> nie placi w terminie--" on row 0, two beeps, two seconds and
// "Klient nie placi w terminie(1)"; then the supervisor's password unless allowed (one given
// in this document counts). True when the document may go on.
bool confirm_late_payer(std::string_view code, std::string_view payment, platform::Date document_date);

// ---- 3. the sales block: a customer whose payment method is "*" or ":"
struct SalesBlock {
    bool blocked = false;      // the document is not paid "G" or "C" and the customer is blocked
    bool overridable = false;  // "*" and the operator has right 1
};
SalesBlock check_sales_block(std::string_view code, std::string_view payment);
// The banner and "Blokada dla klienta !!!"; true when not blocked, or overridden ("puszczam bo
// masz pelne prawa").
bool confirm_sales_block(std::string_view code, std::string_view payment);

// ---- 4. the merchant credit limit (KREDYT; 0: none)
struct CreditLimit {
    bool checked = false;  // limit above 0, payment not "B", "G" or "N", and J_BLOKOWAC is "T"
                           // or the operator lacks right 15
    platform::Decimal excess;     // balance + document value - limit; above 0: exceeded
    platform::Decimal available;  // limit - balance ("Masz do dyspozycji")
    bool allowed = true;          // not exceeded, or right 1 or 15, or payment "G"
};
// `value`: the document's value with the line being entered.
CreditLimit check_credit_limit(std::string_view code, const platform::Decimal& value, std::string_view payment);
// Exceeded: the banner with what is available, two beeps, "Przekroczony kredyt kupiecki", then
// the supervisor's password unless allowed ("Wyjątkowo nie blokuję"). Otherwise "Dostępny
// kredyt: " and the amount for 5 seconds. True when the line may go on.
bool confirm_credit_limit(std::string_view code, const platform::Decimal& value, std::string_view payment);

}  // namespace sklad
