#pragma once
// The FA(3) description of a stored document: its header in `dowod`, its lines in `dow`, the kind
// in `slow`, the seller in `firma`, read through the invoice printout's reader so that the
// e-invoice and the paper say the same; the per-rate figures come from the one totals routine.

#include <string>
#include <string_view>

#include "exchange/fa3.h"

namespace sklad::exchange {

// The document `rd` + `nrd` (the number as the table holds it, or trimmed) of the open period.
// Throws Fa3Error when it is not stored or cannot be an e-invoice (the firm has no NIP...).
// Every area and position is given back.
Fa3Invoice fa3_of_document(std::string_view rd, std::string_view nrd);

// Where the goods go, for the zero rate.
enum class SaleArea { Domestic, EuropeanUnion, Export };

// The form's rate code of a line's VAT code (" 23" -> "23"; " 0" -> "0 KR", "0 WDT" or "0 EX" by
// the area; "ZW" -> "zw", "NP" -> "np I"); "" for a code the form does not know.
std::string fa3_rate(std::string_view podatek0, SaleArea area);

// Whether the two-letter code is a country of the EU VAT area (Greece as "GR" or "EL").
bool eu_country(std::string_view code);

// The legal basis printed for exempt lines: the first line of the firm's file "KSEF_ZW.TXT" in
// the working folder, else the general article of the VAT act.
std::string exemption_basis();

}  // namespace sklad::exchange
