/*
 * Connects the header's date, payment, due-date, term and warehouse fields to the decisions in
 * header_rules. Each validator gathers facts from the M_ variables, the session settings and the
 * database. It passes them to a check_ function, shows the returned messages through say, and
 * writes the decided values back even when the field is refused. Term and due date follow each
 * other: SPR_SPZ and SPR_TEZ set M_TERMIN to M_DATA plus M_TEZ, while SPR_TERMIN turns a typed due
 * date back into M_TEZ.
 */
#include "documents/header_fields.h"

#include "contractors/classes.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "data/engine.h"
#include "documents/header_form.h"
#include "documents/numbering.h"
#include "documents/table_scope.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"

namespace sklad {

using platform::Date;
using platform::text::trim;

namespace {

// An empty string reads as a blank, so callers can always compare the result with ' '.
char letter(const std::string& s) { return s.empty() ? ' ' : s[0]; }

// The date of the document of the kind numbered one lower than the header's, when there is one.
std::optional<Date> previous_date(const std::string& rd, const std::string& nrd) {
    // Number 1 or below has no predecessor; for a header numbered 42, the seek key is the kind
    // code followed by nrd8(41).
    const long long n = nrd_value(nrd);
    if (n <= 1 || SELECT("dowod") == 0) return std::nullopt;
    TableScope dowod("dowod", 1);
    if (!DBSEEK(Value(kind_code(rd) + nrd8(n - 1)))) return std::nullopt;
    const Value v = FIELDGET("DATA");
    // A DATA field that holds no Date, or an empty one, counts as no previous date.
    const Date* d = std::get_if<Date>(&v);
    return d && !d->empty() ? std::optional<Date>(*d) : std::nullopt;
}

// The payment method of the header's customer, blank when it has none (or is not found).
char customer_method(const Kind& k) {
    // Without a customer code there is nothing to look up.
    if (trim(M_ODB).empty()) return ' ';
    const ContractorClass& c = class_of_kto(k.kto);
    SelectedArea back;
    // A class table that cannot be selected, or that has no SPZ field, gives no method.
    if (!select_class_table(c) || FIELDPOS("SPZ") == 0) return ' ';
    KeptPosition kept;
    return seek_code(M_ODB) ? letter(field_text("SPZ")) : ' ';
}

}  // namespace

Period open_period() {
    // A bound that does not parse becomes an empty Date rather than failing.
    const std::optional<Date> first = Date::from_dmy(P_MIES(HH)), last = Date::from_dmy(K_MIES_FK(HH));
    return {first.value_or(Date()), last.value_or(Date())};
}

void say(const std::vector<Said>& said) {
    for (const Said& s : said) {
        if (s.beep) TONE(800, 1);
        // A positive number of seconds gives a timed message; otherwise the message window stays
        // until dismissed.
        if (s.seconds > 0) _OKNO_(s.text, s.seconds);
        else _OKNO_(s.text);
    }
}

bool SPR_DATA() {
    const std::optional<Kind> k = find_kind(M_RD);
    DateFacts f;
    f.typed = M_DATA;
    f.today = DATE();
    f.period = open_period();
    // The month name is built only when HH is long enough to slice; otherwise it is empty.
    f.month_name = HH.size() >= 5 ? trim(MIESIAC(HH.substr(3, 2), HH.substr(0, 2))) : "";
    f.new_document = KLUCZ == 0;
    f.right1 = PRAWA(1);
    f.right14 = PRAWA(14);
    // The previous-sale date conflict is never checked in mode 1.
    f.sale = k && k->sale() && KLUCZ != 1;
    if (f.sale) {
        f.previous_date = previous_date(M_RD, M_NRD);
        f.previous = kind_code(M_RD) + nrd8(nrd_value(M_NRD) - 1);
    }
    const DateResult r = check_date(f);
    say(r.said);
    // M_DATA takes the decided date even on refusal, so a blank or out-of-period date is replaced
    // by the proposed one.
    M_DATA = r.date;
    if (r.accepted && M_DATA_FA.empty()) M_DATA_FA = M_DATA;
    return r.accepted;
}

bool SPR_SPZ() {
    const std::optional<Kind> k = find_kind(M_RD);
    if (!k) return false;
    const PaymentResult r = check_payment(
        {letter(M_SPZ), M_TEZ, *k, KLUCZ == 0, customer_method(*k), FILE_X("WZ_SPZ.TXT"), J_TEZ});
    say(r.said);
    M_SPZ = std::string(1, r.method);
    M_TEZ = r.term;
    // The due date is recomputed whether or not the payment was accepted.
    M_TERMIN = M_DATA + M_TEZ;
    return r.accepted;
}

bool SPR_TERMIN() {
    const std::optional<Kind> k = find_kind(M_RD);
    const DueResult r = check_due_date(M_DATA, M_TERMIN, k && k->purchase(), letter(M_SPZ));
    // A refused due date leaves M_TEZ alone; M_TERMIN keeps what was typed.
    if (r.accepted) M_TEZ = r.term;
    return r.accepted;
}

bool SPR_TEZ() {
    M_TEZ = term_for(letter(M_SPZ), M_TEZ);
    M_TERMIN = M_DATA + M_TEZ;
    const std::optional<Kind> k = find_kind(M_RD);
    if (k && (k->purchase() || forced_payment(k->opis))) DISPOUTAT(1, 46, M_TERMIN.dmy());  // where it is shown
    // A new header with no warehouse takes the first letter of the kind's proposed one.
    if (k && KLUCZ == 0 && trim(M_MAG).empty()) M_MAG = k->proposed_warehouse().substr(0, 1);
    return true;
}

bool SPR_MAG() {
    const char mag = letter(M_MAG);
    const std::string mine = trim(M_NR_MAG);
    // For example, with M_NR_MAG "13", warehouse '2' is refused, while any warehouse passes when
    // the list is empty.
    if (!mine.empty() && mag != ' ' && mine.find(mag) == std::string::npos) {
        _OKNO_("To nie jest twoj magazyn!");
        return false;
    }
    if (mag == ' ' || mag == '0') {
        _OKNO_("MUSISZ WPISAC NR MAGAZYNU");
        return false;
    }
    if (take_card_acquirer()) READKILL(true);  // nothing more to ask of a card receipt
    return true;
}

}  // namespace sklad
