#pragma once
// Contractors: the card-file screen of the five class files with its form and tools, and what
// other subsystems use of them: the picker F1 opens in documents (ZO_HELP) and the checks of
// payment discipline (discipline.h). The routines of the screen act on the class table that
// K_KONTRAHENCI names, selected.

#include <string>
#include <string_view>
#include <vector>

#include "contractors/classes.h"
#include "contractors/nip.h"

namespace sklad {

// ---- the screen (dbu_zo.cpp)
// The contractor screen of the class K_KONTRAHENCI. "Brak praw -R" and false when the operator's
// extras list denies the class; false when its table is not open.
bool DBU_ZO();

// ---- the form (form.cpp)
// The fields the form holds, for any class; those the class table lacks are passed over.
const std::vector<std::string>& contractor_fields();
void ZO_READ();  // the current record into the form's variables
void ZO_ZER();   // blank form for a new record; NR_INI takes the operator's number
// The form routines: the code (row 0), the rest (rows 0 to 12).
void ZO_ED_KOD(std::string_view colour);
void ZO_ED_RESZTA(std::string_view colour);
// The rows the form takes: 0 to 12 when the table has e-mail or a second delivery place, else 0
// to 11; the title bar is on the row after.
int contractor_form_last_row();
// Writes the form to the current record under its lock (30 seconds), only what the operator
// changed and never the balance and turnover fields, with the rules of the tax number, the
// payment days and the change stamp NR_INI/DATA_INI. `new_record`: the record was just appended.
// False when the record could not be locked.
bool ZO_REP(bool new_record = false);

// ---- edit, add, delete (edit.cpp); each answers the card file (DE_REFRESH, DE_CONT...)
int EDIT_ZO();
int DOPISZ_ZO(bool from_template = false);
int delete_contractor();
// Whether the class has settlement entries of `code` in the open period.
bool has_settlement_entries(char kto, std::string_view code);

// ---- search, filter, printouts (search.cpp, print.cpp)
int SZUKAJ_ZO();
int FILTR_ZO();
int ZO_WYDRUK();         // F9: the contractor list Druk_Zo through the preview
int envelope();          // Alt-F9
void contractor_keys_help();  // F1: the key list in the viewer

// ---- tax-number tools (nip_tools.cpp)
int nip_tools();  // Alt-F7

// ---- the picker (picker.cpp)
// A browse list over the class table of the current document kind (customers for POMOC 2 and
// 22 unless the kind names another class; K_KONTRAHENCI for orders, 522). Enter fills M_ODB,
// M_NODB, M_NODB1, M_NODB2, M_KODB, M_MODB, M_UODB, M_REGON, M_NIP_KRAJ and M_RABAT from the
// chosen contractor (blanks and 0 for fields its table lacks) and feeds one Enter, so that the
// code field is accepted; Esc leaves everything as it was. True when a contractor was chosen.
bool ZO_HELP(char kto = 0);

// Registers what the contractors give the rest of the program: the pickers F1 opens (POMOC 2,
// 22, 522) and the print procedures (Druk_Zo, the envelope, the key list). Start-up calls it.
void register_contractors();

}  // namespace sklad
