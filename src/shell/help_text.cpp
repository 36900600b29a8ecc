// The help text a new data folder gets: what F1 shows from the main screen and the menus until
// the firm writes its own pomoc.txt.
#include "shell/help_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "data/engine.h"

namespace sklad {

namespace {

// UTF-8, as people read and edit it; the viewer shows it in the program's letters.
constexpr std::string_view kHelp =
    "                              SKLAD - POMOC\r\n"
    "\r\n"
    " Ekran główny i menu\r\n"
    "   Lewo / Prawo     sąsiednie menu (menu zmieniają się w kółko)\r\n"
    "   Góra / Dół       wybór pozycji menu\r\n"
    "   Enter            zatwierdzenie wyboru\r\n"
    "   Esc              pytanie, czy zakończyć pracę\r\n"
    "   F1               ta pomoc; w polu formularza lista do wyboru, gdy jest\r\n"
    "   Alt-K            kalkulator (Lewo / Prawo go przesuwa, Esc zamyka)\r\n"
    "\r\n"
    " Formularze\r\n"
    "   Enter, Dół, Tab  następne pole           Góra  poprzednie pole\r\n"
    "   PgDn             koniec formularza, zapisanie zmian\r\n"
    "   Esc              wyjście; pole, w którym stoi kursor, wraca do dawnej treści\r\n"
    "   Ins              wstawianie albo zastępowanie znaków\r\n"
    "\r\n"
    " Listy (kartoteki, operatorzy)\r\n"
    "   Góra, Dół, PgUp, PgDn   ruch po liście; Ctrl-PgUp / Ctrl-PgDn  początek / koniec\r\n"
    "   litery i cyfry   szukanie według klucza listy (Tab zmienia klucz)\r\n"
    "   Enter            wybór                   Esc   wyjście\r\n"
    "\r\n"
    " Podgląd wydruku\r\n"
    "   PgUp, PgDn, Lewo, Prawo  przeglądanie;  F5  druk;  Alt-F5  druk części;  Esc\r\n"
    "\r\n"
    " Operatorzy\r\n"
    "   Pracę zaczyna się od zalogowania: Enter na swoim wierszu listy operatorów.\r\n"
    "   Listę przywołuje DOWODY -> Zmiana operatora; tam F6 zmienia własne hasło,\r\n"
    "   a administrator dopisuje operatorów (F5), nazywa ich (F4) i nadaje prawa\r\n"
    "   (Alt-F4).\r\n"
    "\r\n"
    " Więcej: plik README.md programu. Firma może zastąpić tę pomoc własnym\r\n"
    " tekstem: wystarczy zmienić plik pomoc.txt w folderze danych.\r\n";

}  // namespace

std::string_view default_help_text() { return kHelp; }

bool ship_help_text() {
    // Never over a firm's own text, nor through a link left in its place.
    const int fd = ::open(table_file("pomoc.txt", "").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = ::write(fd, kHelp.data(), kHelp.size()) == static_cast<ssize_t>(kHelp.size());
    ok = ::close(fd) == 0 && ok;
    return ok;
}

}  // namespace sklad
