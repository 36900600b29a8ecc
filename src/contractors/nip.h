#pragma once
// The tax number (NIP) test. A number is written with or without dashes and blanks, after the
// country prefix; "PL" is home. Ten digits carry a checksum: weights 6 5 7 2 3 4 5 6 7 on the
// first nine, the sum modulo 11 equal to the tenth (a remainder of 10 never is). Eleven digits are
// a personal identity number, taken only with the marker file PESEL.TXT. A number after a foreign
// prefix (letters other than "PL") is not ours to check.

#include <string>
#include <string_view>

namespace sklad {

enum class NipCheck {
    Empty,        // no number at all
    Foreign,      // a foreign prefix: passes unchecked
    Good,
    BadLength,    // not 10 digits (nor 11 with PESEL.TXT)
    BadChecksum,
};

// The test of prefix and number written together ("PL 123-456-32-18", "DE123456789").
NipCheck check_nip(std::string_view text);
// The digits of a number, nothing else.
std::string nip_digits(std::string_view text);

// True when the number is bad. Quiet: a wrong length or checksum is bad. Otherwise (the form's
// call) a checksum failure shows "ZŁY NIP" and the number is accepted; a wrong length is bad
// without a message, and the form keeps the cursor in the field.
bool ZLY_NIP(std::string_view text, bool quiet = false);

}  // namespace sklad
