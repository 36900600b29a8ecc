// Key plans: compiling the node program of a key into segments, and writing keys with them.
#include "platform/table/key_plan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/table/expr_functions.h"
#include "platform/table/expr_text.h"
#include "platform/table/number_text.h"
#include "platform/text/cp852.h"

namespace platform::table::detail {

// A test on the record, for IIF.
struct KeyPlan::Condition {
    // Kind says how the test is made: directly on record bytes (Compare, Logical, Deleted), from
    // nested conditions (Not, And, Or), or by the evaluator (Eval).
    enum Kind { Constant, Compare, Logical, Deleted, Not, And, Or, Eval } kind = Constant;
    bool value = false;           // Constant
    std::size_t offset = 0;       // Compare: the field bytes; Logical: the field byte
    std::size_t width = 0;
    std::string text;             // Compare: the constant it is compared with
    Rel rel = Rel::Eq;
    // Not has one entry, And and Or two each, filled in operand order by Compiler::condition.
    std::vector<Condition> args;  // Not, And, Or
    int node = -1;                // Eval
};

// A part of the key: writes `width` bytes.
struct KeyPlan::Segment {
    // Copy, Dtos, Str and Recno read the record or the record number directly; Upper, Descend and
    // Iif wrap nested segments; Eval asks the evaluator.
    enum Kind { Copy, Const, Dtos, Str, Recno, Upper, Descend, Iif, Eval } kind = Const;
    // Each segment writes exactly this many bytes, and write() advances the output by it after
    // each segment.
    int width = 0;
    std::size_t offset = 0;  // Copy, Dtos: where the field bytes start
    std::string bytes;       // Const
    // Str: the sum of these N fields (offset, width, sign), shown with `decimals` places.
    struct Term {
        std::size_t offset;
        int width;
        bool minus;
    };
    // Term signs come from Compiler::terms, so A - (B - C) gives A added, B subtracted and C
    // added.
    std::vector<Term> terms;
    int decimals = 0;
    std::vector<Segment> parts;  // Upper, Descend: what they change; Iif: the value when true
    std::vector<Segment> other;  // Iif: the value when false
    Condition condition;         // Iif
    int node = -1;               // Eval
};

// Defined here, where Segment and Condition are complete types, so that the plan's containers of
// them can be destroyed.
KeyPlan::~KeyPlan() = default;

namespace {

using Segment = KeyPlan::Segment;
using Condition = KeyPlan::Condition;

class Compiler {
  public:
    // `own` is the record pointer this table's bindings follow; only fields bound to it can be
    // read straight from the record bytes a writer is handed.
    Compiler(const Program& p, const char* const* own) : p_(p), own_(own) {}
    // Stays true only while every segment and condition reads record bytes directly; each fallback
    // to the evaluator clears it.
    bool pure = true;

    const Node& node(int i) const { return p_.nodes[std::size_t(i)]; }

    // A field of this table's record: its binding reads the record the table points it at.
    bool own_field(int i, FieldType type) const {
        const Node& n = node(i);
        if (n.op != Op::Field || n.type != type) return false;
        const FieldBinding& b = p_.fields[std::size_t(n.field)];
        // A field bound through get(), or to another buffer such as a different work area, does
        // not count, and a null `own` matches nothing.
        return b.raw == own_ && own_ != nullptr;
    }
    std::size_t field_offset(int i) const { return p_.fields[std::size_t(node(i).field)].offset; }
    int field_width(int i) const { return p_.fields[std::size_t(node(i).field)].def.width; }
    int field_decimals(int i) const { return p_.fields[std::size_t(node(i).field)].def.decimals; }

    // Only numeric constants qualify, truncated like the evaluator's integer(); values beyond
    // ±kMaxText are refused so the plan never builds oversized pieces.
    std::optional<int> constant(int i) const {
        if (i < 0 || node(i).op != Op::Const || node(i).type != FieldType::Numeric) return std::nullopt;
        const Decimal v = node(i).n.trunc(0);
        if (v > Decimal(kMaxText) || v < Decimal(-kMaxText)) return std::nullopt;
        return static_cast<int>(v.to_int());
    }

    // STR() width and decimals when both are fixed, as the evaluator takes them.
    bool str_layout(const Node& n, int& width, int& decimals) const {
        width = n.width;
        decimals = n.decimals;
        if (n.b >= 0) {
            auto w = constant(n.b);
            if (!w) return false;
            width = *w;
        }
        if (n.c >= 0) {
            auto d = constant(n.c);
            if (!d) return false;
            decimals = *d;
        }
        // A STR whose explicit width differs from the node's static width, or lies outside 0 to
        // 255, gets no plan, since the output width would not match the key layout.
        if (width < 0 || width > 255 || width != n.width) return false;
        decimals = std::clamp(decimals, 0, Decimal::kScale);
        return true;
    }

    // Whether the text of node i always has its static width (then the plan can place what follows).
    bool fixed(int i) const {
        // Non-character nodes are never fixed: here a numeric node only appears under STR, dates
        // under DTOS, and so on.
        const Node& n = node(i);
        if (n.type != FieldType::Character) return false;
        switch (n.op) {
            case Op::Const: return n.s.size() == std::size_t(n.width);
            case Op::Field: return true;
            case Op::Concat:
            // Both sides must be fixed and their widths must add up to the node's; ConcatTrim
            // passes this test but is written by the evaluator below.
            case Op::ConcatTrim: return fixed(n.a) && fixed(n.b) && n.width == node(n.a).width + node(n.b).width;
            // Both branches must have the same width so that either one fills the same slot in the
            // key.
            case Op::Iif: return fixed(n.b) && fixed(n.c) && node(n.b).width == node(n.c).width;
            case Op::Str:
            case Op::StrZero: {
                int w, d;
                return str_layout(n, w, d);
            }
            case Op::Dtos: case Op::DescendD: case Op::Dtoc: case Op::Chr: return true;
            case Op::DescendC: case Op::Upper: case Op::Lower: return fixed(n.a);
            case Op::Substr: return fixed(n.a) && constant(n.b) && (n.c < 0 || constant(n.c));
            case Op::Left: case Op::Right: return fixed(n.a) && constant(n.b);
            case Op::PadL: case Op::PadR: case Op::PadC: return constant(n.b).has_value();
            case Op::Space: return constant(n.a).has_value();
            default: return false;
        }
    }

    // The fallback: the evaluator builds this node's text when the key is written; the plan only
    // reserves its static width.
    Segment eval(int i) {
        pure = false;
        Segment s;
        s.kind = Segment::Eval;
        s.node = i;
        s.width = node(i).width;
        return s;
    }

    // Sums of N fields of this record, for STR.
    bool terms(int i, bool minus, std::vector<Segment::Term>& out) const {
        const Node& n = node(i);
        // Each own N field becomes one term with its current sign; a subtraction flips the sign of
        // its whole right side.
        if (own_field(i, FieldType::Numeric)) {
            out.push_back({field_offset(i), field_width(i), minus});
            return true;
        }
        if (n.op == Op::AddN) return terms(n.a, minus, out) && terms(n.b, minus, out);
        if (n.op == Op::SubN) return terms(n.a, minus, out) && terms(n.b, !minus, out);
        // Any other node, a constant or a field bound elsewhere included, makes the sum
        // unplannable, and STR falls back to the evaluator.
        return false;
    }

    // Segments of a character node; false when its width may vary.
    bool text(int i, std::vector<Segment>& out) {
        // A node whose width may vary cannot be placed, so the whole plan is refused rather than
        // misplacing what follows.
        if (!fixed(i)) return false;
        const Node& n = node(i);
        Segment s;
        s.width = n.width;
        switch (n.op) {
            case Op::Const:
                s.kind = Segment::Const;
                s.bytes = n.s;
                break;
            case Op::Field:
                if (!own_field(i, FieldType::Character)) {
                    // A field not bound to this record is still planned, as an evaluated segment
                    // of its static width.
                    out.push_back(eval(i));
                    return true;
                }
                s.kind = Segment::Copy;
                s.offset = field_offset(i);
                break;
            case Op::Concat: return text(n.a, out) && text(n.b, out);
            case Op::Substr:
            case Op::Left:
            case Op::Right: {
                // A piece of a field is a shorter copy.
                if (!own_field(n.a, FieldType::Character)) {
                    out.push_back(eval(i));
                    return true;
                }
                const int length = field_width(n.a);
                int from = 0;
                // The constants are known to exist because fixed() checked them; substr_range
                // gives the same start the evaluator would use.
                if (n.op == Op::Substr) from = substr_range(length, *constant(n.b), n.c >= 0, n.c >= 0 ? *constant(n.c) : 0).first;
                // Example: RIGHT() of a 10-byte field with a static width of 3 copies from offset
                // 7; LEFT keeps offset 0.
                if (n.op == Op::Right) from = length - n.width;
                s.kind = Segment::Copy;
                s.offset = field_offset(n.a) + std::size_t(from);
                break;
            }
            case Op::Dtos:
                if (!own_field(n.a, FieldType::Date)) {
                    out.push_back(eval(i));
                    return true;
                }
                s.kind = Segment::Dtos;
                s.offset = field_offset(n.a);
                break;
            case Op::DescendD:
            case Op::DescendC:
            case Op::Upper: {
                s.kind = n.op == Op::Upper ? Segment::Upper : Segment::Descend;
                // DESCEND of a date is the DTOS bytes of the field wrapped in a Descend segment,
                // eight bytes in all.
                if (n.op == Op::DescendD) {
                    if (!own_field(n.a, FieldType::Date)) {
                        out.push_back(eval(i));
                        return true;
                    }
                    Segment d;
                    d.kind = Segment::Dtos;
                    d.width = 8;
                    d.offset = field_offset(n.a);
                    s.parts.push_back(d);
                } else if (!text(n.a, s.parts)) {
                    return false;
                }
                break;
            }
            case Op::Str: {
                int w, d;
                // Its result is ignored: fixed() already required the layout to be fixed, so width
                // and decimals are set here.
                str_layout(n, w, d);
                s.decimals = d;
                s.node = i;
                // STR(RECNO()) is written from the record number the writer is given, with no
                // evaluation.
                if (node(n.a).op == Op::Recno) {
                    s.kind = Segment::Recno;
                } else if (terms(n.a, false, s.terms)) {
                    s.kind = Segment::Str;
                } else {
                    out.push_back(eval(i));
                    return true;
                }
                break;
            }
            case Op::Iif:
                s.kind = Segment::Iif;
                // Both branches are planned as nested segments, and the condition is planned in
                // the form Writer::test reads.
                if (!condition(n.a, s.condition) || !text(n.b, s.parts) || !text(n.c, s.other)) return false;
                break;
            default: out.push_back(eval(i)); return true;
        }
        out.push_back(std::move(s));
        return true;
    }

    bool condition(int i, Condition& c) {
        const Node& n = node(i);
        switch (n.op) {
            case Op::Const: c.kind = Condition::Constant; c.value = n.l; return true;
            case Op::Deleted: c.kind = Condition::Deleted; return true;
            case Op::Field:
                if (!own_field(i, FieldType::Logical)) break;
                c.kind = Condition::Logical;
                c.offset = field_offset(i);
                return true;
            case Op::Not:
            case Op::And:
            case Op::Or: {
                // Not has only `a`, so its missing `b` is skipped by the negative-index check
                // below.
                c.kind = n.op == Op::Not ? Condition::Not : n.op == Op::And ? Condition::And : Condition::Or;
                for (int arg : {n.a, n.b}) {
                    if (arg < 0) continue;
                    c.args.emplace_back();
                    if (!condition(arg, c.args.back())) return false;
                }
                return true;
            }
            case Op::Compare:
                // Only a character field of this record compared with a constant is tested on raw
                // bytes; anything else is left to the evaluator.
                if (n.arg_type == FieldType::Character && own_field(n.a, FieldType::Character) && node(n.b).op == Op::Const) {
                    c.kind = Condition::Compare;
                    c.offset = field_offset(n.a);
                    c.width = std::size_t(field_width(n.a));
                    c.text = node(n.b).s;
                    c.rel = n.rel;
                    return true;
                }
                break;
            default: break;
        }
        // Every other condition falls back to the evaluator and marks the plan impure, but still
        // succeeds, so an IIF never loses its plan for its condition alone.
        pure = false;
        c.kind = Condition::Eval;
        c.node = i;
        return true;
    }

  private:
    const Program& p_;
    const char* const* own_;
};

const std::array<char, 256>& upper_table() {
    // Built once, on first use: each byte's upper-case form through the same code page function,
    // so Upper segments map bytes by table lookup.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) t[std::size_t(c)] = text::upper_852(static_cast<char>(c));
        return t;
    }();
    return table;
}

// Accepts exactly eight digits forming a real date: year at least 1, month 1 to 12, day within
// that month.
bool valid_dtos(const char* p) {
    for (int i = 0; i < 8; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    const int y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    const int m = (p[4] - '0') * 10 + (p[5] - '0');
    const int d = (p[6] - '0') * 10 + (p[7] - '0');
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: February 29 is accepted in years divisible by 4, except century years
    // not divisible by 400.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// An N field's text as a count of 10^-scale units, when it is plain: blanks, an optional minus,
// digits, an optional point with digits, blanks. false for anything else (the caller then takes
// the exact way through the decimal type).
bool plain_number(const char* p, int width, int scale, int64_t& out) {
    // Example: "  -12.5" with scale 2: blanks skipped, minus noted, digits 1, 2, 5 give 125 with
    // one place, scaled by 10 to 1250, negated to -1250.
    int i = 0;
    while (i < width && p[i] == ' ') ++i;
    // An all-blank field reads as zero, as the decimal parse does for an empty field.
    if (i == width) {
        out = 0;
        return true;
    }
    bool minus = false;
    if (p[i] == '-') {
        minus = true;
        ++i;
    }
    int64_t v = 0;
    int digits = 0, places = 0;
    bool any = false, point = false;
    for (; i < width && p[i] != ' '; ++i) {
        const char c = p[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        any = true;
        // More than 18 digits could overflow int64, so such text goes the exact way instead.
        if (++digits > 18) return false;
        if (point) ++places;
    }
    while (i < width && p[i] == ' ') ++i;
    // Trailing text other than blanks, no digits, more places than the scale, or a scaled value
    // too wide for 18 digits all refuse the fast path.
    if (i != width || !any || places > scale || digits + scale - places > 18) return false;
    v *= kPow10[scale - places];
    out = minus ? -v : v;
    return true;
}

}  // namespace

// Returns null when the program has no root, when a node on the key's path has no fixed layout, or
// when the planned width differs from `width`.
std::unique_ptr<KeyPlan> KeyPlan::compile(const Program& program, const char* const* own, int width) {
    if (program.root < 0) return nullptr;
    Compiler c(program, own);
    std::unique_ptr<KeyPlan> plan(new KeyPlan());
    // The plan keeps a pointer to the program, not a copy, so the program must outlive the plan.
    plan->program_ = &program;
    if (!c.text(program.root, plan->segments_)) return nullptr;
    if (program.nodes[std::size_t(program.root)].width != width) return nullptr;
    plan->pure_ = c.pure;
    return plan;
}

namespace {

// One writer per key: it reads the current record bytes and the record number, and uses the
// workspace buffers for evaluated parts.
struct Writer {
    const Program& p;
    const char* rec;
    uint32_t recno;
    KeyPlan::Workspace& w;

    bool test(const Condition& c) const {
        switch (c.kind) {
            case Condition::Constant: return c.value;
            // The record's first byte holds the deletion flag, with '*' marking a deleted record.
            case Condition::Deleted: return rec[0] == '*';
            case Condition::Logical: {
                const char v = rec[c.offset];
                return v == 'T' || v == 't' || v == 'Y' || v == 'y';
            }
            case Condition::Not: return !test(c.args[0]);
            case Condition::And: return test(c.args[0]) && test(c.args[1]);
            case Condition::Or: return test(c.args[0]) || test(c.args[1]);
            case Condition::Compare: {
                // The test reads the field's full width, trailing blanks included, and then
                // applies the same rules as the evaluator's text comparison.
                const std::string_view l(rec + c.offset, c.width);
                if (c.rel == Rel::ExactEq) return l == c.text;
                if (c.rel == Rel::Contains) return !l.empty() && c.text.find(l) != std::string::npos;
                return holds(c.rel, xbase_compare(l, c.text));
            }
            case Condition::Eval: {
                // Evaluated conditions read fields through the program's bindings rather than
                // through `rec`.
                Evaluator ev(p, w.scratch);
                return ev.logical(c.node);
            }
        }
        return false;
    }

    // STR() of a sum whose text is not plain, the way the evaluator computes it.
    void exact_str(char* out, const Segment& s) const {
        // Each term goes through the decimal parser and decimal arithmetic, so text the fast path
        // refused gives the same result the evaluator would.
        Decimal sum;
        for (const auto& t : s.terms) {
            const Decimal v = Decimal::parse(std::string_view(rec + t.offset, std::size_t(t.width))).value_or(Decimal());
            sum = t.minus ? sum - v : sum + v;
        }
        w.text.clear();
        append_str(w.text, sum, s.width, s.decimals);
        // Pads or cuts the STR text to the segment width so exactly `width` bytes are copied out.
        w.text.resize(std::size_t(s.width), ' ');
        std::memcpy(out, w.text.data(), std::size_t(s.width));
    }

    void evaluated(char* out, int node, int width) const {
        w.text.clear();
        Evaluator ev(p, w.scratch);
        ev.text(node, w.text);
        // Evaluated text is forced to the static width, so the next segment starts at its planned
        // position.
        w.text.resize(std::size_t(width), ' ');
        std::memcpy(out, w.text.data(), std::size_t(width));
    }

    char* write(char* out, const std::vector<Segment>& segments) const {
        for (const Segment& s : segments) {
            switch (s.kind) {
                case Segment::Copy: std::memcpy(out, rec + s.offset, std::size_t(s.width)); break;
                case Segment::Const: std::memcpy(out, s.bytes.data(), std::size_t(s.width)); break;
                case Segment::Dtos:
                    if (valid_dtos(rec + s.offset))
                        std::memcpy(out, rec + s.offset, 8);
                    else
                        std::memset(out, ' ', 8);
                    break;
                case Segment::Recno: write_str(out, s.width, int64_t(recno), 0, s.decimals); break;
                case Segment::Str: {
                    // The working scale is the largest number of places written in any term's
                    // bytes, at least the output decimals; for "  1.25" the point at index 3 of
                    // width 6 gives 2.
                    int scale = s.decimals;
                    for (const auto& t : s.terms)
                        for (int k = 0; k < t.width; ++k)
                            if (rec[t.offset + std::size_t(k)] == '.') scale = std::max(scale, t.width - k - 1);
                    int64_t sum = 0;
                    // Units are summed as int64; overflow, text that is not plain, or a failed
                    // write falls back to exact_str.
                    bool plain = s.width > 0 && scale <= 18;
                    for (const auto& t : s.terms) {
                        int64_t v;
                        if (!plain || !plain_number(rec + t.offset, t.width, scale, v) ||
                            __builtin_add_overflow(sum, t.minus ? -v : v, &sum)) {
                            plain = false;
                            break;
                        }
                    }
                    if (!plain || !write_str(out, s.width, sum, scale, s.decimals)) exact_str(out, s);
                    break;
                }
                case Segment::Upper: {
                    char* end = write(out, s.parts);
                    const auto& table = upper_table();
                    // Upper-cases in place exactly the bytes its nested segments just wrote.
                    for (char* c = out; c < end; ++c) *c = table[static_cast<unsigned char>(*c)];
                    break;
                }
                case Segment::Descend: {
                    char* end = write(out, s.parts);
                    // Each byte b becomes 256 - b, so byte 0 stays 0 once cast back to char, and
                    // byte order reverses for the key.
                    for (char* c = out; c < end; ++c) *c = static_cast<char>(256 - static_cast<unsigned char>(*c));
                    break;
                }
                // Both branches have the same width, so either choice fills the slot that `out +=
                // s.width` then skips.
                case Segment::Iif: write(out, test(s.condition) ? s.parts : s.other); break;
                case Segment::Eval: evaluated(out, s.node, s.width); break;
            }
            out += s.width;
        }
        return out;
    }
};

}  // namespace

void KeyPlan::write(char* out, const char* record, uint32_t recno, Workspace& w) const {
    // `out` must have room for the plan's full key width; segments write directly into it with no
    // bounds check.
    Writer{*program_, record, recno, w}.write(out, segments_);
}

}  // namespace platform::table::detail
