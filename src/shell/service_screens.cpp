/*
 * Shows the computer's date and time in a box until a key is pressed, and opens the text editor on
 * a program file by its host path.
 */
#include "shell/service_screens.h"

#include "printing/pliki.h"
#include "ui/console.h"

namespace sklad {

using platform::console::ScreenImage;

bool USTAW_CZAS() {
    // The box's area is saved first so RESTSCREEN can put back whatever lay beneath it.
    const ScreenImage under = SAVESCREEN(5, 37, 13, 75);
    DISPBOX(5, 37, 13, 75, 2, "W+/B");
    for (int r = 6; r < 13; ++r) DISPOUTAT(r, 38, std::string(37, ' '), "W+/B");
    DISPOUTAT(5, 40, " USTAWIENIE ZEGARA W KOMPUTERZE ", "W+/B");
    DISPOUTAT(7, 40, "Data w komputerze : " + DATE().dmy(), "W+/B");
    DISPOUTAT(8, 40, "Czas w komputerze : " + TIME(), "W+/B");
    DISPOUTAT(10, 40, "Zegar ustawia system (timedatectl)", "W+/B");
    DISPOUTAT(12, 40, "Dowolny klawisz - powrot", "W+/B");
    INKEY(0);
    RESTSCREEN(5, 37, 13, 75, under);
    return false;
}

void MEDIT(std::string_view file) { edit_text_file(program_path_on_host(file).string()); }

}  // namespace sklad
