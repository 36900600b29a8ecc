#pragma once
// The decisions of the document header's fields, as plain results: the default date, the date,
// the payment method and term, the due date. Each takes what it decides on and answers what the
// field becomes, whether it is accepted and what the operator is told, in order; the field
// validators of the header form show the messages and put the values into the M_ variables.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/kinds.h"
#include "platform/value/value.h"

namespace sklad {

// One message window: its text, how long it stays (0: until a key) and whether a beep precedes it.
struct Said {
    std::string text;
    double seconds = 0;
    bool beep = false;
};

// The open accounting month: its first and last day.
struct Period {
    platform::Date first, last;
    bool holds(platform::Date d) const { return !d.empty() && first <= d && d <= last; }
};

// The date of a new header: today inside the period, else the period's last day when today is
// after it, else its first day.
platform::Date default_date(platform::Date today, const Period& period);

struct DateFacts {
    platform::Date typed, today;
    Period period;
    std::string month_name;  // of the period, as the message names it
    bool new_document = true;
    bool right1 = false, right14 = false;
    bool sale = false;  // a sale kind being entered or corrected
    // The document of the same kind numbered one lower, when there is one: its date and its kind
    // and number as the message names them.
    std::optional<platform::Date> previous_date;
    std::string previous;
};
struct DateResult {
    bool accepted = false;
    platform::Date date;  // the date the field holds afterwards
    std::vector<Said> said;
};
DateResult check_date(const DateFacts& f);

struct PaymentFacts {
    char method = ' ';
    int term = 0;
    const Kind& kind;
    bool new_document = true;
    char customer_method = ' ';  // the customer's own method, blank when none
    bool wz_spz_marker = false;  // WZ_SPZ.TXT: goods-issue notes keep the method typed
    int j_tez = 14;
};
struct PaymentResult {
    bool accepted = false;
    char method = ' ';
    int term = 0;
    std::vector<Said> said;
};
PaymentResult check_payment(const PaymentFacts& f);

// The due date typed on row 1: refused before the date on purchases paid P or T, and when the
// term it gives lies outside 0 to 999; otherwise the term.
struct DueResult {
    bool accepted = false;
    int term = 0;
};
DueResult check_due_date(platform::Date date, platform::Date due, bool purchase, char method);

// The term field: 0 for G, B and N, and instead of a negative term.
int term_for(char method, int term);

// Method and term of a new header from the settings: J_TEZ for P, T, F, K, C, H, 0 for G, B, N,
// T with 15 days for anything else; purchases P with J_TEZ.
std::pair<char, int> default_payment(char j_spz, int j_tez, bool purchase);

// The method and term the kind proposes while the entry has no lines: sales and purchases J_SPZ
// (FE transfer unless SPZZMIEN.TXT), stock-only at purchase prices and WZ B 0, other stock-only
// and combined T 1, moves B 0. Nothing for other kinds.
std::optional<std::pair<char, int>> kind_payment(const Kind& k, char j_spz, int j_tez, bool spzzmien);

struct CustomerFacts {
    const Kind& kind;
    char method = ' ';
    int term = 0;
    char customer_method = ' ';
    int customer_term = 0;
    bool limit_marker = false;  // LIMIT.TXT: only tell
    bool restricted = false;    // restricted profile 1
    bool spzzmien = false;      // SPZZMIEN.TXT
};
// What a sale's header takes from the customer chosen: the customer's method and term, told or
// only shown by the rules of the markers; orders and goods-issue notes paid B 0 are left alone.
PaymentResult customer_payment(const CustomerFacts& f);

}  // namespace sklad
