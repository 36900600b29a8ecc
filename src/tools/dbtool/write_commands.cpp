// The commands that write: create, append, index.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>

#include "platform/table/structure.h"
#include "platform/text/cp852.h"
#include "tools/dbtool/commands.h"
#include "tools/dbtool/csv.h"

namespace dbtool {

using platform::FieldDef;
using platform::FieldType;
using platform::Value;
using platform::table::OpenMode;
using platform::table::Table;

namespace {

// Only spaces are trimmed; tabs and other white space stay.
std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A CSV text as the value of field `f`; nullopt with `why` set when it cannot be one.
std::optional<Value> convert(const FieldDef& f, const std::string& text, std::string& why) {
    // The trimmed text is used for numbers, dates and logicals. Character fields take the
    // untrimmed text, so their spaces are kept.
    const std::string t = trim(text);
    switch (f.type) {
        case FieldType::Character: {
            // A NUL in the converted text is read below as a character that code page 852 lacks.
            const std::string bytes = platform::text::from_utf8(text, '\0');
            if (bytes.find('\0') != std::string::npos) {
                why = "has a character that code page 852 lacks";
                return std::nullopt;
            }
            // The width is compared in code-page-852 bytes, one per character, not in UTF-8 bytes.
            if (bytes.size() > std::size_t(f.width)) {
                why = "is longer than the field's " + std::to_string(f.width) + " characters";
                return std::nullopt;
            }
            return Value(bytes);
        }
        case FieldType::Numeric: {
            // An empty cell gives an empty Value, and the field stays blank.
            if (t.empty()) return Value();
            if (auto d = platform::Decimal::parse(t)) return Value(*d);
            why = "is not a number (use a point for decimals)";
            return std::nullopt;
        }
        case FieldType::Date: {
            if (t.empty()) return Value();
            std::optional<platform::Date> d;
            // Only lengths 8 (YYYYMMDD) and 10 (dd.mm.yyyy) can give a date; any other length is
            // refused.
            if (t.size() == 8) d = platform::Date::from_dtos(t);
            if (t.size() == 10) d = platform::Date::from_dmy(t);
            if (d) return Value(*d);
            why = "is not a date (YYYYMMDD or dd.mm.yyyy)";
            return std::nullopt;
        }
        case FieldType::Logical:
            // An empty cell counts as false.
            if (t.empty() || t == "F" || t == "f" || t == "N" || t == "n" || t == "0" || t == "false") return Value(false);
            if (t == "T" || t == "t" || t == "Y" || t == "y" || t == "1" || t == "true") return Value(true);
            why = "is not a logical value (T or F)";
            return std::nullopt;
    }
    return std::nullopt;
}

// Goes through the CSV file once, giving each row to `take` as the bytes of a record of `t`
// (fields the file does not name stay blank).
void read_rows(const std::string& csv, const Table& t, const std::function<void(const std::string&)>& take) {
    // Binary mode hands CR bytes to CsvReader, which handles both CR LF and LF.
    std::ifstream in(csv, std::ios::binary);
    if (!in) throw std::runtime_error(csv + ": cannot be read");
    CsvReader reader(in);
    const auto names = reader.next();
    if (!names) throw std::runtime_error(csv + ": the file is empty; its first line must name the fields");
    std::vector<int> fields;
    for (std::string n : *names) {
        n = trim(n);
        // A UTF-8 byte-order mark is removed from the first name only.
        if (fields.empty() && n.size() >= 3 && n.compare(0, 3, "\xEF\xBB\xBF") == 0) n.erase(0, 3);  // a byte-order mark
        const int i = t.field_index(n);
        // Every header name must be a field of the table. Fields that are not named stay blank in
        // each record.
        if (i < 0) throw std::runtime_error(csv + " line 1: the table has no field \"" + n + "\"");
        fields.push_back(i);
    }
    const auto& layout = t.dbf().layout();
    // One record buffer is reused for all rows; blank clears it for each row so no value carries
    // over.
    std::string record(layout.record_length(), ' ');
    std::vector<std::string> cells;
    try {
        while (reader.next(cells)) {
            auto where = [&] { return csv + " line " + std::to_string(reader.line()); };
            // Every row must have as many cells as the header line. For example, 3 names and a row
            // "a,b" give "2 values for 3 fields".
            if (cells.size() != fields.size())
                throw std::runtime_error(where() + ": " + std::to_string(cells.size()) + " values for " +
                                         std::to_string(fields.size()) + " fields");
            layout.blank(record.data());
            for (std::size_t c = 0; c < fields.size(); ++c) {
                const FieldDef& f = t.fields()[std::size_t(fields[c])];
                std::string why;
                auto v = convert(f, cells[c], why);
                // The first bad cell ends the whole read with its line and field named.
                if (!v) throw std::runtime_error(where() + ": " + f.name + " \"" + cells[c] + "\" " + why);
                try {
                    layout.put(record.data(), fields[c], *v);  // a number too wide says so here
                } catch (const platform::table::FieldError& e) {
                    throw std::runtime_error(where() + ": " + f.name + " \"" + cells[c] + "\": " + e.reason());
                }
            }
            take(record);
        }
    } catch (const CsvError& e) {
        // CsvError is rethrown with the file name, so main reports it as an ordinary error.
        throw std::runtime_error(csv + " " + e.what());
    }
}

// Records waiting in a temporary file (removed when closed).
class Spool {
  public:
    // A file from tmpfile is removed automatically when it is closed.
    Spool() : file_(std::tmpfile()) {
        if (!file_) throw std::runtime_error("cannot make a temporary file");
    }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;
    ~Spool() { std::fclose(file_); }
    void put(const std::string& record) {
        if (std::fwrite(record.data(), 1, record.size(), file_) != record.size())
            throw std::runtime_error("cannot write a temporary file");
    }
    // Each record in turn, in the order put.
    void each(std::size_t length, const std::function<void(std::string_view)>& visit) {
        if (std::fflush(file_) != 0) throw std::runtime_error("cannot write a temporary file");
        std::rewind(file_);
        // The buffer holds a whole number of records, about 1 MiB. With 300-byte records that is
        // 3495 records, or 1,048,500 bytes, so a full read never splits a record.
        std::string buf(std::max<std::size_t>(1, (1u << 20) / length) * length, '\0');
        while (const std::size_t got = std::fread(buf.data(), 1, buf.size(), file_))
            for (std::size_t at = 0; at + length <= got; at += length) visit(std::string_view(buf).substr(at, length));
    }

  private:
    std::FILE* file_;
};

// This checks only that the table file was given.
void need_table(const Args& args, const char* command) {
    if (args.empty()) throw UsageError(std::string(command) + " takes the table file (and its index files)");
}

}  // namespace

int create(const Args& args, std::ostream& out) {
    // Exactly two words are accepted: the table file and the structure text.
    if (args.size() != 2) throw UsageError("create takes the table file and the structure");
    // An existing file is never overwritten.
    if (std::filesystem::exists(args[0])) throw std::runtime_error(args[0] + " already exists; remove it first to replace it");
    const auto fields = platform::table::parse_structure(args[1]);
    Table::create(args[0], fields);
    out << "created " << args[0] << " with " << fields.size() << " fields\n";
    return 0;
}

int append(const Args& args, std::ostream& out) {
    if (args.size() < 2) throw UsageError("append takes the table file, the CSV file and the table's index files");
    Table t(args[0], OpenMode::Shared);
    // The indexes named are opened so that append_record keeps them in step with the new records.
    for (std::size_t i = 2; i < args.size(); ++i) t.open_index(args[i]);
    // The CSV is read once: every row is checked and made a record before the first one is
    // appended, so a bad file changes nothing. Then one table lock for the whole run.
    Spool spool;
    uint64_t rows = 0;
    // First pass: each row is converted and spooled. An error throws before anything reaches the
    // table.
    read_rows(args[1], t, [&](const std::string& record) {
        spool.put(record);
        ++rows;
    });
    // When the lock is refused, nothing has been written yet.
    if (!t.lock_table()) throw std::runtime_error(args[0] + ": another program holds locks on the table; nothing appended");
    spool.each(t.dbf().layout().record_length(), [&](std::string_view record) {
        // Records appended before a lost lock stay in the table.
        if (!t.append_record(record)) throw std::runtime_error(args[0] + ": the table lock was lost; nothing more appended");
    });
    // The table is unlocked and then committed, so the count of records is reported only after
    // both steps.
    t.unlock();
    t.commit();
    out << "appended " << rows << " records to " << args[0] << '\n';
    return 0;
}

int repair(const Args& args, std::ostream& out) {
    need_table(args, "repair");
    // An empty kept path means the header's count was already right and the table file was not
    // touched.
    const platform::table::DbfFile::Repair r = platform::table::DbfFile::repair(args[0], args[0] + ".bad");
    if (r.kept.empty()) {
        out << args[0] << ": the count of " << r.count_before << " records is right; the table is unchanged\n";
    } else {
        out << args[0] << ": count " << r.count_before << " in the header, " << r.count_after << " records in the file; count set to "
            << r.count_after << '\n';
        if (r.bytes_cut > 0) out << "  " << r.bytes_cut << " bytes of a record cut short at the end dropped\n";
        out << "  the file as it was is kept in " << r.kept.string() << '\n';
    }
    // With no index files named, the repair is complete.
    if (args.size() == 1) return 0;
    // Each index from the key its own header holds; one whose header is gone needs its key given.
    int status = 0;
    // The indexes are rebuilt with the table opened exclusively.
    Table t(args[0], OpenMode::Exclusive);
    for (std::size_t i = 1; i < args.size(); ++i) {
        platform::table::NtxInfo info;
        try {
            // Only the key text and the unique flag are taken from the old index's header.
            info = platform::table::NtxFile(args[i], true, true).info();
        } catch (const std::exception& e) {
            std::cerr << "dbtool: repair: " << args[i] << ": its key cannot be read (" << e.what()
                      << "); rebuild it with: dbtool index " << args[0] << ' ' << args[i] << " \"KEY\"\n";
            // An index whose key cannot be read is skipped with exit status 1, and the remaining
            // indexes are still rebuilt.
            status = 1;
            continue;
        }
        platform::table::IndexOptions options;
        options.unique = info.unique;
        // The rebuilt index keeps the old key and uniqueness.
        const int order = t.create_index(args[i], info.key_text, options);
        out << "  " << args[i] << ": rebuilt, key \"" << t.index_key_text(order) << "\"\n";
    }
    t.commit();
    return status;
}

int index(const Args& args, std::ostream& out) {
    if (args.size() != 3) throw UsageError("index takes the table file, the index file and the key expression");
    Table t(args[0], OpenMode::Shared);
    // The key expression is converted from UTF-8 to code page 852, the form in which field names
    // and literals are stored.
    const int order = t.create_index(args[1], platform::text::from_utf8(args[2]));
    t.commit();
    // The report gives the record count, the key as the index stores it, and its key size in
    // bytes.
    out << "indexed " << t.lastrec() << " records of " << args[0] << " into " << args[1] << ", key \"" << t.index_key_text(order)
        << "\", " << t.index(order).info().key_size << " bytes\n";
    return 0;
}

}  // namespace dbtool
