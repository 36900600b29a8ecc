// The evaluator: one typed walk per result type. Text results are appended to a caller's
// buffer and intermediate text lives at the end of one scratch buffer that every step gives
// back, so a key is built without allocating once the buffers have grown.

#include <algorithm>
#include <cstring>

#include "platform/table/expr_functions.h"
#include "platform/table/expr_program.h"
#include "platform/table/expr_text.h"

namespace platform::table::detail {
namespace {

// Uses only operator<, so the same helper orders Decimal, Date and bool (false before true) and
// yields -1, 0 or 1 for holds().
template <class T>
int three_way(const T& x, const T& y) {
    return x < y ? -1 : y < x ? 1 : 0;
}

// Gives the scratch buffer back to its size at construction, however the step ends.
class ScratchMark {
  public:
    // Records the scratch size on entry; whatever a step appends past this mark is its own
    // temporary text, and nested steps stack further marks after it.
    explicit ScratchMark(std::string& s) : s_(s), size_(s.size()) {}
    // Truncating on destruction returns the space even when evaluation throws, for example
    // DecimalOverflow from an arithmetic node below.
    ~ScratchMark() { s_.resize(size_); }
    std::size_t size() const { return size_; }
    // The view points into the scratch string, so it is only valid until the next append to
    // scratch, which may reallocate.
    std::string_view since(std::size_t from) const { return std::string_view(s_).substr(from); }

  private:
    std::string& s_;
    std::size_t size_;
};

// Dates outside years 1 to 9999 have no eight-digit form: date arithmetic that leaves the range gives the empty date.
Date shift(Date d, Decimal days) {
    // Computed once, on first use: the day numbers of the first and last dates that still have an
    // eight-digit DTOS form.
    static const int32_t first = Date::from_ymd(1, 1, 1).days();
    static const int32_t last = Date::from_ymd(9999, 12, 31).days();
    if (d.empty()) return d;
    // Checked before to_int() so that a huge or fractional day count cannot overflow; a shift of
    // ten million days already leaves the year 1 to 9999 range.
    if (days > Decimal(10'000'000) || days < Decimal(-10'000'000)) return Date();
    long long jd = static_cast<long long>(d.days()) + days.to_int();
    // Example: adding 1 to the last day of year 9999 gives jd = last + 1, so the result is the
    // empty date rather than an unprintable one.
    if (jd < first || jd > last) return Date();
    return Date::from_days(static_cast<int32_t>(jd));
}

}  // namespace

// ---- fields

void Evaluator::field_text(const Node& n, std::string& out) {
    const FieldBinding& b = p_.fields[static_cast<std::size_t>(n.field)];
    std::size_t width = static_cast<std::size_t>(n.width);
    // Raw fast path: copies exactly the node's width from the record buffer; a buffer pointer that
    // is currently null reads as a blank field.
    if (b.raw != nullptr) {
        if (*b.raw != nullptr) out.append(*b.raw + b.offset, width);
        else out.append(width, ' ');
        return;
    }
    // Slow path: a binder value that is not a string adds nothing here and the resize below fills
    // the whole width with blanks; a longer string is cut to the width.
    Value v = b.get();
    std::size_t start = out.size();
    if (auto* s = std::get_if<std::string>(&v)) out.append(*s, 0, width);
    out.resize(start + width, ' ');  // a C field always has its width, whatever the binder gave
}

Decimal Evaluator::field_number(const Node& n) {
    const FieldBinding& b = p_.fields[static_cast<std::size_t>(n.field)];
    if (b.raw != nullptr) {
        if (*b.raw == nullptr) return Decimal();
        // Parses the whole field width from the record bytes; text that does not parse as a number
        // reads as zero rather than failing.
        return Decimal::parse(std::string_view(*b.raw + b.offset, static_cast<std::size_t>(b.def.width))).value_or(Decimal());
    }
    Value v = b.get();
    auto* d = std::get_if<Decimal>(&v);
    return d != nullptr ? *d : Decimal();
}

Date Evaluator::field_date(const Node& n) {
    const FieldBinding& b = p_.fields[static_cast<std::size_t>(n.field)];
    if (b.raw != nullptr) {
        if (*b.raw == nullptr) return Date();
        // A D field is always eight bytes of YYYYMMDD; bytes that are not a valid date, blanks
        // included, give the empty date.
        return Date::from_dtos(std::string_view(*b.raw + b.offset, 8)).value_or(Date());
    }
    Value v = b.get();
    auto* d = std::get_if<Date>(&v);
    return d != nullptr ? *d : Date();
}

bool Evaluator::field_logical(const Node& n) {
    const FieldBinding& b = p_.fields[static_cast<std::size_t>(n.field)];
    if (b.raw != nullptr) {
        if (*b.raw == nullptr) return false;
        // Only the first byte counts: T, t, Y or y is true, and anything else, including a blank,
        // is false.
        char c = (*b.raw)[b.offset];
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    Value v = b.get();
    auto* l = std::get_if<bool>(&v);
    return l != nullptr && *l;
}

// ---- text

void Evaluator::text(int i, std::string& out) {
    const Node& n = p_.nodes[static_cast<std::size_t>(i)];
    // Every case appends to `out` and then edits only bytes from `start` on, so text already in
    // the caller's buffer is never touched.
    std::size_t start = out.size();
    switch (n.op) {
        case Op::Const: out += n.s; return;
        case Op::Field: field_text(n, out); return;
        case Op::Concat:
            text(n.a, out);
            text(n.b, out);
            return;
        case Op::ConcatTrim: {
            // "a - b": the left side's trailing blanks move to the end.
            text(n.a, out);
            // Example: "AB  " - "CD" gives "ABCD  ": the two trailing blanks are cut from the left
            // side and appended again after the right side.
            std::size_t end = out.size();
            while (end > start && out[end - 1] == ' ') --end;
            std::size_t blanks = out.size() - end;
            out.resize(end);
            text(n.b, out);
            out.append(blanks, ' ');
            return;
        }
        case Op::Iif: text(logical(n.a) ? n.b : n.c, out); return;
        case Op::Str:
        case Op::StrZero: {
            Decimal v = number(n.a);
            // A negative child index means the argument was not given, so the width and decimals
            // laid out at compile time apply instead.
            int width = n.b >= 0 ? integer(n.b) : n.width;
            int decimals = n.c >= 0 ? integer(n.c) : n.decimals;
            append_str(out, v, width, decimals);
            // STR() output that begins with '*' is left unchanged; otherwise blanks and the minus
            // sign become zeros and a minus is put back first.
            if (n.op == Op::StrZero && (out.size() == start || out[start] != '*')) {
                bool negative = out.find('-', start) != std::string::npos;
                for (std::size_t k = start; k < out.size(); ++k)
                    if (out[k] == ' ' || out[k] == '-') out[k] = '0';
                // Example: STRZERO(-5, 4): STR gives "  -5", every blank and '-' becomes '0'
                // giving "0005", then the first byte becomes '-' for "-005".
                if (negative) out[start] = '-';
            }
            return;
        }
        case Op::Dtos: out += date(n.a).dtos(); return;
        case Op::Dtoc: out += date(n.a).dmy(); return;
        case Op::DescendC:
            text(n.a, out);
            // Complements only the bytes this node appended, leaving whatever precedes `start` in
            // the buffer alone.
            descend_bytes(out, start);
            return;
        case Op::DescendD:
            out += date(n.a).dtos();
            descend_bytes(out, start);
            return;
        case Op::Substr: {
            text(n.a, out);
            // The source text is built in place, then its front is erased and its tail cut, so no
            // separate copy of the substring is made.
            int length = static_cast<int>(out.size() - start);
            auto [offset, count] = substr_range(length, integer(n.b), n.c >= 0, n.c >= 0 ? integer(n.c) : 0);
            out.erase(start, static_cast<std::size_t>(offset));
            out.resize(start + static_cast<std::size_t>(count));
            return;
        }
        case Op::Left:
        case Op::Right: {
            text(n.a, out);
            std::size_t length = out.size() - start;
            std::size_t keep = std::min(length, static_cast<std::size_t>(std::max(integer(n.b), 0)));
            // RIGHT drops bytes from the front: RIGHT("ABCDE", 2) has length 5 and keep 2, so 3
            // bytes are erased, leaving "DE"; LEFT only cuts the tail.
            if (n.op == Op::Right) out.erase(start, length - keep);
            out.resize(start + keep);
            return;
        }
        case Op::Upper: text(n.a, out); upper_852(out, start); return;
        case Op::Lower: text(n.a, out); lower_852(out, start); return;
        case Op::Rtrim:
        case Op::Ltrim:
        case Op::Alltrim: {
            text(n.a, out);
            // RTRIM cuts trailing blanks, LTRIM leading ones, ALLTRIM both; only the space byte
            // counts as a blank.
            if (n.op != Op::Ltrim)
                while (out.size() > start && out.back() == ' ') out.pop_back();
            if (n.op != Op::Rtrim) {
                std::size_t k = start;
                while (k < out.size() && out[k] == ' ') ++k;
                out.erase(start, k - start);
            }
            return;
        }
        // A negative count gives nothing, and a count above kMaxText is cut to it, so SPACE(1e9)
        // cannot allocate a gigabyte.
        case Op::Space: out.append(static_cast<std::size_t>(std::clamp(integer(n.a), 0, kMaxText)), ' '); return;
        case Op::Replicate: {
            text(n.a, out);
            std::size_t piece = out.size() - start;
            // The count is clamped first, and below the total is limited to kMaxText bytes: pieces
            // times the count never exceeds the cap.
            int times = std::clamp(integer(n.b), 0, kMaxText);
            if (piece == 0 || times == 0) {
                out.resize(start);
                return;
            }
            // Integer division keeps the whole result within kMaxText; a single piece already
            // longer than kMaxText makes times 0.
            times = std::min<int>(times, static_cast<int>(kMaxText / piece));
            out.reserve(start + piece * static_cast<std::size_t>(times));  // no reallocation below: the source stays put
            for (int k = 1; k < times; ++k) out.append(out.data() + start, piece);
            // Reached when the piece alone exceeds kMaxText: the one copy already appended is
            // removed, so the result is empty.
            if (times < 1) out.resize(start);
            return;
        }
        case Op::PadL:
        case Op::PadR:
        case Op::PadC: {
            char fill = ' ';
            if (n.c >= 0) {
                // The fill text is built in scratch rather than in `out`, so the value being
                // padded can still be appended directly at `start`; only its first byte is used.
                ScratchMark mark(scratch_);
                text(n.c, scratch_);
                if (scratch_.size() > mark.size()) fill = scratch_[mark.size()];
            }
            // Negative widths pad to nothing; larger ones are capped at kMaxText.
            std::size_t width = static_cast<std::size_t>(std::clamp(integer(n.b), 0, kMaxText));
            const Node& x = p_.nodes[static_cast<std::size_t>(n.a)];
            // PAD accepts any type: a non-character value is first turned into text (N with its
            // static decimals, D in day-month-year form, L as T or F).
            switch (x.type) {
                case FieldType::Character: text(n.a, out); break;
                case FieldType::Numeric: out += number(n.a).to_string(x.decimals); break;
                case FieldType::Date: out += date(n.a).dmy(); break;
                case FieldType::Logical: out += logical(n.a) ? 'T' : 'F'; break;
            }
            std::size_t length = out.size() - start;
            // A text already at or past the width is cut to exactly the width, with no fill added.
            if (length >= width) {
                out.resize(start + width);
                return;
            }
            std::size_t missing = width - length;
            // PADC puts the smaller half first: for "ABC" and width 6, three bytes are missing, so
            // one goes before and two after.
            std::size_t before = n.op == Op::PadL ? missing : n.op == Op::PadC ? missing / 2 : 0;
            out.insert(start, before, fill);
            out.append(missing - before, fill);
            return;
        }
        // Only the low eight bits are kept, so CHR(321) gives the byte 65.
        case Op::Chr: out += static_cast<char>(integer(n.a) & 0xFF); return;
        default: break;
    }
}

// ---- numbers

int Evaluator::integer(int i) {
    // Fractions are truncated toward zero, then the value is clamped to one billion either way so
    // that to_int() and the int cast cannot overflow.
    Decimal v = number(i).trunc(0);
    constexpr int kLimit = 1'000'000'000;
    if (v > Decimal(kLimit)) return kLimit;
    if (v < Decimal(-kLimit)) return -kLimit;
    return static_cast<int>(v.to_int());
}

Decimal Evaluator::number(int i) {
    const Node& n = p_.nodes[static_cast<std::size_t>(i)];
    switch (n.op) {
        case Op::Const: return n.n;
        case Op::Field: return field_number(n);
        case Op::Recno: return Decimal(static_cast<long long>(p_.binder->recno()));
        case Op::Neg:
        case Op::DescendN: return -number(n.a);
        case Op::AddN: return number(n.a) + number(n.b);
        case Op::SubN: return number(n.a) - number(n.b);
        case Op::MulN: return number(n.a) * number(n.b);
        // Division by zero yields 0 rather than an error, so a filter over records with a zero
        // divisor keeps running.
        case Op::DivN: {
            Decimal x = number(n.a), y = number(n.b);
            return y.is_zero() ? Decimal() : x / y;
        }
        case Op::ModN:
        case Op::Mod: {
            Decimal x = number(n.a), y = number(n.b);
            if (y.is_zero()) return Decimal();
            // The remainder is taken on the raw units of both decimals, so fractional operands
            // work too.
            Decimal r = Decimal::from_units(x.units() % y.units());
            // MOD() takes the divisor's sign; the % operator keeps the dividend's.
            if (n.op == Op::Mod && !r.is_zero() && r.negative() != y.negative()) r += y;
            return r;
        }
        // Date minus date is the difference of their day numbers as a plain number.
        case Op::SubDateDate: return Decimal(date(n.a) - date(n.b));
        case Op::Iif: return logical(n.a) ? number(n.b) : number(n.c);
        case Op::Val: {
            // The argument text is built in scratch and read as a view before the mark gives the
            // space back at return.
            ScratchMark mark(scratch_);
            text(n.a, scratch_);
            return Decimal::val(mark.since(mark.size()));
        }
        case Op::Len: {
            ScratchMark mark(scratch_);
            text(n.a, scratch_);
            return Decimal(static_cast<long long>(scratch_.size() - mark.size()));
        }
        case Op::At: {
            ScratchMark mark(scratch_);
            text(n.a, scratch_);
            std::size_t mid = scratch_.size();
            text(n.b, scratch_);
            // Views are taken only after both texts are appended, because the second append may
            // reallocate scratch and move the first text.
            std::string_view needle = std::string_view(scratch_).substr(mark.size(), mid - mark.size());
            std::string_view hay = std::string_view(scratch_).substr(mid);
            // An empty needle never matches; otherwise the result is 1-based, with 0 meaning not
            // found.
            std::size_t at = needle.empty() ? std::string_view::npos : hay.find(needle);
            return Decimal(at == std::string_view::npos ? 0LL : static_cast<long long>(at) + 1);
        }
        case Op::Asc: {
            ScratchMark mark(scratch_);
            text(n.a, scratch_);
            // ASC of an empty text is 0; otherwise the first byte, read as unsigned so bytes above
            // 127 give 128 to 255.
            return Decimal(scratch_.size() > mark.size() ? static_cast<unsigned char>(scratch_[mark.size()]) : 0);
        }
        // The requested places are clamped between -30 and the decimal type's scale before
        // rounding.
        case Op::Round: return number(n.a).round(std::clamp(integer(n.b), -30, Decimal::kScale));
        case Op::Int: return number(n.a).trunc(0);
        case Op::Abs: return number(n.a).abs();
        case Op::Min: return std::min(number(n.a), number(n.b));
        case Op::Max: return std::max(number(n.a), number(n.b));
        case Op::Year:
        case Op::Month:
        case Op::Day:
        case Op::Dow: {
            Date d = date(n.a);
            // YEAR(), MONTH(), DAY() and DOW() of the empty date give 0.
            if (d.empty()) return Decimal();
            return Decimal(n.op == Op::Year ? d.year() : n.op == Op::Month ? d.month() : n.op == Op::Day ? d.day() : d.dow());
        }
        default: return Decimal();
    }
}

// ---- dates

Date Evaluator::date(int i) {
    const Node& n = p_.nodes[static_cast<std::size_t>(i)];
    switch (n.op) {
        case Op::Const: return n.d;
        case Op::Field: return field_date(n);
        case Op::Today: return p_.binder->today();
        // All three date shifts go through shift(), so any result outside years 1 to 9999 becomes
        // the empty date; subtraction shifts by the negated count.
        case Op::AddDateN: return shift(date(n.a), number(n.b));
        case Op::AddNDate: return shift(date(n.b), number(n.a));
        case Op::SubDateN: return shift(date(n.a), -number(n.b));
        case Op::Ctod: {
            ScratchMark mark(scratch_);
            text(n.a, scratch_);
            // Text that is not a valid day-month-year date yields the empty date.
            return Date::from_dmy(mark.since(mark.size())).value_or(Date());
        }
        case Op::Iif: return logical(n.a) ? date(n.b) : date(n.c);
        case Op::Min: return std::min(date(n.a), date(n.b));
        case Op::Max: return std::max(date(n.a), date(n.b));
        default: return Date();
    }
}

// ---- logicals

bool Evaluator::compare_text(const Node& n) {
    // Both operands are built one after the other in scratch, and the views are taken only after
    // the second append, for the same reallocation reason as AT().
    ScratchMark mark(scratch_);
    text(n.a, scratch_);
    std::size_t mid = scratch_.size();
    text(n.b, scratch_);
    std::string_view l = std::string_view(scratch_).substr(mark.size(), mid - mark.size());
    std::string_view r = std::string_view(scratch_).substr(mid);
    switch (n.rel) {
        case Rel::ExactEq: return l == r;
        // `$`: true when the left text occurs in the right one; an empty left side is never
        // contained.
        case Rel::Contains: return !l.empty() && r.find(l) != std::string_view::npos;
        default: return holds(n.rel, xbase_compare(l, r));
    }
}

// Only N, D and L operands come here; character comparisons go through compare_text(), so the
// Character case returns 0 unused.
int Evaluator::compare(const Node& n) {
    switch (n.arg_type) {
        case FieldType::Numeric: return three_way(number(n.a), number(n.b));
        case FieldType::Date: return three_way(date(n.a), date(n.b));
        case FieldType::Logical: return three_way(logical(n.a), logical(n.b));
        case FieldType::Character: break;
    }
    return 0;
}

bool Evaluator::logical(int i) {
    const Node& n = p_.nodes[static_cast<std::size_t>(i)];
    switch (n.op) {
        case Op::Const: return n.l;
        case Op::Field: return field_logical(n);
        case Op::Deleted: return p_.binder->deleted();
        case Op::Not:
        case Op::DescendL: return !logical(n.a);
        case Op::And: return logical(n.a) && logical(n.b);
        case Op::Or: return logical(n.a) || logical(n.b);
        // Character comparisons need the exact-off rule and the `$` and `==` forms, so they take
        // their own path; other types order their values and test the relation.
        case Op::Compare: return n.arg_type == FieldType::Character ? compare_text(n) : holds(n.rel, compare(n));
        case Op::Iif: return logical(n.a) ? logical(n.b) : logical(n.c);
        case Op::Empty: {
            switch (n.arg_type) {
                case FieldType::Character: {
                    ScratchMark mark(scratch_);
                    text(n.a, scratch_);
                    // blank_text decides emptiness for a character value; numbers are empty at
                    // zero, dates when empty, logicals when false.
                    return blank_text(mark.since(mark.size()));
                }
                case FieldType::Numeric: return number(n.a).is_zero();
                case FieldType::Date: return date(n.a).empty();
                case FieldType::Logical: return !logical(n.a);
            }
            return false;
        }
        default: return false;
    }
}

// Dispatches on the node's static type, so the Value always holds the type fixed at compile time;
// character results get a fresh string.
Value Evaluator::value(int i) {
    switch (p_.nodes[static_cast<std::size_t>(i)].type) {
        case FieldType::Character: {
            std::string s;
            text(i, s);
            return s;
        }
        case FieldType::Numeric: return number(i);
        case FieldType::Date: return date(i);
        case FieldType::Logical: return logical(i);
    }
    return {};
}

}  // namespace platform::table::detail
