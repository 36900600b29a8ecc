#include "documents/numbering.h"

#include <algorithm>
#include <cctype>

#include "data/access.h"
#include "data/engine.h"
#include "documents/table_scope.h"
#include "platform/text/basic.h"
#include "ui/dialogs.h"

namespace sklad {

using platform::text::trim;

namespace {

// Whether a live header of `rd` numbered `n` exists.
bool header_exists(std::string_view rd, long long n) {
    TableScope dowod("dowod", 1);
    return DBSEEK(Value(kind_code(rd) + nrd8(n)));
}

bool kind_has_headers(std::string_view rd) {
    TableScope dowod("dowod", 1);
    return DBSEEK(Value(kind_code(rd)));
}

// The highest number among the headers of `rd` from number `n` on (they follow in key order).
long long last_header_from(std::string_view rd, long long n) {
    TableScope dowod("dowod", 1);
    const std::string code = kind_code(rd);
    long long last = n;
    if (!DBSEEK(Value(code + nrd8(n)))) return last;
    for (; !EOF() && field_text("RD") == code; DBSKIP()) last = std::max(last, nrd_value(field_text("NRD")));
    return last;
}

bool tables_open() { return SELECT("slow") != 0 && SELECT("dowod") != 0; }

// Positions slow (selected, in order 1) on the kind; false when it is missing.
bool seek_kind(std::string_view rd) {
    DBSELECTAREA("slow");
    if (!INDEXKEY(1).empty()) ORDSETFOCUS(1);
    return DBSEEK(Value(kind_code(rd)));
}

long long counter() { return field_number("NRD").to_int(); }

// The counter of the current (locked) record of slow raised to `n`; never lowered. Flushed at
// once: the next copy to lock the record reads it from the file.
// While a posting draws its number the raise is only recorded: the posting writes it as a step of
// its plan, after its intent is on disk, so a copy killed before that leaves no gap.
long long* deferred_counter = nullptr;

void raise_counter(long long n) {
    if (counter() >= n) return;
    if (deferred_counter) {
        *deferred_counter = std::max(*deferred_counter, n);
        return;
    }
    FIELDPUT("NRD", Decimal(n));
    DBCOMMIT();
}

// The number of a resumed entry: the first line of the entry table of this kind that has one.
std::optional<std::string> number_in_entry(std::string_view rd) {
    if (SELECT("dd") == 0) return std::nullopt;
    TableScope dd("dd");
    const std::string code = kind_code(rd);
    for (DBGOTOP(); !EOF(); DBSKIP())
        if (field_text("RD") == code && !trim(field_text("NRD")).empty()) return field_text("NRD");
    return std::nullopt;
}

void tell(std::string_view text) { _OKNO_(text, 3.0); }

}  // namespace

std::string nrd8(long long n) {
    std::string s = std::to_string(n);
    if (s.size() < 8) s.insert(0, 8 - s.size(), ' ');
    return s;
}

long long nrd_value(std::string_view nrd) {
    const std::string t = trim(nrd);
    if (t.empty() || t.size() > 8) return 0;
    long long n = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string numbers_used_up(std::string_view rd) { return "Brak wolnych numerow " + trim(rd); }

Proposal propose_number(std::string_view rd) {
    if (!tables_open()) return {Proposal::Outcome::Collision, ""};
    TableScope slow("slow");
    if (!seek_kind(rd)) return {Proposal::Outcome::Collision, ""};
    const Kind k = kind_from_record();
    if (REC_LOCK(20)) DBUNLOCK();  // a copy writing the counter has finished
    const std::optional<std::string> resumed = number_in_entry(rd);
    const long long n = resumed ? nrd_value(*resumed) : counter() + 1;
    if (!resumed && n > kLastNumber) return {Proposal::Outcome::UsedUp, ""};
    if (!header_exists(rd, n)) return {Proposal::Outcome::Proposed, resumed ? *resumed : nrd8(n)};
    if (has(k, Keyword::Disk)) {
        const long long next = last_header_from(rd, n) + 1;
        if (next > kLastNumber) return {Proposal::Outcome::UsedUp, ""};
        if (REC_LOCK(20)) {
            raise_counter(next - 1);
            DBUNLOCK();
        }
        return {Proposal::Outcome::Proposed, nrd8(next)};
    }
    if (resumed) return {Proposal::Outcome::Collision, ""};
    // Another copy saved this number and has not raised the counter yet, or the counter was set
    // back by hand: the counter passes it, and one more number is tried.
    long long now = n;
    if (REC_LOCK(20)) {
        raise_counter(n);
        now = counter();
        DBUNLOCK();
    }
    if (now + 1 > kLastNumber) return {Proposal::Outcome::UsedUp, ""};
    if (header_exists(rd, now + 1)) return {Proposal::Outcome::Collision, ""};
    return {Proposal::Outcome::Proposed, nrd8(now + 1)};
}

bool lock_kind_record(std::string_view rd) {
    if (!tables_open()) return false;
    TableScope slow("slow");
    return seek_kind(rd) && REC_LOCK(30);
}

void unlock_kind_record() {
    if (SELECT("slow") == 0) return;
    SelectedArea selected;
    DBSELECTAREA("slow");
    DBUNLOCK();
}

Allocation allocate_number(std::string_view rd, std::string_view printed, long long* counter_to) {
    Allocation a;
    if (!tables_open()) return a;
    TableScope slow("slow");
    if (!seek_kind(rd)) return a;
    const long long before = counter();
    if (counter_to) *counter_to = before;
    struct Deferred {
        explicit Deferred(long long* to) { deferred_counter = to; }
        ~Deferred() { deferred_counter = nullptr; }
    } deferred(counter_to);
    long long n = before + 1;
    std::string mode;
    if (nrd_value(printed) > 0) {  // a printed number; anything else draws afresh
        n = nrd_value(printed);
        mode = before < n ? "D" : "P";
    }
    if (n < 1 || n > kLastNumber) {
        a.message = numbers_used_up(rd);
        tell(a.message);
        return a;
    }
    a.nrd = ZIKO_NRD(rd, nrd8(n), mode, before + 1);
    a.ok = !a.nrd.empty();
    if (!a.ok) {
        a.message = numbers_used_up(rd);
        return a;
    }
    // A printed number raises the counter even where the gap-closing took a lower one.
    raise_counter(std::max(n, nrd_value(a.nrd)));
    return a;
}

Allocation NADAJ_NRD(std::string_view rd, std::string_view printed, const std::function<void(const std::string&)>& write) {
    if (!lock_kind_record(rd)) return {false, "", "Zajety rodzaj dowodu " + trim(rd)};
    Allocation a = allocate_number(rd, printed);
    if (a.ok && write) write(a.nrd);
    unlock_kind_record();
    return a;
}

std::string ZIKO_NRD(std::string_view rd, std::string_view nrd, std::string_view mode, std::optional<long long> floor) {
    if (!tables_open()) return std::string(nrd);
    TableScope slow("slow");
    if (!seek_kind(rd)) return std::string(nrd);
    long long n = nrd_value(nrd);
    if (n == 0) return std::string(nrd);  // a number typed with "/" is not counted
    const long long lowest = floor ? *floor : counter() + 1;
    if (header_exists(rd, n)) {
        const long long first = n;
        // The numbers between it and the counter may be another copy's, drawn or printed and
        // not saved yet: the move goes past the counter.
        n = std::max(n + 1, lowest);
        for (long long steps = 0;; ++n, ++steps) {
            if (n > kLastNumber || steps >= 90'000'000) {
                tell(numbers_used_up(rd));
                return "";
            }
            if (!header_exists(rd, n)) break;
        }
        raise_counter(n);
        if (n != first) {
            if (mode == "D") tell("Wydrukowac jeszcze raz !!");
            else if (mode == "P") tell("Sprawdz nr " + std::string(rd));
            else if (mode == "2") tell("Zmienilem numer !!");
        }
        return nrd8(n);
    }
    // Closing a gap at the top: down to one above the highest header below, but never to a
    // number that another copy may have drawn and not saved (at or below the counter it read).
    if (FILE_X("ZIKO.TXT") && n != 1 && n > lowest && kind_has_headers(rd)) {
        long long m = n - 1;
        while (m >= lowest && !header_exists(rd, m)) --m;
        n = m >= lowest ? m + 1 : lowest;
        raise_counter(n);
    }
    return nrd8(n);
}

}  // namespace sklad
