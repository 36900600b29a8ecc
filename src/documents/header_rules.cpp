/*
 * Decides the header's field values from plain fact structs, without screen input. Each result
 * carries the value to store, an accepted flag and the messages to show, in order. check_date
 * proposes a date inside the open period and applies the rules for new documents and for the
 * previous sale. check_payment settles the method letter and term. check_due_date and term_for
 * keep the due date and term consistent. default_payment, kind_payment and customer_payment
 * propose a method and term from the setup, the kind and the customer.
 */
#include "documents/header_rules.h"

#include <string_view>

#include "platform/text/cp852.h"

namespace sklad {

using platform::Date;

namespace {

bool same_month(Date a, Date b) { return a.year() == b.year() && a.month() == b.month(); }

// A blank never matches, even against a list containing a space.
bool one_of(char c, std::string_view letters) { return c != ' ' && letters.find(c) != std::string_view::npos; }

}  // namespace

// With a period of 1 to 31 March, today 5 April gives 31 March and today 20 February gives 1
// March.
Date default_date(Date today, const Period& period) {
    if (period.holds(today)) return today;
    return today > period.last ? period.last : period.first;
}

DateResult check_date(const DateFacts& f) {
    DateResult r;
    r.date = f.typed;
    const Date fallback = default_date(f.today, f.period);
    if (f.typed.empty()) {  // the default, refused once so the operator sees it
        r.date = fallback;
        return r;
    }
    if (!f.period.holds(f.typed)) {
        r.said.push_back({"BIEZACYM MIESIACEM JEST " + f.month_name});
        // A date in today's month but past the period's end means the open period lags the
        // calendar, so a beep asks for it to be closed.
        if (same_month(f.typed, f.today) && f.typed > f.period.last)
            r.said.push_back({"Zamknij okres obrachunkowy", 0, true});
        r.date = fallback;
        return r;
    }
    // A new document dated other than today gets a five-second warning. Within today's month it
    // needs right 14; a date in another month of the open period passes on.
    if (f.new_document && f.typed != f.today) {
        r.said.push_back({"POMYLONO DATE ! Dzisiaj jest " + f.today.dmy(), 5});
        if (same_month(f.typed, f.today) && !f.right14) {
            r.said.push_back({"NIE MASZ PRAWA !!!!"});
            return r;
        }
    }
    // Only sales whose previous number carries a later date conflict. For example, a previous date
    // of 10 March and a typed 8 March conflict.
    if (f.sale && f.previous_date && *f.previous_date > f.typed) {
        r.said.push_back({"1. KONFLIKT DAT z: " + f.previous});
        // A previous date outside the period is let through with a notice. Otherwise the date
        // passes only if it is today or right 1 is held; failing both, it is refused with the
        // typed date kept.
        if (!f.period.holds(*f.previous_date)) {
            r.said.push_back({"2. Puszczam bo uszkodzona baza"});
        } else if (f.typed == f.today || f.right1) {
            r.said.push_back({"2. Popraw date na: " + f.previous_date->dmy()});
            r.said.push_back({"3. Puszczam wyjatkowo"});
        } else {
            return r;
        }
    }
    r.accepted = true;
    return r;
}

PaymentResult check_payment(const PaymentFacts& f) {
    const Kind& k = f.kind;
    const bool wz = k.code_is("WZ");
    const bool trade = k.sale() || k.purchase();
    PaymentResult r;
    r.method = f.method;
    r.term = f.term;
    // What every accepted method ends with: goods-issue notes free of charge
    // unless the marker keeps what was typed, and no blank method.
    auto accept = [&] {
        // A goods-issue note becomes free of charge with term 0 unless the marker is set.
        if (wz && !f.wz_spz_marker) {
            r.method = 'B';
            r.term = 0;
        }
        // A blank method becomes cash for trade kinds and free otherwise.
        if (r.method == ' ') r.method = trade ? 'G' : 'B';
        r.accepted = true;
        return r;
    };
    if (f.new_document) {
        if (k.corrects() && r.method == 'B') {
            r.term = 0;
            return accept();
        }
        const std::optional<char> forced = forced_payment(k.opis);
        const std::optional<int> forced_days = forced_term(k.opis);
        // A method forced by the kind's description sets the term, 90 days for H and 0 otherwise,
        // unless forced days are given. Forced 'H' with 30 days gives H and 30.
        if (forced || forced_days) {
            if (forced) {
                r.method = *forced;
                r.term = *forced == 'H' ? 90 : 0;
            }
            if (forced_days) r.term = *forced_days;
            return accept();
        }
        if (k.sale() && r.method == 'G') {
            r.term = 0;
            return accept();
        }
        // A sale typed with the customer's own method is accepted with its term as typed.
        if (k.sale() && f.customer_method != ' ' && r.method == f.customer_method) return accept();
        // Stock-only and combined kinds get B with term 0, or T with term 1.
        if (k.stock_only() || k.combined()) {
            if (wz || (k.stock_only() && k.at_purchase_prices()) || r.method == 'B') {
                r.method = 'B';
                r.term = 0;
            } else {
                r.method = 'T';
                r.term = 1;
            }
            return accept();
        }
    }
    // A blank method is refused, but a proposal is filled in for the operator to confirm.
    if (r.method == ' ') {
        r.said.push_back({std::string("JAKI JEST SPOSOB ZAPŁATY ?"_852)});
        r.method = trade ? 'T' : 'B';
        r.term = 0;
        return r;
    }
    // An unknown letter is refused, and a goods-issue note is reset to B.
    if (!one_of(r.method, "PGBCTFKHND")) {
        r.said.push_back({"ZALECANE SYMBOLE : P,G,B,C,T,F,K,H,N,D"});
        if (wz) r.method = 'B';
        return r;
    }
    // P, F and T keep a typed term, with 0 replaced by the setup term. H gets 90 days and every
    // other method gets 0.
    if (one_of(r.method, "PFT")) {
        if (r.term == 0) r.term = f.j_tez;
    } else {
        r.term = r.method == 'H' ? 90 : 0;
    }
    return accept();
}

DueResult check_due_date(Date date, Date due, bool purchase, char method) {
    DueResult r;
    if (date.empty() || due.empty()) return r;
    // The term is the difference in days; a date of 1 March and a due date of 31 March give 30.
    r.term = due - date;
    if (purchase && (method == 'P' || method == 'T') && due < date) return r;
    // The range 0 to 999 matches the three-digit term field.
    r.accepted = r.term >= 0 && r.term <= 999;
    return r;
}

int term_for(char method, int term) {
    // G, B and N carry no term, and a negative term is cleared to 0.
    if (one_of(method, "GBN") || term < 0) return 0;
    return term;
}

std::pair<char, int> default_payment(char j_spz, int j_tez, bool purchase) {
    if (purchase) return {'P', j_tez};
    if (one_of(j_spz, "PTFKCH")) return {j_spz, j_tez};
    if (one_of(j_spz, "GBN")) return {j_spz, 0};
    // A setup letter that is blank or unknown gives T with 15 days.
    return {'T', 15};
}

std::optional<std::pair<char, int>> kind_payment(const Kind& k, char j_spz, int j_tez, bool spzzmien) {
    // The checks run in order, so a move kind gets B even if it is also a goods-issue note.
    if (k.moves()) return std::pair<char, int>{'B', 0};
    if (k.code_is("WZ") || (k.stock_only() && k.at_purchase_prices())) return std::pair<char, int>{'B', 0};
    if (k.stock_only() || k.combined()) return std::pair<char, int>{'T', 1};
    if (k.sale() || k.purchase()) {
        // FE kinds are deferred with the setup term unless the marker is set. Other sales and
        // purchases take the setup default as non-purchases.
        if (k.code_is("FE") && !spzzmien) return std::pair<char, int>{'P', j_tez};
        return default_payment(j_spz, j_tez, false);
    }
    return std::nullopt;
}

PaymentResult customer_payment(const CustomerFacts& f) {
    PaymentResult r;
    r.accepted = true;
    r.method = f.method;
    r.term = f.term;
    const Kind& k = f.kind;
    // The result is always accepted. Non-sales and customers without a method keep the header's
    // values.
    if (!k.sale() || f.customer_method == ' ') return r;
    if (k.code_is("ZAM") || (k.code_is("WZ") && f.method == 'B' && f.term == 0)) return r;
    if (f.customer_method == f.method && f.customer_term == f.term) return r;
    const std::string values = std::string(1, f.customer_method) + ", termin " + std::to_string(f.customer_term) + " dni";
    // With the limit marker, the customer's terms are only reported, not applied.
    if (f.limit_marker) {
        r.said.push_back({"Odbiorca ma spz." + values});
        return r;
    }
    // An F customer, a restricted one or the marker imposes the customer's method and term.
    if (f.customer_method == 'F' || f.restricted || f.spzzmien) {
        r.method = f.customer_method;
        r.term = f.customer_term;
        r.said.push_back({"Zmieniam termin zaplaty " + values});
        return r;
    }
    if ((f.method == 'P' || f.method == 'T') && f.term > 0) return r;  // the header already asks for time
    // A customer's letter outside this list gives cash with term 0.
    if (one_of(f.customer_method, "GTHFBPC")) {
        r.method = f.customer_method;
        r.term = f.customer_term;
    } else {  // a blocked or unknown method is no method to invoice with
        r.method = 'G';
        r.term = 0;
    }
    // The suggestion is shown only when the method or term actually changed.
    if (r.method != f.method || r.term != f.term) {
        r.said.push_back({"Zmien termin zaplaty " + std::string(1, r.method) + ", termin " + std::to_string(r.term) + " dni"});
    }
    return r;
}

}  // namespace sklad
