#pragma once
// The logged-in operator: the session variables copied from the operator's record at login.
// Decisions on rights, profiles and the extras list are made in operators/rights.h only.

#include <string>

#include "session/memvar.h"

namespace sklad {

SESSION_VAR(std::string, M_NR, " ");                      // operator number; "0" is the supervisor
SESSION_VAR(std::string, LM_NR, " ");
SESSION_VAR(std::string, M_NAZWISKO, std::string(30, ' '));
SESSION_VAR(std::string, MM_NAZWISKO, std::string(30, ' '));
SESSION_VAR(std::string, MM_TEL, std::string(25, ' '));
SESSION_VAR(std::string, M_PRAWA, std::string(20, ' '));   // rights string
SESSION_VAR(std::string, M_PRAWA1, std::string(20, 'N'));  // profile string
SESSION_VAR(std::string, M_PRAWA2, "");                    // denial tokens and extras
SESSION_VAR(std::string, M_DRUKARKA, "EPSON");             // the operator's printer description
SESSION_VAR(bool, TOJESTKASA, false);                      // the operator's profile marks a cash desk
SESSION_VAR(std::string, M_SMTP, "");                      // the operator's outgoing mail server
SESSION_VAR(std::string, M_NR_MAG, "");                    // warehouses the operator works on
SESSION_VAR(std::string, M_NR_KASY, "1");                  // the operator's fiscal register
SESSION_VAR(std::string, ARC_MAGAZYN, "");                 // warehouses of a travelling agent's copy
SESSION_VAR(std::string, ARC_KOMU, "");                    // the operator's personal account in zp
SESSION_VAR(std::string, ARC_RD, "");                      // the operator's default document kind
// The supervisor's password in plain text, as last read from the operator table.
SESSION_VAR(std::string, M_BOSS0, "TUMP");
// The supervisor password last accepted in the current document ("####": none yet).
SESSION_VAR(std::string, L_BOSS0, "####");
// Numbers of the operators that are scale stations ("WAGA" in the name or printer description).
SESSION_VAR(std::string, GDZIE_WAGA, "");

}  // namespace sklad
