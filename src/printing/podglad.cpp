/*
 * Shows a printout or text file in a scrolling 80-column viewer and acts on it from the keys. It
 * can print the file whole, in part or after blank lines, copy it to text, table or editor files,
 * or hand it to PDF and mail. READTEXT loads the bytes, converts UTF-8 lines of text files to code
 * page 852, splits them into lines, and then loops drawing the View and reading a key. Every
 * action works on the View's bytes; when they were converted, printing writes them to a copy first
 * so the printer gets what was shown. Screen, colour and cursor are saved on entry and restored on
 * exit.
 */
#include "printing/podglad.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/access.h"
#include "data/engine.h"
#include "platform/text/cp852.h"
#include "printing/drukarka.h"
#include "printing/kody.h"
#include "printing/pliki.h"
#include "printing/poczta.h"
#include "printing/pytania.h"
#include "printing/wydruk.h"
#include "session/data.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"
#include "ui/kalk.h"

namespace sklad {

namespace {

// Furthest horizontal scroll in columns; Right and End stop here.
constexpr int kMaxOffset = 800;

struct View {
    std::string file;
    std::string bytes;     // as shown: code page 852
    bool converted = false;  // the file's UTF-8 lines were converted: printing takes a copy
    std::vector<TextLine> lines;
    // Screen rows used for text; row 24 holds the status line.
    int rows = 24;
    // Index of the first line shown.
    std::size_t top = 0;
    // Columns cut from the left of every line.
    int offset = 0;

    // Highest top that still fills the screen: 100 lines on 24 rows give 76, and with no more
    // lines than rows it is 0.
    std::size_t last_top() const { return lines.size() > static_cast<std::size_t>(rows) ? lines.size() - rows : 0; }
    std::string_view line(std::size_t i) const {
        return std::string_view(bytes).substr(lines[i].start, lines[i].length);
    }

    void draw() const {
        DISPBEGIN();
        for (int r = 0; r < rows; ++r) {
            std::string text;
            std::size_t i = top + static_cast<std::size_t>(r);
            if (i < lines.size()) {
                std::string_view l = line(i);
                // Lines shorter than the offset show as blank, and every row is cut or padded to
                // 80 columns so old text is overwritten.
                if (static_cast<std::size_t>(offset) < l.size()) text = l.substr(static_cast<std::size_t>(offset), 80);
            }
            text.resize(80, ' ');
            DISPOUTAT(r, 0, text, "N/W");
        }
        // The name is cut or padded to 23 columns so the key help always starts in the same
        // column.
        std::string name = file.substr(0, 23);
        name.resize(23, ' ');
        DISPOUTAT(24, 0, name + "Keys: ^V<> PgUp PgDn     F5-Druk (Alt_F5)     Esc-Wyjscie");
        DISPEND();
    }
};

// The file the partial printouts are copied into: the spool name without its last character;
// for a text file shown converted, this workstation's print file.
std::string part_file(const View& v) { return v.converted ? print_file() : v.file.substr(0, v.file.size() - 1); }

// F5: the file as it is, or, when it was converted for showing, what was shown (a printer
// speaks the program's code page), from this workstation's print file erased afterwards.
void print_whole(const View& v) {
    // Nothing is printed unless DRUKOWAC agrees.
    if (!DRUKOWAC()) return;
    if (!v.converted) {
        FILETOPRINTER(v.file);
        return;
    }
    const std::string copy = print_file();
    // The copy is erased only after it was both written and printed.
    if (MEMOWRIT(copy, v.bytes) && FILETOPRINTER(copy)) FERASE(copy);
}

// Alt-F5: from the first line that begins with one text through the first later line that
// begins with the other (trimmed, upper case); a text that matches nothing, or none given, leaves
// the range open at that end.
void print_range(View& v) {
    DISPOUTAT(24, 0, std::string(80, ' '));
    std::string from_text(20, ' '), to_text(20, ' ');
    const int cursor = SETCURSOR(SC_NORMAL);
    DISPOUTAT(24, 0, "Druk od wiersza :");
    // Both fields are 20 columns wide with the "@!" picture, so the texts arrive in upper case;
    // they are trimmed before matching.
    __GET(24, 18, "OD", [&] { return platform::Value(from_text); },
          [&](const platform::Value& x) { from_text = std::get<std::string>(x); }, "@!");
    DISPOUTAT(24, 39, "     do wiersza :");
    __GET(24, 57, "DO", [&] { return platform::Value(to_text); },
          [&](const platform::Value& x) { to_text = std::get<std::string>(x); }, "@!");
    READMODAL();
    SETCURSOR(cursor);
    if (LASTKEY() == K_ESC) return;
    const std::string a = ALLTRIM(from_text), b = ALLTRIM(to_text);
    auto begins = [&](std::size_t i, const std::string& t) { return UPPER(ALLTRIM(v.line(i))).starts_with(t); };
    // With nothing matched the range is the whole file, and the end is searched only after the
    // start line. For example, with ten lines, a start text first matching index 2 and no end
    // text, indexes 2 to 9 are printed.
    std::size_t first = 0, last = v.lines.size() ? v.lines.size() - 1 : 0;
    if (!a.empty())
        for (std::size_t i = 0; i < v.lines.size(); ++i)
            if (begins(i, a)) {
                first = i;
                break;
            }
    if (!b.empty())
        for (std::size_t i = first + 1; i < v.lines.size(); ++i)
            if (begins(i, b)) {
                last = i;
                break;
            }
    // A PCL printer gets the whole file, or the shown copy, with 1-based line numbers six wide to
    // select from.
    if (pcl_printer()) {
        const std::string source = v.converted ? print_file() : v.file;
        if (v.converted && !MEMOWRIT(source, v.bytes)) return;
        FILETOPRINTER(source, platform::Decimal(static_cast<long long>(first + 1)).str(6, 0),
                      platform::Decimal(static_cast<long long>(last + 1)).str(6, 0));
        return;
    }
    // For other printers, the chosen lines with their line ends are written after an ESC/P spacing
    // and mode string into the part file.
    std::string part = escp_spacing(' ') + escp_mode('\x05');
    if (!v.lines.empty())
        part += v.bytes.substr(v.lines[first].start, v.lines[last].next - v.lines[first].start);
    const std::string copy = part_file(v);
    if (MEMOWRIT(copy, part)) FILETOPRINTER(copy);
}

// Ctrl-F5: the normal font and a number of empty lines before the whole printout.
void print_after_blank_lines(View& v) {
    std::string count = ask_text(24, 0, "ILE zrobic pustych wierszy:", "  ", 2);
    if (LASTKEY() == K_ESC) return;
    std::string text = font_normal();
    // The count is clamped to 0 to 99; blank input gives 0 lines.
    for (long i = 0; i < std::clamp(VAL(count), 0L, 99L); ++i) text += "\r\n";
    const std::string copy = part_file(v);
    if (MEMOWRIT(copy, text + v.bytes)) FILETOPRINTER(copy);
}

// The name typed for a copy, or "" after saying why nothing is copied.
std::string copy_name(std::string_view prompt, int width) {
    std::string name = ask_text(24, 0, prompt, "", width);
    // An empty name after Enter and after any other key get different messages.
    if (name.empty()) _OKNO_(LASTKEY() == K_ENTER ? "Nie kopiuje (nie podano pliku)" : "Nie kopiuje (brak Enter)");
    return name;
}

void copy_to_text(View& v) {
    std::string name = copy_name("Skopiowac do pliku TXT:", 50);
    if (name.empty()) return;
    std::string file = export_file("TXT", name, ".TXT");
    if (file.empty()) return;
    if (MEMOWRIT(file, v.bytes))
        _OKNO_("Skopiowano do " + file);
    else
        _OKNO_("Nie kopiuje " + file, 3);
}

void copy_table() {
    if (!USED()) {
        _OKNO_("Brak bazy");
        return;
    }
    std::string name = copy_name("Kopiowac do pliku DBF:", 50);
    if (name.empty()) return;
    std::string file = export_file("DBF", name, ".dbf");
    if (file.empty()) return;
    // The record position is restored after the copy.
    const long recno = RECNO();
    __DBCOPY(file);
    DBGOTO(recno);
    _OKNO_("Skopiowano do " + file);
}

void edit_copy(View& v) {
    // Each workstation edits its own copy in TXT, so the shown bytes are never edited in place.
    const std::string file = "TXT\\wydruk" + STR2(STACJA) + ".TXT";
    if (!MEMOWRIT(file, v.bytes)) {
        _OKNO_("Nie kopiuje " + file, 3);
        return;
    }
    edit_text_file(program_path_on_host(file).string());
}

}  // namespace

void READTEXT(std::string_view file, bool text_file) {
    View v;
    v.file = std::string(file);
    v.bytes = MEMOREAD(file).value_or("");
    if (text_file) {
        std::string shown = platform::text::from_utf8_lines(v.bytes);
        // converted is set only when the conversion changed something, so an unchanged file still
        // prints from the file itself.
        v.converted = shown != v.bytes;
        v.bytes = std::move(shown);
    }
    v.lines = split_lines(v.bytes);
    // POMOC.TXT, in any folder and in any case, shows 23 text rows instead of 24.
    std::string base = UPPER(file.substr(file.find_last_of("\\/") == std::string_view::npos
                                             ? 0
                                             : file.find_last_of("\\/") + 1));
    if (base == "POMOC.TXT") v.rows = 23;

    const ScreenImage screen = SAVESCREEN();
    const std::string colour = SETCOLOR();
    const int cursor = SETCURSOR(SC_NONE);
    for (bool done = false; !done;) {
        v.draw();
        const int key = INKEY(0);
        switch (key) {
            // Up and PgUp stop at the first line, Down and PgDn at last_top.
            case K_UP: v.top = v.top > 0 ? v.top - 1 : 0; break;
            case K_PGUP: v.top = v.top > static_cast<std::size_t>(v.rows) ? v.top - v.rows : 0; break;
            case K_DOWN: v.top = std::min(v.top + 1, v.last_top()); break;
            case K_PGDN: v.top = std::min(v.top + v.rows, v.last_top()); break;
            case K_CTRL_PGUP: v.top = 0; break;
            case K_CTRL_PGDN: v.top = v.last_top(); break;
            // Right and Left move 8 columns, End and Home move 40, and Enter goes back to 0,
            // always within 0 and kMaxOffset.
            case K_RIGHT: v.offset = std::min(v.offset + 8, kMaxOffset); break;
            case K_LEFT: v.offset = std::max(v.offset - 8, 0); break;
            case K_END: v.offset = std::min(v.offset + 40, kMaxOffset); break;
            case K_HOME: v.offset = std::max(v.offset - 40, 0); break;
            case K_ENTER: v.offset = 0; break;
            case K_F5:
                print_whole(v);
                // After each print action the view returns to the first line.
                v.top = 0;
                break;
            case K_ALT_F5:
                print_range(v);
                v.top = 0;
                break;
            case K_CTRL_F5:
                print_after_blank_lines(v);
                v.top = 0;
                break;
            case K_ALT_K: KALK(); break;
            case K_ALT_P:
                // With PDF.TXT present, Alt-P writes the shown bytes to this workstation's
                // pdfNN.txt and closes the viewer once they are written.
                if (FILE_X("PDF.TXT")) done = MEMOWRIT("pdf" + STR2(STACJA) + ".txt", v.bytes);
                break;
            case K_ALT_E:
                // Alt-E closes the viewer when mail_printout returns true.
                if (mail_available()) done = mail_printout(v.file);
                break;
            case K_ALT_W: edit_copy(v); break;
            case K_ALT_T: copy_to_text(v); break;
            case K_ALT_B: copy_table(); break;
            case K_ESC: done = true; break;
            default: break;
        }
    }
    SETCURSOR(cursor);
    SETCOLOR(colour);
    RESTSCREEN(screen);
}

}  // namespace sklad
