// F1 on the stock cards: the list of the screen's keys in the text viewer.
#include "platform/text/cp852.h"
#include "printing/podglad.h"
#include "printing/wydruk.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "ui/console.h"

namespace sklad::stock {

// Lists the fixed keys, then the barcode keys only when `barcodes` is set, then the further keys,
// a dashed rule, a note and a double rule. All the rules are 80 characters wide.
std::vector<std::string> key_help_lines(bool barcodes) {
    std::vector<std::string> l = {
        "Tab      - przelacznik ustawienia kartotek (mag+indeks, nazwa, kod kreskowy)",
        "F1       - pomoc",
        "F2       - ruch na kartotece w biezacym miesiacu",
        "F3       - skopiowanie np. na dyskietke kartotek magazynowych",
        "Alt_F3   - aktualizacja cen sprzedazy na podstawie pliku z nowymi cenami",
        "F4       - edycja kartoteki",
        "F5       - dopisywanie nowych kartotek",
        "F6       - filtrowanie kartotek",
        "F7       - szukanie kartoteki",
        "F8       - kasowanie kartoteki",
        "Ctrl_F8  - kasowanie kartotek na magazynie (pustych i nierotujacych)",
        "F9       - druk kartotek magazynowych",
        "F10      - druk kartotek do inwentaryzacji",
        "F11      - druk kartotek wg. wybranego klucza",
        "Alt_B    - buble na magazynie",
        "Alt_G    - graficznie przedstawiona rotacja kartoteki",
        "Alt_H    - rotacja graficznie grupy lub edycja cennika",
        "Alt_K    - wywolanie kalkulatora",
        "Alt_M    - wydruk metki na zwyklej drukarce",
        "Alt_P    - konwersja polskich znakow w nazwach",
        "Alt_Q    - utworzenie danych dla akwizytorow (palmptopow)",
        "Alt_Y    - aktualizacja cen z pliku TOWARY\\TOWARY.CSV",
        "Alt_W    - odswiezenie bazy weryfikatora cen",
        "F12      - uzupelnienie stanow magazynowych do ustalonych limitow",
        "Ctrl_F12 - super-automat do zamowien !!!",
        "Alt_F12  - zbedny towar",
        "Shift_F12- najlepszy towar",
    };
    if (barcodes) {
        l.push_back("Alt_F1   - przelacznik do edycji kodow kreskowych");
        l.push_back("Alt_F2   - sprawdzenie poprawnosci kodow kreskowych lub nazw w dla kas Tango");
        l.push_back("Ctrl_F2  - automatyczne wypelnienie kartotek kodami kreskowymi (4 cyfrowymi)");
        l.push_back("|        - wyslanie kodow kreskowych do kolektora");
        // This line holds Polish letters, so it goes through the _852 literal and is converted to
        // std::string.
        l.push_back(std::string("Ctrl_F3  - szukanie kartoteki, po kodzie kreskowym, we wcześniejszych miesiącach"_852));
    }
    for (const char* s : {"Alt_F6   - zmiana stawki VAT na grupie kartotek", "Alt_F7   - zmiana kodu CN                      ",
                          "Shift_F7 - zmiana GTU                          ",
                          "Alt_U    - odzyskanie utraconych danych w wyniku awarii",
                          "Alt_V    - wlaczanie / wylaczanie cen zakupu i marzy",
                          "@        - drukowanie metek na drukarce etykiet !!!",
                          "$        - przeliczanie ceny3 po podanym kursie"})
        l.push_back(s);
    // The rule is 80 characters wide, so it spans the whole line of the viewer.
    l.push_back(std::string(80, '-'));
    l.push_back("Uwaga: w opcji \"DOWODY - Edycja\" pomoc jest pod Alt_F1 przy podswietlonej poz.");
    l.push_back(std::string(80, '='));
    return l;
}

// The list is printed into a spool file and opened in the text viewer. If prepare_printout gives
// no name or INITDRUK fails, nothing is shown.
void key_help() {
    const std::string file = prepare_printout(spool_file());
    if (file.empty() || !INITDRUK(file)) return;
    // QQOUT starts the output without a line break, and each QOUT starts a new line, so the title
    // is the first line.
    QQOUT("KARTOTEKI MAGAZYNOWE");
    // The barcode keys depend on whether the current table has a KOD13 field.
    for (const std::string& line : key_help_lines(has("KOD13"))) QOUT(line);
    CLOSEDRUK();
    READTEXT(file);
}

}  // namespace sklad::stock
