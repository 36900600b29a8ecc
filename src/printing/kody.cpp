/*
 * Reads the operator's printer kind M_DRUKARKA by prefix or by contained token and builds the PCL
 * or ESC/P control strings that print procedures put around their text. pcl_font is the single
 * place where a PCL font sequence is put together; the named PCL fonts only choose its pitch,
 * points and weight. DRUK writes its setup to the output at once and returns the mode string that
 * the caller prints later. end_print writes the tail of a report.
 */
#include "printing/kody.h"

#include <algorithm>
#include <cctype>

#include "data/settings_file.h"
#include "session/printing.h"
#include "ui/console.h"

namespace sklad {

namespace {

// substr clamps to the text, so a text shorter than the prefix simply compares unequal.
bool begins(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool holds(std::string_view text, std::string_view token) { return text.find(token) != std::string_view::npos; }

}  // namespace

// A kind beginning with "PACKARDL" also begins with "PACKARD", so a large printer always counts as
// a PCL printer too.
bool pcl_printer() { return begins(M_DRUKARKA, "PACKARD"); }
bool pcl_large_printer() { return begins(M_DRUKARKA, "PACKARDL"); }
bool duplex_printer() { return pcl_printer() && holds(M_DRUKARKA, "LASER"); }
bool without_form_feeds() { return holds(M_DRUKARKA, "-CHR(12)"); }
bool fiscal_printer_attached() { return holds(M_DRUKARKA, "COM") || holds(M_DRUKARKA, "DF_IP"); }

// Each ":\PDF" occurrence is tried in turn; one at the very start or after a non-letter is
// skipped, and the letter before the first usable one is returned in upper case.
std::optional<char> pdf_drive(std::string_view text) {
    for (std::size_t at = text.find(":\\PDF"); at != std::string_view::npos; at = text.find(":\\PDF", at + 1)) {
        if (at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1])))
            return static_cast<char>(std::toupper(static_cast<unsigned char>(text[at - 1])));
    }
    return std::nullopt;
}

std::string pcl_font(int pitch, int points, int weight) {
    const std::string e(1, ESC);
    return e + "&l0O" + e + "(10U" + e + "(s0P" + e + "(s" + std::to_string(pitch) + "H" + e + "(s" +
           std::to_string(points) + "V" + e + "(s0S" + e + "(s" + std::to_string(weight) + "B" + e + "(s4101T" + e +
           "(s2Q";
}

std::string pcl_normal() { return pcl_font(pcl_large_printer() ? 12 : 20, 10); }
std::string pcl_small() { return pcl_font(20, 6); }
std::string pcl_very_small() { return pcl_font(22, 4); }
std::string pcl_heading() { return pcl_font(6, pcl_large_printer() ? 20 : 14); }
std::string pcl_bold() { return pcl_font(12, 12, 4); }

std::string escp_spacing(char n) { return {ESC, '3', n}; }
std::string escp_mode(char n) { return {ESC, '!', n}; }
std::string escp_underline(bool on) { return {ESC, '-', on ? '1' : '0'}; }

std::string DRUK() {
    // Written at once; only the returned mode string is left for the caller to print.
    QQOUT(escp_spacing('\x1c'));
    return escp_mode('\x01');
}

std::string DRUK(int spacing, int mode) {
    QQOUT(escp_spacing(static_cast<char>(spacing)) + escp_mode(static_cast<char>(mode)));
    return escp_mode(static_cast<char>(mode));
}

std::string font_normal() { return pcl_printer() ? pcl_normal() : escp_spacing(' ') + escp_mode('\x05'); }
std::string font_heading() { return pcl_printer() ? pcl_heading() : escp_mode('!'); }

void end_print() {
    // Always at least two empty lines: a J_PAPIER of 0 or a negative value still gives two.
    for (int i = 0; i < std::max(J_PAPIER, 2); ++i) QOUT();
    if (pcl_printer()) {
        // The form feed goes out without a line end, and the following QOUT ends that line.
        QQOUT(std::string(1, FF));
        QOUT();
    }
}

}  // namespace sklad
