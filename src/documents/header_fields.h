#pragma once
// The validators of the header's date, payment and warehouse fields over the M_ variables of the
// document being entered (KLUCZ the editor's mode): each asks header_rules.h, shows what it says
// and puts the values back; false keeps the cursor in the field.

#include "documents/header_rules.h"

namespace sklad {

// The open period (HH) as dates, and its month's name as the messages give it.
Period open_period();
// The messages of a decision, in order (a beep first where asked).
void say(const std::vector<Said>& said);

bool SPR_DATA();    // M_DATA; M_DATA_FA takes it when empty
bool SPR_SPZ();     // M_SPZ, M_TEZ, M_TERMIN
bool SPR_TERMIN();  // M_TERMIN -> M_TEZ
bool SPR_TEZ();     // M_TEZ -> M_TERMIN
// M_MAG: a warehouse of the operator's list (M_NR_MAG, when it has one); never blank or "0". A new
// receipt paid by card without a customer goes to POLKARD and the form ends there.
bool SPR_MAG();

}  // namespace sklad
