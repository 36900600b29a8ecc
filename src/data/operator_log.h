#pragma once
// The operator log operator.txt in the working folder and its archives: session entries, audit
// events, and the yearly ("oper" + yyyy + ".txt") and monthly ("operator\20yy_mm.txt")
// rotations. Lines end in CR LF and are written in UTF-8, for the people who read them in a
// terminal or an editor (older logs may still hold lines in code page 852). The log and its archives are written only while J_KANTY is "T"
// (the program-start entry "E" and the card entry "3" excepted).
//
// Every entry is one write on a file opened for appending, so entries of copies writing at once
// never mix. A rotation first renames the log to a name of its own process, which only one copy
// can do, and appends it to the archive: an archive that exists already is added to, not lost.
//
// The session entries of operators ("P", "K") and the card entry ("3") are kept only where the
// installation asks for them with the marker file SESJE.TXT.

#include <string>
#include <string_view>

namespace sklad {

// Session entries: "P" an operator starts, "K" ends, "3" tampered with a loyalty card, "E" the
// program was started. Rereads the settings first and saves J_DAT_OPE/J_TIM_OPE after writing.
// False (after "Problem_" and the error number) when the log cannot be made.
bool CZAS_PRACY(std::string_view mode);

// Event 0: makes sure operator.txt exists (start-up housekeeping on workstation 1). Other
// events append `text` (the caller composes its lines, in the program's code page). False when the log cannot be
// made.
bool TWORZ_KANT(int event, std::string_view text = "");

// Moves operator.txt to the archive `target` (a program path such as "OPERATOR\2024_01.TXT")
// and starts an empty log. True.
bool KAS_KANTY(std::string_view target);

// The monthly rotation at the end of a full index rebuild: while the open period (HH) is today's
// month, a non-empty log goes to the archive of the month before, unless that archive exists.
void archive_operator_log();

// Appends `line` and CR LF to a text file of the working folder, creating it when missing (a
// link under its name is not written through).
bool DOKLEJ_TXT(std::string_view file, std::string_view line);

// Appends `line` (in the program's code page; written as UTF-8 like the other logs) to the failure
// log of the open period, "REROZU\20yy_mm.TXT" after HH, creating its folder: the supervisor's
// record of deletions, restores and corrections of settled documents. False when it cannot be
// written.
bool failure_log(std::string_view line);

// A log of the working folder (name in any letter case) in the program's code page, for showing:
// UTF-8 lines converted, older code-page lines as they are; "" when there is none.
std::string read_log_text(const std::string& name);

}  // namespace sklad
