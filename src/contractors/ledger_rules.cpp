// The ledger's rules over values: counters, the balanced predicate, what F10 and F3 offer, the
// compensation entries, the payment entry and its texts.
#include <cstdio>

#include "contractors/ledger.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "ui/rounding.h"

namespace sklad {

namespace {

using platform::text::trim;
using platform::text::trim_right;

// An amount counts only when it is nonzero after rounding to two places, so 0.004 is treated as no
// amount at all.
bool has(Decimal amount) {
    return !amount.round(2).is_zero();
}
bool blank(std::string_view s) {
    return trim(s).empty();
}
// "From a warehouse": entries not made by a stock document carry the warehouse "0".
bool from_warehouse(const Entry& e) {
    return !blank(e.MAG) && trim(e.MAG) != "0";
}

}  // namespace

// The amount times the rate is rounded to two places, for example 10.005 at rate 4 gives 40.02; a
// rate of zero or below means the amount is already in home value, and it is returned unrounded.
Decimal home_value(Decimal amount, Decimal kurs) {
    return kurs > Decimal(0) ? NEWROUND(amount * kurs, 2) : amount;
}

bool same_amount(Decimal a, Decimal b) {
    return a.round(2) == b.round(2);
}

// A sign of +1 marks an entry and -1 unmarks it. The two sides are counted separately, so an entry
// with both OBWN and OBMA adds one to LW and one to LM. LWN and LMA sum home values, while the USD
// fields sum the raw amounts.
void count_mark(Marks& m, const Entry& e, int sign) {
    const Decimal s(sign);
    if (has(e.OBWN)) {
        m.LW += sign;
        m.LWN += s * home_value(e.OBWN, e.KURS);
        m.LWNUSD += s * e.OBWN;
    }
    if (has(e.OBMA)) {
        m.LM += sign;
        m.LMA += s * home_value(e.OBMA, e.KURS);
        m.LMAUSD += s * e.OBMA;
    }
}

// Equal sums on either scale count as balanced. For example, debits of 100 at rate 4.00 and 100 at
// rate 4.10 against a credit of 200 give different home sums but equal raw sums, so the marks
// balance.
bool balanced(const Marks& m) {
    return same_amount(m.LWN, m.LMA) || same_amount(m.LWNUSD, m.LMAUSD);
}

SettleOutcome settle_outcome(const Marks& m, bool kompensa_not) {
    // An entry carrying both a debit and a credit counts twice: it may be paired on its own.
    const int n = m.LW + m.LM;
    if (n <= 0) return SettleOutcome::NothingMarked;
    if (n == 1) return SettleOutcome::MarkMore;
    if (balanced(m)) return SettleOutcome::Pair;
    return kompensa_not ? SettleOutcome::NoticeOnly : SettleOutcome::Compensate;
}

CompensationPlan compensation_plan(const Marks& m, const std::vector<Entry>& marked) {
    CompensationPlan p;
    // The W side is chosen when the home debit is at least the home credit (a tie goes to W) or
    // the raw debit is larger. k is always the raw difference. The currency fields come from the
    // last marked entry with an amount on the chosen side, and keep their defaults when there is
    // none.
    p.side = (m.LWN - m.LMA >= Decimal(0) || m.LWNUSD - m.LMAUSD > Decimal(0)) ? 'W' : 'M';
    p.k = (m.LWNUSD - m.LMAUSD).abs();
    for (const Entry& e : marked) {
        if (!has(p.side == 'W' ? e.OBWN : e.OBMA)) continue;
        p.waluta_x = e.WALUTA_X;
        p.waluta = e.WALUTA;
        p.kurs = e.KURS;
    }
    return p;
}

// Both entries share every field but one amount. With side W and k 50, the lighter entry gets OBMA
// 50 and ZAP "X", and the heavier entry gets OBWN 50. The reference is cut to 17 characters to fit
// TRESC.
std::pair<Entry, Entry> compensation_entries(const CompensationPlan& plan, std::string_view reference,
                                             std::string_view kto, std::string_view odb, Date today) {
    Entry e;
    e.RD = "KO ";
    e.NRD = std::string(8, ' ');
    e.MAG = "0";
    e.TRESC = std::string(reference.substr(0, 17));
    e.KTO = std::string(kto);
    e.ODB = std::string(odb);
    e.DATA = e.TERMIN = today;
    e.SPZ = "P";
    e.WALUTA_X = plan.waluta_x;
    e.WALUTA = plan.waluta;
    e.KURS = plan.kurs;
    Entry lighter = e, heavier = e;
    (plan.side == 'W' ? lighter.OBMA : lighter.OBWN) = plan.k;
    (plan.side == 'W' ? heavier.OBWN : heavier.OBMA) = plan.k;
    lighter.ZAP = "X";
    return {lighter, heavier};
}

// Each matching entry overwrites ref, so the last matching marked entry decides. An F document
// without a dash, from a warehouse and with a debit, gives "RD-NRD". When no entry matches, the
// reference is "KO " plus the date.
std::string compensation_reference(const std::vector<Entry>& marked, Date today) {
    std::string ref;
    for (const Entry& e : marked) {
        const std::string rd = trim_right(e.RD);
        if (rd.starts_with('F') && rd.find('-') == std::string::npos && from_warehouse(e) && has(e.OBWN))
            ref = rd + "-" + trim(e.NRD);
        else if (rd.starts_with('P') && from_warehouse(e) && !blank(e.TRESC))
            ref = e.TRESC;
        else if (rd == "KO" && !blank(e.TRESC))
            ref = e.TRESC;
    }
    return ref.empty() ? "KO " + today.dmy() : ref;
}

// There are no offers when nothing is marked or the home sums are equal. Every offered text is
// padded to 19 characters.
std::vector<std::string> payment_offers(const Marks& m) {
    if (m.LW + m.LM == 0 || same_amount(m.LWN, m.LMA)) return {};
    if (m.LWN < m.LMA) return {"POLECENIE PRZELEWU ", "DOWOD KW           ", "NOTA OBCIAZENIOWA  "};
    return {"DOWOD KP           ", "NOTA UZNANIOWA     ", std::string("WEZWANIE DO ZAPŁATY"_852),
            "PRZYPOMNIENIE      "};
}

// Each entry gives one part: RD-NRD for a debit, "RR-<NRD> z <date>" for an RR entry, and
// otherwise its trimmed TRESC. Empty parts are skipped, and the rest are joined with commas and no
// spaces.
std::string payment_purpose(const std::vector<Entry>& marked) {
    std::string text;
    for (const Entry& e : marked) {
        std::string part;
        if (has(e.OBWN))
            part = trim(e.RD) + "-" + trim(e.NRD);
        else if (trim(e.RD) == "RR")
            part = "RR-" + trim(e.NRD) + " z " + e.DATA.dmy();
        else
            part = trim(e.TRESC);
        if (part.empty()) continue;
        if (!text.empty()) text += ",";
        text += part;
    }
    return text;
}

// "R" for NOU or any code starting with KP, and "P" for everything else.
std::string payment_group_letter(std::string_view rd) {
    const std::string k = trim(rd);
    return k == "NOU" || k.starts_with("KP") ? "R" : "P";
}

std::string payment_spz(std::string_view rd) {
    const std::string k = trim(rd);
    if (k == "KP" || k == "KW" || k == "BDW") return "G";
    if (k == "PP") return "P";
    return " ";
}

// The amounts are taken from the currency sums or the home sums. For example, wn 300 and ma 120
// give OBMA 180 and OBWN 0; equal sums leave both amounts at zero.
Entry payment_entry(const Marks& m, std::string_view rd, std::string_view nrd, Date date,
                    std::string_view purpose, std::string_view kto, std::string_view odb, bool currency) {
    Entry e;
    e.R_P = payment_group_letter(rd);
    e.RD = std::string(rd);
    e.NRD = std::string(nrd);
    e.DATA = date;
    e.MAG = "0";
    e.TRESC = std::string(purpose.substr(0, 17));
    e.KTO = std::string(kto);
    e.ODB = std::string(odb);
    e.SPZ = payment_spz(rd);
    const Decimal wn = currency ? m.LWNUSD : m.LWN, ma = currency ? m.LMAUSD : m.LMA;
    // The payment goes on the side that balances the marked entries.
    e.OBWN = ma - wn > Decimal(0) ? ma - wn : Decimal(0);
    e.OBMA = wn - ma > Decimal(0) ? wn - ma : Decimal(0);
    return e;
}

// Fields that sscanf cannot read stay 0, so unreadable text yields "00:00:01". "23:59:59" wraps to
// "00:00:00" on the next day.
std::pair<Date, std::string> next_second(Date date, std::string_view hhmmss) {
    int h = 0, m = 0, s = 0;
    std::sscanf(std::string(hhmmss).c_str(), "%d:%d:%d", &h, &m, &s);
    int t = h * 3600 + m * 60 + s + 1;
    if (t >= 24 * 3600) {
        t = 0;
        date = date + 1;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
    return {date, text};
}

}  // namespace sklad
