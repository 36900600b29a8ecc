#pragma once
// The control-code vocabulary of print procedures. The operator's printer kind M_DRUKARKA picks
// the dialect: a kind beginning with "PACKARD" is a laser printer speaking PCL, anything else a
// dot-matrix printer speaking ESC/P. Print procedures take their font strings from here, so a
// sequence is spelt in one place.

#include <optional>
#include <string>
#include <string_view>

namespace sklad {

inline constexpr char ESC = '\x1b';
inline constexpr char FF = '\x0c';

// ---- the printer kind, read by prefix and by contained tokens
bool pcl_printer();       // begins with "PACKARD"
bool pcl_large_printer();  // begins with "PACKARDL": wider normal pitch, larger headlines
bool duplex_printer();    // PCL with "LASER": odd sale printouts get an empty page
bool without_form_feeds();      // contains "-CHR(12)": document printouts write no form feeds
bool fiscal_printer_attached();        // contains "COM" or "DF_IP": a fiscal printer is attached here
// The drive letter written before ":\PDF" in `text`, when there is one.
std::optional<char> pdf_drive(std::string_view text);

// ---- PCL (laser)
// ESC "&l0O", ESC "(10U", ESC "(s0P", ESC "(s" pitch "H", ESC "(s" points "V", ESC "(s0S",
// ESC "(s" weight "B", ESC "(s4101T", ESC "(s2Q".
std::string pcl_font(int pitch, int points, int weight = 0);
std::string pcl_normal();     // 20/10 (12/10 on "PACKARDL")
std::string pcl_small();         // 20/6
std::string pcl_very_small();  // 22/4
std::string pcl_heading();     // 6/14 (6/20 on "PACKARDL")
std::string pcl_bold();   // 12/12, weight 4

// ---- ESC/P (dot-matrix)
std::string escp_spacing(char n);  // ESC "3" n: line spacing
std::string escp_mode(char n);    // ESC "!" n: print mode
std::string escp_underline(bool on);
// The dot-matrix setup. Without arguments writes ESC "3" 0x1C and returns ESC "!" 0x01; with
// them writes ESC "3" spacing and ESC "!" mode and returns ESC "!" mode: the string that puts
// the normal font back after a headline.
std::string DRUK();
std::string DRUK(int spacing, int mode);

// ---- by the printer kind
std::string font_normal();   // PCL normal, or ESC "3" space with ESC "!" 0x05
std::string font_heading();   // PCL headline, or ESC "!" "!"
// The end of a report: the larger of J_PAPIER and 2 empty lines, and on a laser printer a form
// feed followed by a line end.
void end_print();

}  // namespace sklad
