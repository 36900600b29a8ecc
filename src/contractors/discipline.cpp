/*
 * Carries out the payment-discipline checks of a sale to a customer: debt, overdue payments, the
 * SPZ sales block and the credit limit. Each check has a check_ function that only computes and a
 * confirm_ function that shows a banner, beeps, may ask consent and restores row 0. Every check
 * reads the customer through customer(), which restores the caller's area and record. Overdue
 * payment is judged over every customer sharing the tax number, against the FA_N table.
 */
#include "contractors/discipline.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "contractors/classes.h"
#include "contractors/lookup.h"
#include "data/engine.h"
#include "operators/operators.h"
#include "operators/rights.h"
#include "platform/console/picture.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

// What the checks read of a customer.
struct Customer {
    std::string code, nip;
    Decimal bown, boma, obnawn, obnama, obwn, obma, limit;
    std::string spz;
    int grace = 0;  // KARENCJA
    // Same formula as contractor_balance: positive means the customer owes.
    Decimal balance() const { return bown + obnawn + obwn - (boma + obnama + obma); }
};

// Codes are keyed as eight characters: "AB" becomes "AB" plus six spaces; longer codes are cut.
std::string code8(std::string_view code) {
    std::string c(code.substr(0, 8));
    c.resize(8, ' ');
    return c;
}

// A missing field reads as zero or empty: a table without KREDYT gives a zero limit, and the
// credit check is skipped.
Decimal number(const char* f) { return FIELDPOS(f) > 0 ? field_number(f) : Decimal(); }
std::string text(const char* f) { return FIELDPOS(f) > 0 ? field_text(f) : std::string(); }

// The customer `code` as the table holds it now; nullopt when there is none.
std::optional<Customer> customer(std::string_view code) {
    const ContractorClass& c = class_of_kto('O');
    SelectedArea back;
    // No open customers table or no such code gives nullopt, which every check treats as nothing
    // to report.
    if (!select_class_table(c)) return std::nullopt;
    KeptPosition kept;
    if (!seek_code(code8(code))) return std::nullopt;
    Customer k;
    k.code = field_text("ODB");
    k.nip = text("REGON");
    k.bown = number("BOWN");
    k.boma = number("BOMA");
    k.obnawn = number("OBNAWN");
    k.obnama = number("OBNAMA");
    k.obwn = number("OBWN");
    k.obma = number("OBMA");
    k.limit = number("KREDYT");
    k.spz = text("SPZ");
    // KARENCJA is truncated to an int; 0 or less makes grace_days use J_KARENCJA.
    k.grace = static_cast<int>(number("KARENCJA").to_int());
    return k;
}

// When the default is also 0 or less, check_late_payer skips the check.
int grace_days(const Customer& k) { return k.grace > 0 ? k.grace : J_KARENCJA; }

// The customer's code and the codes of every other customer with the same tax number.
std::vector<std::string> same_payer(const Customer& k) {
    std::vector<std::string> codes{k.code};
    if (platform::text::trim(k.nip).empty()) return codes;  // no number links no one
    SelectedArea back;
    select_class_table(class_of_kto('O'));
    KeptPosition kept;
    // With a tax-number order the matches are sought; otherwise the whole table is scanned. The
    // customer's own code is never added twice.
    if (has_nip_order()) {
        ORDSETFOCUS(2);
        for (bool found = DBSEEK(k.nip); found && !EOF() && field_text("REGON") == k.nip; DBSKIP(1))
            if (field_text("ODB") != k.code) codes.push_back(field_text("ODB"));
    } else {
        ORDSETFOCUS(0);
        for (DBGOTOP(); !EOF(); DBSKIP(1))
            if (field_text("REGON") == k.nip && field_text("ODB") != k.code) codes.push_back(field_text("ODB"));
    }
    return codes;
}

// Whether an open entry of customer `code` is overdue: a debit, a due date, a method other than
// K, G, B, H, and the due date plus `grace` before `limit`.
bool overdue_entry(const std::string& code, int grace, Date limit) {
    // Without an open FA_N table nothing counts as overdue.
    const int area = SELECT("FA_N");
    if (area == 0) return false;
    SelectedArea back;
    DBSELECTAREA(area);
    KeptPosition kept;
    // Entries are keyed by the class letter O plus the code.
    const std::string key = "O" + code;
    auto overdue = [&] {
        const std::string spz = field_text("SPZ");
        const Date due = FD("TERMIN");
        // Due 01.03 with 14 grace days is 15.03: overdue against a limit of 20.03, not against
        // 10.03.
        return field_number("OBWN") > Decimal(0) && !due.empty() &&
               (spz.empty() || std::string_view("KGBH").find(spz[0]) == std::string_view::npos) && due + grace < limit;
    };
    // Order 2 is used only when its key begins KTO+ODB; otherwise every record is scanned.
    if (platform::console::to_upper(INDEXKEY(2)).starts_with("KTO+ODB")) {
        ORDSETFOCUS(2);
        for (bool found = DBSEEK(key); found && !EOF() && field_text("KTO") + field_text("ODB") == key; DBSKIP(1))
            if (overdue()) return true;
        return false;
    }
    ORDSETFOCUS(0);
    for (DBGOTOP(); !EOF(); DBSKIP(1))
        if (field_text("KTO") + field_text("ODB") == key && overdue()) return true;
    return false;
}

// Blocking applies when J_BLOKOWAC is "T" or the operator lacks right 15.
bool blocking_rights() { return J_BLOKOWAC == "T" || !PRAWA(15); }

// Only the first non-blank character counts: "G2" matches "G"; a blank payment matches nothing.
bool is(std::string_view payment, std::string_view letters) {
    const std::string p = platform::text::trim(payment);
    return !p.empty() && letters.find(p[0]) != std::string_view::npos;
}

std::string amount_text(const Decimal& d) {
    return platform::text::trim(platform::console::format_number(d, platform::console::Picture::parse("9999999999.99")));
}

// A banner on row 0 over what the header shows there, given back by the caller's restore.
void banner(std::string_view text) {
    // Cut or padded to 80 columns so it covers the whole of row 0.
    std::string line(text.substr(0, 80));
    line.resize(80, ' ');
    DISPOUTAT(0, 0, line, "W+/R");
}

void two_beeps() {
    TONE(3000, 1);
    TONE(3000, 1);
}

}  // namespace

DebtIndicator debt_indicator(std::string_view code) {
    DebtIndicator d;
    const std::optional<Customer> k = customer(code);
    if (!k) return d;
    // Only turnover counts here, not opening balances: OBWN 500 and OBMA 200 give 300 D; OBWN 100
    // and OBMA 250 give 150 W; equal amounts leave the default.
    const Decimal owed = k->obwn - k->obma;
    if (owed > Decimal(0)) d = {owed, 'D'};
    else if (owed < Decimal(0)) d = {-owed, 'W'};
    return d;
}

void show_debt_indicator(int row, int col, std::string_view code) {
    const DebtIndicator d = debt_indicator(code);
    // A blank mark means no debt or no customer, and nothing is drawn.
    if (d.mark == ' ') return;
    const std::string shown = platform::console::format_number(d.amount, platform::console::Picture::parse("9999999.99"));
    if (d.mark == 'D') {
        DISPOUTAT(row, col, shown, "R+/N");
        // The D follows the amount in its own colour.
        DISPOUTAT(row, col + static_cast<int>(shown.size()), "D", "R*+/N");
    } else {
        DISPOUTAT(row, col, shown + "W");
    }
}

bool late_payer(std::string_view code, Date document_date) {
    const std::optional<Customer> k = customer(code);
    if (!k) return false;
    // The later of the document date and today is the limit, so a back-dated document is judged as
    // of today.
    const Date limit = std::max(document_date, DATE());
    const int grace = grace_days(*k);
    // An overdue entry of any customer with the same tax number makes the buyer late.
    for (const std::string& c : same_payer(*k))
        if (overdue_entry(c, grace, limit)) return true;
    return false;
}

LatePayer check_late_payer(std::string_view code, std::string_view payment, Date document_date) {
    LatePayer r;
    const std::optional<Customer> k = customer(code);
    // Skipped, with checked false, when there is no customer, blocking does not apply, there are
    // no grace days, or debits do not exceed credits.
    if (!k || !blocking_rights() || grace_days(*k) <= 0 || !(k->obwn > k->obma)) return r;
    r.checked = true;
    r.late = late_payer(code, document_date);
    // Rights 1 or 15, or a payment beginning with G, let a late payer through without consent.
    r.allowed = !r.late || PRAWA(1) || PRAWA(15) || is(payment, "G");
    return r;
}

bool confirm_late_payer(std::string_view code, std::string_view payment, Date document_date) {
    const LatePayer r = check_late_payer(code, payment, document_date);
    if (!r.late) return true;
    const ScreenImage row0 = SAVESCREEN(0, 0, 0, 79);
    banner("--Klient " + platform::text::trim(code) + " nie placi w terminie--");
    two_beeps();
    INKEY(2);
    _OKNO_("Klient nie placi w terminie(1)");
    bool go = r.allowed;
    // Without those rights, L_BOSS0 equal to M_BOSS0 lets the sale go; otherwise a supervisor's
    // consent is asked.
    if (!go && L_BOSS0 == M_BOSS0) {
        _OKNO_("Zly platnik ale mozesz sprzedac");
        go = true;
    } else if (!go && supervisor_consent("Zły płatnik - prawo do sprzedazy"_852)) {
        _OKNO_("2. Haslo puszcza");
        go = true;
    }
    RESTSCREEN(0, 0, 0, 79, row0);
    return go;
}

SalesBlock check_sales_block(std::string_view code, std::string_view payment) {
    SalesBlock b;
    // Payments beginning with G or C are never blocked.
    if (is(payment, "GC")) return b;
    const std::optional<Customer> k = customer(code);
    // SPZ beginning with * or : blocks. Only * can be overridden, and only with right 1.
    if (!k || !is(k->spz, "*:")) return b;
    b.blocked = true;
    b.overridable = is(k->spz, "*") && PRAWA(1);
    return b;
}

bool confirm_sales_block(std::string_view code, std::string_view payment) {
    const SalesBlock b = check_sales_block(code, payment);
    if (!b.blocked) return true;
    const ScreenImage row0 = SAVESCREEN(0, 0, 0, 79);
    banner("Blokada sprzedazy spz = * , daj spz=G ");
    two_beeps();
    _OKNO_("Blokada dla klienta !!!");
    if (b.overridable) _OKNO_("puszczam bo masz pelne prawa");
    RESTSCREEN(0, 0, 0, 79, row0);
    // No consent is asked: the answer is whether the block was overridable.
    return b.overridable;
}

CreditLimit check_credit_limit(std::string_view code, const Decimal& value, std::string_view payment) {
    CreditLimit c;
    const std::optional<Customer> k = customer(code);
    // Skipped when there is no limit, the payment begins with B, G or N, or blocking does not
    // apply.
    if (!k || !(k->limit > Decimal(0)) || is(payment, "BGN") || !blocking_rights()) return c;
    c.checked = true;
    // Limit 1000, balance 700, value 400 gives excess 100 and 300 available, so without rights
    // consent is needed. A value of 300 gives excess 0 and passes.
    c.excess = k->balance() + value - k->limit;
    c.available = k->limit - k->balance();
    c.allowed = !(c.excess > Decimal(0)) || PRAWA(1) || PRAWA(15) || is(payment, "G");
    return c;
}

bool confirm_credit_limit(std::string_view code, const Decimal& value, std::string_view payment) {
    const CreditLimit c = check_credit_limit(code, value, payment);
    if (!c.checked) return true;
    // Within the limit, the available credit is shown and the sale goes on.
    if (!(c.excess > Decimal(0))) {
        _OKNO_(std::string("Dostępny kredyt: "_852) + amount_text(c.available), 5);
        return true;
    }
    const ScreenImage row0 = SAVESCREEN(0, 0, 0, 79);
    banner("Przekroczony kredyt kupiecki.              Masz do dyspozycji " + amount_text(c.available) + " zl.");
    two_beeps();
    _OKNO_("Przekroczony kredyt kupiecki");
    bool go = c.allowed;
    // Over the limit without rights, only a supervisor's consent lets the sale go.
    if (!go && supervisor_consent("Przekroczony kredyt kupiecki")) {
        _OKNO_("Wyjątkowo nie blokuję"_852);
        go = true;
    }
    RESTSCREEN(0, 0, 0, 79, row0);
    return go;
}

}  // namespace sklad
