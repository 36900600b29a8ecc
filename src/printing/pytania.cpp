/*
 * Bottom-row questions and export file names. ask_text saves the row, reads one padded field
 * through the form GET and READMODAL, then gives back the row and the cursor shape. export_file
 * checks a typed name before building its path in the export folder.
 */
#include "printing/pytania.h"

#include "printing/pliki.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/drives.h"
#include "ui/format.h"
#include "ui/forms.h"

namespace sklad {

std::string ask_text(int row, int col, std::string_view prompt, std::string_view preset, int width, int shown,
                  bool upper) {
    std::string value(preset.substr(0, static_cast<std::size_t>(width)));
    // Padded to `width` so the GET field is that wide; ask_text(24, 0, "Name:", "", 40, 20, true)
    // gets the picture "@!S20".
    value.resize(static_cast<std::size_t>(width), ' ');
    const ScreenImage under = SAVESCREEN(row, 0, row, 79);
    DISPOUTAT(row, 0, std::string(80, ' '));
    DISPOUTAT(row, col, prompt);
    std::string picture;
    if (upper) picture += "!";
    if (shown > 0 && shown < width) picture += "S" + std::to_string(shown);
    if (!picture.empty()) picture = "@" + picture;
    const int cursor = SETCURSOR(SC_NORMAL);
    __GET(row, col + static_cast<int>(prompt.size()) + 1, "PYTANIE", [&value] { return platform::Value(value); },
          [&value](const platform::Value& v) {
              if (auto s = std::get_if<std::string>(&v)) value = *s;
          },
          picture);
    READMODAL();
    SETCURSOR(cursor);
    RESTSCREEN(row, 0, row, 79, under);
    return ALLTRIM(value);
}

std::string export_file(std::string_view folder, std::string_view name, std::string_view extension) {
    std::string n = ALLTRIM(name);
    // A bare name is non-empty and has no separator, drive colon or ".."; the next loop also
    // refuses control characters below 32.
    bool bare = !n.empty() && n.find_first_of("\\/:") == std::string::npos && n.find("..") == std::string::npos;
    for (char c : n) bare = bare && static_cast<unsigned char>(c) >= 32;
    if (!bare) {
        _OKNO_("Podaj sama nazwe pliku, bez folderu", 3);
        return {};
    }
    // The extension is compared without regard to case: "raport.txt" stays as typed, while
    // "raport" becomes "raport.TXT" for ".TXT".
    if (n.size() < extension.size() || UPPER(n.substr(n.size() - extension.size())) != UPPER(extension))
        n += extension;
    std::string file = std::string(folder) + "\\" + n;
    if (program_file_exists(file) && !OKNO("Plik istnieje. Zastapic go ?", "N")) return {};
    if (!FUN_FOLDER(folder)) return {};
    return file;
}

}  // namespace sklad
