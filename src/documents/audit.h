#pragma once
// The operator audit of documents: what an operator deleted, left unsaved or lowered in value.
// One line a month per operator in "kant\r" + year + "_" + month + "." + operator number, and,
// with J_KANTY "T", three lines in operator.txt. Written after every lock of the posting is
// released: a log line never holds up another copy.

#include <string>

#include "platform/value/decimal.h"

namespace sklad {

struct AuditEvent {
    std::string rd, nrd;           // the document
    std::string text;              // what happened, e.g. "123.00 skasowano"
    std::string contractor;        // its code (" dla " + code); blank: none
    std::string contractor_name;   // for operator.txt
    platform::Decimal value_old, value_new;
    bool removed = false;          // " zlikwidowano" rather than " zmieniono na " + new value
};

// The file the operator's events of today's month go to ("kant/r2026_12.3").
std::string audit_file();
// Appends the event; false when a file could not be written (the reason is in bledy.txt).
bool audit_document(const AuditEvent& e);

}  // namespace sklad
