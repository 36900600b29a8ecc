#pragma once
// The check of a tax number against the public registers (the national VAT register and the EU
// one), done by an outside program that vat.ini names (NipCommand, README). The program is run
// from an argument vector, never through a shell:
//   <program and its fixed words> NIP <prefix> <number> <answer file> <bank account>
// with the prefix, the number and the account reduced to letters and digits. It writes its answer
// into the answer file: a first line "T" (an active VAT payer) or "N" (not registered, or not
// active), then, optionally, a line to show the operator. Anything short of such an answer, in
// time and with the program ending well, leaves the number not verified: never valid.

#include <chrono>
#include <string>
#include <string_view>

namespace sklad {

enum class RegisterAnswer { Valid, Invalid, NotVerified };

struct RegisterCheck {
    RegisterAnswer answer = RegisterAnswer::NotVerified;
    std::string text;  // the program's line, or why the number is not verified (code page 852)
};

// The answer file of this workstation: "rob\NIP" + STR2(STACJA) + ".TXT".
std::string register_answer_file();

// Runs the check; `limit` bounds the program's time, after which it is killed.
RegisterCheck check_nip_register(std::string_view prefix, std::string_view number, std::string_view account,
                                 std::chrono::milliseconds limit = std::chrono::seconds(30));

// The check of the current contractor of the selected class table, with its answer in a window.
void nip_register_check();

}  // namespace sklad
