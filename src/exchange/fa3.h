#pragma once
// The structured invoice FA(3) written from a plain description of one sales invoice or its
// correction. Posting fills the description; this file knows only the form, not the tables.
// Texts are code page 852, as inside the program; the XML leaves as UTF-8.

#include <optional>
#include <string>
#include <vector>

#include "platform/value/decimal.h"
#include "platform/value/value.h"

namespace sklad::exchange {

struct Fa3Party {
    std::string nip;       // ten digits; empty for a buyer without one (a consumer)
    std::string name;
    std::string address1;  // street and number
    std::string address2;  // post code and town
    std::string country = "PL";  // of the address; of the EU VAT number too ("EL" for Greece given as "GR")
    std::string vat_ue;          // a buyer of another EU country: its VAT number without the country code
    std::string other_id;        // a buyer elsewhere: its tax identifier
};

// One line. `rate` is the form's rate code: "23", "8", "5", "0 KR", "0 WDT", "0 EX", "zw", "oo"...
struct Fa3Line {
    std::string name;
    std::string unit;
    platform::Decimal quantity;
    platform::Decimal unit_net;
    platform::Decimal net;
    std::string rate;
    bool before_correction = false;  // in a correction: the line as it stood on the corrected invoice
};

// Net and VAT of one rate; in a correction, the change (after minus before).
struct Fa3RateTotal {
    std::string rate;
    platform::Decimal net;
    platform::Decimal vat;
};

struct Fa3Corrected {
    platform::Date issued;
    std::string number;
    std::string ksef_number;  // empty when the corrected invoice was issued outside KSeF
};

struct Fa3Invoice {
    Fa3Party seller;
    Fa3Party buyer;
    platform::Date issued;
    platform::Date sold;  // empty: the same day as issued
    std::string place;    // place of issue, may be empty
    std::string number;
    std::string currency = "PLN";
    platform::Decimal exchange_rate;  // PLN of one unit of a foreign currency: its VAT is also given in PLN
    std::vector<Fa3Line> lines;
    std::vector<Fa3RateTotal> totals;
    std::string exemption_basis;  // the legal basis printed for exempt ("zw") lines
    std::optional<Fa3Corrected> corrects;  // set for a correction (KOR)
    std::string correction_reason;
};

class Fa3Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The XML text. `created` is the moment of writing, "YYYY-MM-DDThh:mm:ssZ". Throws Fa3Error on a
// rate the form does not know, or an exempt line without its legal basis.
std::string fa3_xml(const Fa3Invoice& invoice, const std::string& created);

// The FA(3) namespace, also what the KSeF session is opened for.
inline constexpr const char* kFa3Namespace = "http://crd.gov.pl/wzor/2025/06/25/13775/";

}  // namespace sklad::exchange
