/*
 * Works out one kind of display and turns it into colour strings for the frame, the current list
 * row and the pickers, and paints the help line. look() is worked out again on every call, so a
 * change of display mode, of the SMALL.TXT marker or of the operator's profile shows in the next
 * colour asked for. show_key_line paints the whole line in the default colour first, then paints
 * the key names over it.
 */
#include "screens/colours.h"

#include "data/access.h"
#include "session/operator.h"
#include "ui/console.h"

namespace sklad {

namespace {

enum class Look { Colour, SalesDesk, Small, Mono };

// The order of the tests sets the precedence: monochrome wins over SMALL.TXT, which wins over the
// sales desk.
Look look() {
    if (!ISCOLOR()) return Look::Mono;
    if (FILE_X("SMALL.TXT")) return Look::Small;
    if (TOJESTKASA) return Look::SalesDesk;
    return Look::Colour;
}

}  // namespace

std::string colour_frame() {
    switch (look()) {
        case Look::Mono: return "N/W,W/N";
        case Look::Small: return "W+/G";
        case Look::SalesDesk: return "W+/GR";
        case Look::Colour: break;
    }
    return "W+/B";
}

std::string colour_row() {
    switch (look()) {
        case Look::Mono:
        case Look::Small: return "N/W";
        case Look::SalesDesk: return "W+/GR";
        case Look::Colour: break;
    }
    return "W+/R";
}

std::string colour_picker() {
    switch (look()) {
        case Look::Mono: return "N/W,W/N";
        case Look::Small: return "G/W,W+/G";
        case Look::SalesDesk: return "GR/W,W+/GR";
        case Look::Colour: break;
    }
    return "B/W,W+/B";
}

void show_key_line(std::string_view text, bool filter, int row) {
    std::string line(text.substr(0, 80));
    line.resize(80, ' ');
    DISPOUTAT(row, 0, line, "W/N");
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A key name starts at a non-space at column 0 or after a space, and is lit only when a
        // dash ends it before any space: "F4-Edycja" lights "F4", while "Esc Koniec" lights
        // nothing.
        if (line[i] == ' ' || (i > 0 && line[i - 1] != ' ')) continue;
        std::size_t end = line.find_first_of(" -", i);
        if (end != std::string::npos && line[end] == '-' && end > i)
            DISPOUTAT(row, static_cast<int>(i), line.substr(i, end - i), COLOUR_KEY_NAME);
    }
    if (filter) {
        // Only the first "Filtr" is reversed; a line without it shows no mark.
        std::size_t at = line.find("Filtr");
        if (at != std::string::npos) DISPOUTAT(row, static_cast<int>(at), "Filtr", COLOUR_FILTER_MARK);
    }
}

}  // namespace sklad
