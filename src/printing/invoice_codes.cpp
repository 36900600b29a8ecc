/*
 * One source function for the whole process, set through set_invoice_code_source, produces the
 * codes of a document; invoice_codes only forwards the request to it. code_block_lines turns the
 * returned module grids into text: each character row covers two module rows, codes stand side by
 * side, and one extra line carries the captions.
 */
#include "printing/invoice_codes.h"

#include <algorithm>
#include <utility>

namespace sklad {

namespace {

// A function-local static exists before its first use, and replacing it affects every later call.
InvoiceCodeSource& source() {
    static InvoiceCodeSource current;
    return current;
}

constexpr int kQuiet = 2;
constexpr int kGap = 6;  // characters between two codes

// Coordinates outside the code read as light, which gives the quiet zone and fills the rows below
// a shorter code.
bool dark_at(const PrintedCode& c, int x, int y) {
    if (x < 0 || y < 0 || x >= c.size || y >= c.size) return false;
    return c.dark[static_cast<std::size_t>(y * c.size + x)];
}

}  // namespace

void set_invoice_code_source(InvoiceCodeSource s) { source() = std::move(s); }

std::vector<PrintedCode> invoice_codes(std::string_view rd, std::string_view nrd) {
    if (!source()) return {};
    return source()(rd, nrd);
}

std::vector<std::string> code_block_lines(const std::vector<PrintedCode>& codes) {
    std::vector<std::string> lines;
    if (codes.empty()) return lines;
    int tallest = 0;
    for (const PrintedCode& c : codes) tallest = std::max(tallest, c.size + 2 * kQuiet);
    // Halved and rounded up: a 21-module code plus two quiet zones of 2 is 25 modules, so 13
    // character rows, the last one's lower half falling outside and printing light.
    const int rows = (tallest + 1) / 2;
    lines.assign(static_cast<std::size_t>(rows + 1), "");
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const PrintedCode& c = codes[i];
        const int width = c.size + 2 * kQuiet;
        for (int r = 0; r < rows; ++r) {
            std::string& out = lines[static_cast<std::size_t>(r)];
            if (i > 0) out.append(kGap, ' ');
            for (int x = 0; x < width; ++x) {
                // Character row r shows module rows 2r and 2r+1, both shifted by the quiet zone.
                const bool top = dark_at(c, x - kQuiet, 2 * r - kQuiet), bottom = dark_at(c, x - kQuiet, 2 * r + 1 - kQuiet);
                out += top && bottom ? '\xDB' : top ? '\xDF' : bottom ? '\xDC' : ' ';
            }
        }
        std::string& caption = lines.back();
        if (i > 0) caption.append(kGap, ' ');
        // A caption wider than its code is cut; a shorter one is centred, with the odd blank going
        // to the right.
        std::string text = c.caption.substr(0, static_cast<std::size_t>(width));
        const std::size_t left = (static_cast<std::size_t>(width) - text.size()) / 2;
        caption += std::string(left, ' ') + text + std::string(static_cast<std::size_t>(width) - left - text.size(), ' ');
    }
    // When a line is all blanks, find_last_not_of gives npos, npos + 1 wraps to 0, and the whole
    // line is erased.
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    return lines;
}

}  // namespace sklad
