#pragma once
// Operators: the operator table `prawa`, the operator change with its list (login, logout, the
// administrators' editors), passwords and the supervisor's authorisation. The session variables
// and the rights tests are in operators/rights.h, which this header includes.
//
// The routines that take the list act on its current record: the record of `prawa` the lit row
// shows. Every change of a record is made under that record's lock and is lost, without a
// message, when the lock cannot be had in time.

#include <string>
#include <string_view>

#include "data/layouts.h"
#include "operators/rights.h"
#include "screens/browse_list.h"

namespace sklad {

// ---- the operator table (prawa_table.cpp)
inline constexpr int OBSZAR_PRAWA = 101;  // work area of prawa
// The restore password of the special-functions menu; it also starts the operators' service code.
inline constexpr std::string_view HASLO_ODTWARZANIA = "REROZU";
// Marker file that switches the service codes of the login on (off without it).
inline constexpr std::string_view KODY_SERWISOWE = "KODSERW.TXT";

// The layout of the operator table, and as a structure string for the table at `path`.
const Fields& prawa_layout();
std::string structure_prawa(std::string_view path);
// A missing operator table is created with the supervisor's record "0": named "Administrator",
// every right, no profile, no password. True when it was created now.
bool create_prawa();
// The name of operator `nr` (30 characters; blanks when there is none). Opens and closes the
// table when it is not open.
std::string PRAWA_NAZ(std::string_view nr);
// The password of the current record of prawa as it is kept: a hash (password_hash.cpp), or,
// set under the old scheme, the password itself unscrambled (10 characters); blanks for none.
std::string record_password();
// M_BOSS0 from the supervisor's record of prawa (selected and open); the record stays current.
void take_supervisor_password();
// Whether prawa with `fields` is older than the layout the operator routines need.
bool prawa_needs_rebuild(const Fields& fields);
// With prawa selected in its area: brings it to the current layout, only while this copy holds
// the firm table exclusively (taking the token for the upgrade when no other copy runs). Values
// of fields whose type changed are lost and named in "Sprawdz: ...". Afterwards prawa is open
// shared again and M_BOSS0 taken anew; false when it cannot be reopened.
bool rebuild_prawa();

// ---- password scrambling (scramble.cpp): one operation in both directions
// Each character combined with the key by exclusive-or. The result is max(10, length of text)
// long, the text repeating when shorter; with n > 0 exactly n long.
std::string MOJ_ENCODE(std::string_view text, int n = 0);
std::string MOJ_DECODE(std::string_view text, int n = 0);

// ---- password hashes (password_hash.cpp)
// The width of HASLO: a hash with its salt and settings.
inline constexpr int HASLO_WIDTH = 128;
// A salted slow hash of `typed`, its letter case kept; "" when the system could not make one.
std::string password_hash(std::string_view typed);
bool is_password_hash(std::string_view stored);
// Whether `typed` is the password `stored` (as record_password gives it; blanks accept anything),
// compared in constant time.
bool password_accepts(std::string_view stored, std::string_view typed);
// What HASLO keeps for a newly set password: its hash, or the scramble of blanks for none; ""
// when no hash could be made (nothing must be stored then).
std::string stored_password_of(std::string_view typed);

// ---- the operator change (login.cpp)
// The operator list, then the logged-in operator's workstation set-up. False only when the list
// was left with Esc while nobody is logged in: the caller then asks whether to end the work, and
// calls it again when the answer is no.
bool ZMIANAOPERATORA();
// Before the administrator settings editor of the "install" start: true when the supervisor has
// no password or typed it (two attempts).
bool administrator_password();
// Login on the list's record; true when someone is logged in afterwards.
bool ZALOGOWANIE(BrowseList& list);
// Logout of the logged-in operator. True.
bool WYLOGOWAC();
// The scale driver's start at an operator change (serial port 1 to 4, mode); nothing to start
// until the scale driver is built.
void DIBAL_INIT(int port, int mode);

// ---- the operator list (operator_list.cpp)
// False when the operator table cannot be opened.
bool TB_PRAWA();

// ---- the administrators' editors (editors.cpp, workstation_profile.cpp)
// Name editor; `new_number` (a just added operator's number) is shown before the name. True.
bool EDNAZWISKA(BrowseList& list, std::string_view new_number = "");
// Rights editor; display only with `show_only` or on the supervisor's record. True.
bool EDPRAW(BrowseList& list, bool show_only = false);
// Profile editor; the same display-only rule. True.
bool EDPRAW1(BrowseList& list, bool show_only = false);
// Extras list editor of the current record.
void USTAW_PRAWA2();
// Adds an operator after the last one and edits his name. True when a record was added.
bool add_operator(BrowseList& list);
// Workstation profile editor of the current record: printer, warehouses, register, kind, mail.
void USTAL_DRUKARKE();

// ---- passwords (passwords.cpp)
// The logged-in operator's password change on his own record. True when the list is to close.
bool ZMIANAHASLA(BrowseList& list);
// After a login with a password kept under the old scheme: asks for a new one (twice) and keeps
// its hash; after Esc the old one stays and is asked for again at the next login.
void renew_password(BrowseList& list);
// The correction password J_BOSS. True.
bool ZMIANABOSSA();
// The correction password every installation starts with (the default of J_BOSS).
std::string default_repair_password();
// The password prompt for `expected` (two attempts) that never takes a password beginning with
// "HAS" as an order to only read the typed text.
bool password_matches(std::string_view expected, std::string_view title = "");
// The supervisor's authorisation of an exception; one success covers the rest of the document
// (L_BOSS0 holds the password accepted).
bool supervisor_consent(std::string_view title = "");

}  // namespace sklad
