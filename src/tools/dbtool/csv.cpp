/*
 * Reads CSV rows through a 64 KiB buffer of its own: get refills buf_ whenever pos_ reaches its
 * end, and peek steps back one byte. next scans one row a character at a time, keeping a quoted
 * state, and counts every newline, including newlines inside quotes, in next_line_. As a result,
 * line_ gives the line the row began on.
 */
#include "tools/dbtool/csv.h"

namespace dbtool {

int CsvReader::get() {
    // At the start buf_ is empty and pos_ is 0, so the first call fills the buffer.
    if (pos_ == buf_.size()) {
        buf_.resize(1u << 16);
        in_.read(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        // Near the end of the stream gcount is short; it is 0 at the very end, and that is
        // reported as eof.
        buf_.resize(static_cast<std::size_t>(in_.gcount()));
        pos_ = 0;
        if (buf_.empty()) return std::char_traits<char>::eof();
    }
    // The byte is cast to unsigned char so that bytes of 0x80 and above stay positive and can
    // never equal eof.
    return static_cast<unsigned char>(buf_[pos_++]);
}

int CsvReader::peek() {
    const int c = get();
    // Stepping back is valid because get has just taken a byte from the current buffer, so pos_ is
    // at least 1.
    if (c != std::char_traits<char>::eof()) --pos_;
    return c;
}

bool CsvReader::next(std::vector<std::string>& row) {
    int c = get();
    // Blank lines between rows are passed over.
    while (c == '\n' || c == '\r') {
        if (c == '\n') ++next_line_;
        c = get();
    }
    if (c == std::char_traits<char>::eof()) return false;
    line_ = next_line_;
    // row is reused between calls. cell() only makes it longer, and the resize at the end cuts off
    // any cells left from a longer earlier row.
    std::size_t cells = 1;
    auto cell = [&]() -> std::string& {
        if (row.size() < cells) row.resize(cells);
        return row[cells - 1];
    };
    cell().clear();
    bool quoted = false;
    bool was_quoted = false;
    for (;; c = get()) {
        if (c == std::char_traits<char>::eof()) {
            if (quoted) throw CsvError("line " + std::to_string(line_) + ": a quoted field is not closed");
            break;
        }
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes adds one quote and stays in quoted mode.
                if (peek() == '"') {
                    get();
                    cell() += '"';
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++next_line_;
                cell() += static_cast<char>(c);
            }
            continue;
        }
        // A quote opens quoting only at the start of a cell and only once per cell. So "ab"cd
        // gives abcd, and x"y keeps its quote as a plain character.
        if (c == '"' && cell().empty() && !was_quoted) {
            quoted = was_quoted = true;
        } else if (c == ',') {
            ++cells;
            cell().clear();
            was_quoted = false;
        } else if (c == '\n') {
            ++next_line_;
            break;
        } else if (c != '\r') {
            cell() += static_cast<char>(c);
        }
    }
    // A trailing comma adds an empty last cell, so "a," gives two cells.
    row.resize(cells);
    return true;
}

std::optional<std::vector<std::string>> CsvReader::next() {
    std::vector<std::string> row;
    if (!next(row)) return std::nullopt;
    return row;
}

}  // namespace dbtool
