#pragma once
// The five contractor classes: one table each, chosen by K_KONTRAHENCI (1 customers, 2 suppliers,
// 3 employees, 4 other parties, 5 notes), with the settlement letter KTO the ledger uses.

#include <string>
#include <string_view>

#include "platform/value/decimal.h"

namespace sklad {

struct ContractorClass {
    int number;                     // K_KONTRAHENCI
    char kto;                       // "O", "D", "P", "F"; "N" for notes (no settlements)
    std::string_view alias;         // the table's alias in the catalogue
    int area;                       // its work area
    std::string_view title;         // title bar of the screen
    std::string_view name_heading;  // heading of the name column
    std::string_view denial;        // the denial token of its screen ("-RO"); "" for notes
};

// The class of `number`; any other number reads as customers.
const ContractorClass& contractor_class(int number);
// The class of a settlement letter; customers for any other letter.
const ContractorClass& class_of_kto(char kto);
// The class K_KONTRAHENCI names now.
const ContractorClass& current_class();

// Selects the class table's work area; false when it is not open.
bool select_class_table(const ContractorClass& c);

// The balance of the current contractor record: BOWN + OBNAWN + OBWN - (BOMA + OBNAMA + OBMA);
// positive means the contractor owes (Saldo Wn).
platform::Decimal contractor_balance();

}  // namespace sklad
