// The cash-document counters of the firm record (KP, KW, notes): a number is drawn and written
// back in one locked step on the record as it is now, never from a value read earlier, so two
// copies paying at once never take the same number. Receipts and notes are then checked against
// the headers: a number already used moves up, and numbers freed at the end of the series are
// issued again, so the series stays without gaps.
#include "contractors/ledger.h"
#include "contractors/ledger_locks.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "platform/text/basic.h"
#include "session/settings.h"

namespace sklad {

namespace {

// The kinds whose headers a number of kind `rd` is checked against: none for payments.
std::vector<std::string> checked_kinds(std::string_view rd) {
    if (rd == "KP " || rd == "KPE") return {std::string(rd)};
    if (rd.starts_with("NO")) return {"NOO", "NOU"};  // the notes share one series
    return {};
}

std::string number_text(long n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 8 ? 8 - s.size() : 0, ' ') + s;
}

// A header of one of the kinds holds number n (dowod selected, order 1).
bool used(const std::vector<std::string>& kinds, long n) {
    for (const std::string& k : kinds)
        if (DBSEEK(Value(k + number_text(n)))) return true;
    return false;
}

long checked_number(const std::vector<std::string>& kinds, long n) {
    if (kinds.empty() || SELECT("dowod") == 0) return n;
    SelectedArea back;
    DBSELECTAREA("dowod");
    KeptPosition kept;
    ORDSETFOCUS(1);
    if (used(kinds, n)) {
        const long start = n;
        while (used(kinds, n) && n < start + 90000000)
            ++n;
        return n;
    }
    if (n == 1 || FILE_X("KP_NRD.TXT")) return n;
    // The lowest number of the kinds: only below it may the series have gone back.
    long lowest = 0;
    for (const std::string& k : kinds) {
        if (!DBSEEK(Value(k)) || EOF()) continue;
        const long first = std::atol(platform::text::trim(field_text("NRD")).c_str());
        if (first > 0 && (lowest == 0 || first < lowest)) lowest = first;
    }
    if (lowest == 0 || lowest >= n) return n;
    long below = n - 1;
    while (below >= 1 && !used(kinds, below))
        --below;
    return below >= 2 ? below + 1 : n;
}

} // namespace

long draw_cash_counter(std::string_view field, std::string_view rd) {
    SelectedArea back;
    if (SELECT("firma") == 0) return 0;
    DBSELECTAREA("firma");
    if (FIELDPOS(field) == 0) return 0;
    DBGOTOP();
    if (EOF() || !REC_LOCK(30)) return 0;  // the lock reads the record afresh
    const long n = checked_number(checked_kinds(rd), static_cast<long>(field_number(field).to_int()) + 1);
    DBSELECTAREA("firma");
    FIELDPUT(field, Decimal(n));
    DBCOMMIT();
    DBUNLOCK();
    // The session's mirror of the counter follows the record.
    if (field == "KP") JF_KP = static_cast<int>(n);
    if (field == "KW") JF_KW = static_cast<int>(n);
    if (field == "NO") JF_NO = static_cast<int>(n);
    return n;
}

}  // namespace sklad
