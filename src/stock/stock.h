#pragma once
// The stock cards: the card-file screen over `as` (one card per item per warehouse), its form
// routines, its tools, and the item picker document entry opens with F1.
//
// Quantities are the documents' and the period close's: the screen writes a quantity only in the
// one repair of F2. Every write is made under the card's lock on the re-read card and touches
// only the fields the operator changed; a new card or a new key is checked for uniqueness under
// the table lock, so two copies typing the same key end with one card.

#include <string>
#include <string_view>
#include <vector>

namespace sklad {

// The stock-card screen; until Esc. `start` is unused (the cost-card entry of the sales desk
// opens the same screen). True.
bool DBU_AS(std::string_view start = "");

// The form: the card into the M_ variables, a blank card, the variables back to the locked card.
void AS_READ();
void AS_ZER();
// False (nothing written) when refused ("To nie jest twoj magazyn") or the card stayed locked.
bool AS_REP();
// The form routines in a colour string. `no_check` drops the warehouse validation (search and
// filter forms); AS_ED0_RESZTA is their short form of name, unit, codes and group.
void AS_ED_KOD(std::string_view colour, bool no_check = false);
void AS_ED_RESZTA(std::string_view colour);
void AS_ED0_RESZTA(std::string_view colour);
// The form's fields the open `as` has, in the form's order.
const std::vector<std::string>& as_form_fields();

// The callbacks of the form's price fields, run when the field is left: each derives the fields
// that follow from it (net, VAT, gross, margin) in the M_ variables. V_PODATEK0 refuses an empty
// code.
bool V_PODATEK0();
bool V_CENA_PZ();
bool V_MARZA();
bool V_CENA();
bool V_CENA2();
bool V_MARZAM();
bool V_CENAM();
bool V_CENA2M();
bool V_CENA_UZ();
bool V_MARZA_UZ();
bool V_CENA3();

// The keys of the screen; each answers the list control (DE_CONT, DE_REFRESH, DE_ABORT).
int EDIT_AS();
int DOPISZ_AS(bool from_template = false);
int SZUKAJ_AS();
int FILTR_AS();
int AS_WYDRUK(std::string_view mode = "");

// The item picker (F1 on item fields): Enter leaves the chosen card current in `as` and its code
// in GET_DATA and in the field being read. True when a card was chosen.
bool AS_HELP();
// Registers AS_HELP for F1 where POMOC is 1, 13, 20, 501 or 513.
void AS_REJESTRUJ();

// Deletes the period's working copies of the card and contractor tables (period close).
void KASUJ_AS_();

}  // namespace sklad
