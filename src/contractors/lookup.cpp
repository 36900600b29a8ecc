/*
 * Positions the selected class table on a contractor by code (order 1) or by tax number (order 2,
 * used only when that order's key starts with REGON). Each search puts back the order in force
 * and, on a miss, the record it stood on. KeptPosition does the same restoring for a whole scope.
 * append_contractor runs its checks and the append under one table lock, and releases that lock on
 * every path that returns something other than Added.
 */
#include "contractors/lookup.h"

#include "contractors/contractors.h"
#include "data/access.h"
#include "data/engine.h"
#include "platform/text/basic.h"
#include "session/settings.h"
#include "ui/format.h"

namespace sklad {

KeptPosition::KeptPosition() : order_(INDEXORD()), recno_(RECNO()) {}

KeptPosition::~KeptPosition() {
    ORDSETFOCUS(order_);
    DBGOTO(recno_);
}

bool seek_code(std::string_view code) {
    const long before = RECNO();
    const int order = INDEXORD();
    ORDSETFOCUS(1);
    const bool found = DBSEEK(std::string(code));
    ORDSETFOCUS(order);
    if (!found) DBGOTO(before);
    return found;
}

// DBSEEK lands on the first record with the code, and the loop walks the records that follow with
// the same ODB. Any record other than `except` counts, so the record being edited does not clash
// with itself.
bool code_taken(std::string_view code, long except) {
    KeptPosition kept;
    ORDSETFOCUS(1);
    for (bool found = DBSEEK(std::string(code)); found && !EOF() && field_text("ODB") == code; DBSKIP(1))
        if (RECNO() != except) return true;
    return false;
}

// The tax-number order is recognised only by order 2's key starting with REGON, in any letter
// case.
bool has_nip_order() { return UPPER(INDEXKEY(2)).starts_with("REGON"); }

bool seek_nip(std::string_view nip) {
    if (!has_nip_order()) return false;
    const long before = RECNO();
    const int order = INDEXORD();
    ORDSETFOCUS(2);
    const bool found = DBSEEK(std::string(nip));
    ORDSETFOCUS(order);
    if (!found) DBGOTO(before);
    return found;
}

bool nip_blocked(std::string_view nip) {
    return current_class().number == 1 && J_BLOKUJ_N == "T" && has_nip_order() && platform::text::trim(nip).size() == 13;
}

AppendResult append_contractor(std::string_view code, std::string_view nip) {
    // The table lock keeps every other copy from appending or writing meanwhile, so what the
    // checks find stays true until the new record is written.
    if (!FIL_LOCK(15)) return AppendResult::Busy;
    // The code is checked before the tax number, so when both are taken the answer is CodeTaken. A
    // found seek leaves the pointer on the contractor that holds the value.
    if (seek_code(code)) {
        DBUNLOCK();
        return AppendResult::CodeTaken;
    }
    if (nip_blocked(nip) && seek_nip(nip)) {
        DBUNLOCK();
        return AppendResult::NipTaken;
    }
    if (!ADD_REC(15)) {
        DBUNLOCK();
        return AppendResult::Busy;
    }
    if (!ZO_REP(true)) {  // cannot happen under the table lock; no blank record is left behind
        DBDELETE();
        DBUNLOCK();
        return AppendResult::Busy;
    }
    return AppendResult::Added;
}

}  // namespace sklad
