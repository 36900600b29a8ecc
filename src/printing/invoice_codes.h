#pragma once
// The verification codes printed on an invoice (the national e-invoice system's QR codes). What
// the codes say is the data exchange's business, above printing: the shell registers its source
// at start-up; printing only lays out squares of modules with a caption under each.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sklad {

struct PrintedCode {
    int size = 0;            // modules a side, without the quiet zone
    std::vector<bool> dark;  // row by row
    std::string caption;     // printed centred under the code
};

using InvoiceCodeSource = std::function<std::vector<PrintedCode>(std::string_view rd, std::string_view nrd)>;

// Replaces the source; an empty one prints no codes.
void set_invoice_code_source(InvoiceCodeSource source);
// The codes of the stored document `rd` + `nrd`; none without a source or when it has none.
std::vector<PrintedCode> invoice_codes(std::string_view rd, std::string_view nrd);

// The codes side by side as lines of text: two modules a character, upper and lower half blocks
// of code page 852, a quiet zone of two modules around each, the captions centred below.
std::vector<std::string> code_block_lines(const std::vector<PrintedCode>& codes);

}  // namespace sklad
