#pragma once
// Finding contractors by code and by tax number in the selected class table, and appending a new
// one so that no two copies adding at once end with the same code (or, when duplicates are
// blocked, the same tax number) twice.

#include <string>
#include <string_view>

namespace sklad {

// The selected area's order and record, given back when the scope ends.
class KeptPosition {
  public:
    KeptPosition();
    ~KeptPosition();
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;

  private:
    int order_;
    long recno_;
};

// Moves to the contractor with `code` (8 characters) and answers true; otherwise stays and
// answers false. The order in force is kept.
bool seek_code(std::string_view code);
// Whether a contractor other than record `except` has `code`; the pointer stays.
bool code_taken(std::string_view code, long except);
// Whether the class table has the tax-number order (customers: order 2 on REGON).
bool has_nip_order();
// Moves to a contractor with the tax number `nip` as written and answers true; otherwise stays.
bool seek_nip(std::string_view nip);
// Whether a new customer with `nip` must not share it: J_BLOKUJ_N is "T", the table has the
// tax-number order and the number has 13 characters.
bool nip_blocked(std::string_view nip);

enum class AppendResult { Added, CodeTaken, NipTaken, Busy };
// Appends a contractor from the form (ZO_REP for a new record) under the table lock, after
// checking under that lock that neither the code nor a blocked tax number is taken; when one is,
// nothing is appended and the pointer stands on the contractor that has it. Busy: the table or
// the new record could not be locked; nothing changed.
AppendResult append_contractor(std::string_view code, std::string_view nip);

}  // namespace sklad
