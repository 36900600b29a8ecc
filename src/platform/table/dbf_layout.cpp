// Field layout of a record and the conversion of field bytes to values and back.
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/table/dbf.h"
#include "platform/table/errors.h"
#include "platform/table/number_text.h"

namespace platform::table {

namespace {

// ASCII only: bytes outside a–z, code page 852 letters among them, pass through unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upper(c);
    return r;
}

// Expects a name already upper-cased, so any lower-case letter fails the checks below.
bool valid_name(const std::string& n) {
    if (n.empty() || n.size() > 10) return false;
    if (!(n[0] >= 'A' && n[0] <= 'Z')) return false;
    return std::all_of(n.begin(), n.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Gives e.g. "PRICE N 10.2" for messages: name, type letter, width and decimals.
std::string describe(const FieldDef& f) {
    return f.name + " " + static_cast<char>(f.type) + " " + std::to_string(f.width) + "." + std::to_string(f.decimals);
}

}  // namespace

// Names are upper-cased in place before they are checked, so "Name" and "NAME" count as the same
// name and the second one throws.
RecordLayout::RecordLayout(std::vector<FieldDef> fields, const std::string& file) : file_(file), fields_(std::move(fields)) {
    if (fields_.empty()) throw FieldError(file_, "a table needs at least one field");
    std::set<std::string> seen;
    for (auto& f : fields_) {
        f.name = upper(f.name);
        if (!valid_name(f.name)) throw FieldError(file_, "bad field name \"" + f.name + "\"");
        if (!seen.insert(f.name).second) throw FieldError(file_, "field " + f.name + " is named twice");
        bool ok = false;
        switch (f.type) {
            case FieldType::Character: ok = f.width >= 1 && f.width <= 254 && f.decimals == 0; break;
            case FieldType::Numeric:
                // Zero decimals are always allowed; otherwise the decimals must leave room for a
                // digit and the point, e.g. N 10.2 passes (2 < 9) but N 3.2 throws (2 < 2 fails).
                ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 && (f.decimals == 0 || f.decimals < f.width - 1);
                break;
            case FieldType::Date: ok = f.width == 8 && f.decimals == 0; break;
            case FieldType::Logical: ok = f.width == 1 && f.decimals == 0; break;
        }
        if (!ok) throw FieldError(file_, "bad field layout " + describe(f));
    }
    place();
}

// Looser than the constructor: a name may be any length of printable ASCII without blanks, a C
// field has no upper width bound here, and an N field may have up to 32 digits with decimals below
// the width; place() still limits the whole record length.
RecordLayout RecordLayout::from_file(std::vector<FieldDef> fields, const std::string& file) {
    RecordLayout l;
    l.file_ = file;
    l.fields_ = std::move(fields);
    if (l.fields_.empty()) throw CorruptFile(file, "the table has no fields");
    std::set<std::string> seen;
    for (auto& f : l.fields_) {
        f.name = upper(f.name);
        if (f.name.empty()) throw CorruptFile(file, "a field has no name");
        for (char c : f.name)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                throw CorruptFile(file, "a field name holds unreadable characters");
        if (!seen.insert(f.name).second) throw CorruptFile(file, "field " + f.name + " is named twice");
        bool ok = false;
        switch (f.type) {
            case FieldType::Character: ok = f.width >= 1; break;
            case FieldType::Numeric: ok = f.width >= 1 && f.width <= 32 && f.decimals >= 0 && f.decimals < f.width; break;
            case FieldType::Date: ok = f.width == 8; break;
            case FieldType::Logical: ok = f.width == 1; break;
        }
        if (!ok) throw CorruptFile(file, "bad field layout " + describe(f));
    }
    l.place();
    return l;
}

// Offsets start at 1 because byte 0 is the deleted flag, e.g. fields C 10 and N 5 get offsets 1
// and 11 and a record length of 16.
void RecordLayout::place() {
    offsets_.clear();
    length_ = 1;
    for (const auto& f : fields_) {
        offsets_.push_back(length_);
        length_ += static_cast<std::size_t>(f.width);
    }
    if (length_ > 65535) throw FieldError(file_, "record is longer than 65535 bytes");
}

// Blanks are trimmed from both ends, and each character of the argument is upper-cased and
// compared with the stored name, which is upper case already; "name " therefore finds NAME.
int RecordLayout::index_of(std::string_view name) const {
    // Names are compared without trailing blanks, as structure strings pad them.
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const auto& n = fields_[i].name;
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return a == upper(b); }))
            return static_cast<int>(i);
    }
    return -1;
}

// A blank flag marks the record as not deleted.
void RecordLayout::blank(char* record) const { std::memset(record, ' ', length_); }

// Points into the caller's buffer, so the view is only good while that record buffer lives.
std::string_view RecordLayout::raw(const char* record, int i) const {
    return {record + offset(i), static_cast<std::size_t>(field(i).width)};
}

Value RecordLayout::get(const char* record, int i) const {
    const FieldDef& f = field(i);
    std::string_view s = raw(record, i);
    switch (f.type) {
        case FieldType::Character: return std::string(s);
        case FieldType::Numeric: {
            // An empty result from parse and an exception both end in Decimal(), zero.
            try {
                if (auto d = Decimal::parse(s)) return *d;
            } catch (const std::exception&) {
                // digits beyond what a number holds read as 0, like any unreadable text
            }
            return Decimal();
        }
        // A date text that does not read gives the empty Date.
        case FieldType::Date: return Date::from_dtos(s).value_or(Date());
        // Only the first byte counts: blank, '?', 'F' or anything else reads as false.
        case FieldType::Logical: return s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y';
    }
    return {};
}

void RecordLayout::put(char* record, int i, const Value& v) const {
    const FieldDef& f = field(i);
    char* dst = record + offset(i);
    const auto width = static_cast<std::size_t>(f.width);
    // A nil value of any type blanks the field rather than throwing.
    if (std::holds_alternative<std::monostate>(v)) {
        std::memset(dst, ' ', width);
        return;
    }
    auto mismatch = [&] { throw FieldError(file_, "field " + f.name + " does not take a value of that type"); };
    switch (f.type) {
        case FieldType::Character: {
            const auto* s = std::get_if<std::string>(&v);
            if (!s) mismatch();
            // Longer text is cut and shorter text padded, e.g. "ABCDEFGHIJKL" into C 10 stores
            // "ABCDEFGHIJ".
            std::size_t n = std::min(width, s->size());
            std::memcpy(dst, s->data(), n);
            std::memset(dst + n, ' ', width - n);
            return;
        }
        case FieldType::Numeric: {
            const auto* d = std::get_if<Decimal>(&v);
            if (!d) mismatch();
            // Rounding to the field's decimals and dividing by 10^(kScale − decimals) gives whole
            // units of the last place, e.g. 12.34 into N 8.2 gives 1234.
            if (f.decimals <= Decimal::kScale) {
                // Most values fit 64 bits once rounded: written without the long way through text.
                const platform::Int128 units = d->round(f.decimals).units() / Decimal::pow10(Decimal::kScale - f.decimals);
                char text[64];
                // Units below 10^18 in magnitude keep the cast to int64_t in range; when this or
                // write_str fails, the longer text path below is used.
                if (width <= sizeof text && units > -detail::kPow10[18] && units < detail::kPow10[18] &&
                    detail::write_str(text, f.width, static_cast<int64_t>(units), f.decimals, f.decimals)) {
                    // A leading '*' from write_str means the number did not fit; it throws rather
                    // than store the stars.
                    if (text[0] == '*') throw FieldError(file_, "value " + d->to_plain() + " does not fit field " + describe(f));
                    std::memcpy(dst, text, width);
                    return;
                }
            }
            // Handles magnitudes at or above 10^18 and decimals beyond kScale; the text must be
            // exactly the width long and hold no stars.
            std::string text = d->str(f.width, f.decimals);
            if (text.size() != width || text.find('*') != std::string::npos)
                throw FieldError(file_, "value " + d->to_plain() + " does not fit field " + describe(f));
            std::memcpy(dst, text.data(), width);
            return;
        }
        case FieldType::Date: {
            const auto* d = std::get_if<Date>(&v);
            if (!d) mismatch();
            // The copy is bounded by the width, which is 8 for every date field the layout
            // accepts.
            std::string text = d->dtos();
            std::memcpy(dst, text.data(), std::min(width, text.size()));
            return;
        }
        case FieldType::Logical: {
            const auto* b = std::get_if<bool>(&v);
            if (!b) mismatch();
            *dst = *b ? 'T' : 'F';
            return;
        }
    }
}

}  // namespace platform::table
