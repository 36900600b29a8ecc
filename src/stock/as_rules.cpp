/*
 * Stock-card rules that need no screen or table: each function takes plain values (dates,
 * decimals, stored strings) and returns a mark, a percentage, a flag, a warning or a rewritten
 * code or name. The helpers in the unnamed namespace serve only proposed_code. They trim trailing
 * blanks, test a remainder for digits, read its leading number and write a number back
 * zero-padded. Nothing is shared between calls, so they may run in any order.
 */
#include "stock/as_rules.h"

#include <algorithm>
#include <cctype>

#include "platform/text/cp852.h"

namespace sklad::stock {

namespace {

// Only trailing blanks go; for an all-blank string find_last_not_of gives npos, npos + 1 wraps to
// 0 and the string is emptied.
std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Holds for an empty view too, so an empty remainder counts as numeric.
bool digits_and_blanks(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
}

// VAL of a remainder: its leading digits, blanks read as the end of the number.
long long digits_value(std::string_view s) {
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

// m written with at least k digits, zeros in front; k 0 writes nothing for 0.
std::string zero_padded(long long m, long long k) {
    if (k <= 0 && m == 0) return "";
    std::string s = std::to_string(m);
    // Never truncates: m 7, k 3 gives "007"; m 123, k 2 gives "123".
    if (static_cast<long long>(s.size()) < k) s.insert(0, static_cast<std::size_t>(k) - s.size(), '0');
    return s;
}

}  // namespace

std::string staleness_mark(Date today, const Decimal& quantity, Date last_sale, Date last_receipt) {
    // No stock means no mark, whatever the dates.
    if (quantity <= Decimal(0)) return " ";
    const bool sold = !last_sale.empty();
    const int d = sold ? today - last_sale : 0;
    const int p = last_receipt.empty() ? 0 : today - last_receipt;
    // A card ever sold is aged by its last sale, otherwise by its last receipt; the limits are
    // strict, so 30 days is still "t" and 31 gives "M".
    auto older = [&](int days) { return sold ? d > days : p > days; };
    if (last_receipt.empty() || older(60)) return std::string("▒"_852);
    if (older(30)) return "M";
    if (older(7)) return "t";
    return " ";
}

Decimal margin_percent(const Decimal& price, const Decimal& average_cost, const Decimal& last_cost) {
    // Example: price 120, average 90, last 100 takes cost 100 and gives 20.
    const Decimal cost = std::max(average_cost, last_cost);
    // A zero or negative cost would divide by zero or invert the sign.
    if (cost <= Decimal(0)) return Decimal(0);
    return ((price - cost) * Decimal(100) / cost).round(0);
}

bool name_is_guarded(std::string_view stored_name) {
    // Only the first byte counts; an empty name is never guarded.
    return !stored_name.empty() && std::string_view("*+-^#@").find(stored_name.front()) != std::string_view::npos;
}

bool quantity_selected(std::string_view selector, const Decimal& quantity) {
    // Only the first character is read, case-insensitively; an empty or unknown selector selects
    // every quantity.
    const char s = selector.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(selector[0])));
    switch (s) {
        case 'T': return quantity > Decimal(0);
        case '0': return quantity.is_zero();
        case '1': return quantity < Decimal(0);
        default: return true;
    }
}

std::string proposed_code(std::string a, const std::string& b_in, bool same_warehouse) {
    std::string b = b_in;
    // Both are cut or padded to 8 so the common prefix is compared position by position.
    a.resize(8, ' ');
    b.resize(8, ' ');
    if (!same_warehouse) a = "/       ";
    std::size_t n = 0;
    while (n < 8 && a[n] == b[n]) ++n;
    const std::string ta = trimmed(a), tb = trimmed(b);
    const std::string prefix = a.substr(0, n);
    const std::string a_rem = a.substr(n), b_rem = b.substr(n);
    std::string result;
    // Numeric branch: same trimmed length and both remainders digits or blanks.
    if (ta.size() == tb.size() && digits_and_blanks(a_rem) && digits_and_blanks(b_rem)) {
        const long long va = digits_value(a_rem), vb = digits_value(b_rem);
        const long long m = (va + vb) / 2;
        const long long k = static_cast<long long>(ta.size()) - static_cast<long long>(n);
        // Example "A1" and "A2": n 1, m 1, k 1; m equals a's digit, so the next line writes 10*3/2
        // = 15 with two digits, giving "A15". For "AB10" and "AB20", m 15 differs and "AB15"
        // results.
        const bool m_differs = m >= 10 || a_rem.empty() || static_cast<char>('0' + m) != a_rem[0];
        result = m_differs ? prefix + zero_padded(m, k) : prefix + zero_padded(10 * (vb + va) / 2, k + 1);
    } else {
        result = prefix;
        for (std::size_t i = n; i < 8; ++i) {
            const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
            // Example "AC" and "AE": byte mean of C and E gives D, blanks stay blank, result "AD";
            // a quote is bumped past and no byte falls below a's.
            unsigned char c = static_cast<unsigned char>((ca + cb) / 2);
            if (c == '\'' || c == '"') ++c;
            if (c < ca) c = ca;
            result += static_cast<char>(c);
        }
    }
    result = trimmed(result);
    // When the mean lands on a itself ("AC" and "AD" give "AC"), a "5" makes "AC5", which sorts
    // after a.
    if (result == ta) result += "5";
    result.resize(8, ' ');
    return result;
}

std::string price_warning(const Decimal& price, const Decimal& average_cost, const Decimal& last_cost) {
    const Decimal cost = std::max(average_cost, last_cost);
    // The odd-difference test wins: cost 10, price 35 differ by 25 > 20; cost 100, price 10 differ
    // by 90, not over 200, so it warns of a loss. A zero price gets no warning.
    if (cost > Decimal(0) && price > Decimal(0) && (price - cost).abs() > cost * Decimal(2)) return "DZIWNA ROZNICA CEN";
    if (price > Decimal(0) && price < cost) return "TO BEDZIE STRATA";
    return "";
}

bool code_matches(std::string_view pattern, std::string_view code) {
    const std::size_t end = pattern.find_last_not_of(' ');
    if (end == std::string_view::npos) return true;
    pattern = pattern.substr(0, end + 1);
    // The pattern is a prefix: a longer code still matches, and a code shorter than the pattern
    // fails unless "*" comes first, e.g. "AB?D*" matches "ABXDZZ".
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (i >= code.size()) return false;
        if (pattern[i] != '?' && pattern[i] != code[i]) return false;
    }
    return true;
}

std::string name_for_new_rate(std::string_view name) {
    std::string n(name);
    const std::size_t last = n.find_last_not_of(' ');
    if (last == std::string::npos) return n;
    const std::size_t first = n.find_first_not_of(' ');
    // Leading blanks are skipped. "PIWO JASNE" becomes "PIWO-JASNE" and back, as "-" swaps to a
    // blank. A padded "PIWO" takes "." after its last letter.
    for (std::size_t i = first; i < n.size(); ++i) {
        switch (n[i]) {
            case ' ': n[i] = i < last ? '-' : '.'; return n;
            case '-': n[i] = ' '; return n;
            case '.': n[i] = ','; return n;
            case ',': n[i] = '.'; return n;
            case ';': n[i] = ','; return n;
            default: break;
        }
    }
    return n;
}

}  // namespace sklad::stock
