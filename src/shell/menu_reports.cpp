/*
 * Builds the reports menu and the special-functions menu as Submenu entry lists and hands each one
 * to run_submenu, which runs the action of the chosen entry. Whether an entry is offered is fixed
 * once, when the menu is built, from operator rights, the open archive (HH_ARC) and marker files.
 * Many actions check their condition again when chosen. Zeroing and reorganisation take the firm
 * table exclusively and keep a copy of parametr.mem as KONIEC.TXT while they run. The extra
 * entries configured in J_WITEK1 to J_WITEK3 end the program by throwing ProgramEnd.
 */
#include <filesystem>
#include <fstream>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/operator_log.h"
#include "data/settings_file.h"
#include "data/workstation.h"
#include "documents/kinds_editor.h"
#include "exchange/ksef_queue_view.h"
#include "operators/operators.h"
#include "operators/rights.h"
#include "platform/text/cp852.h"
#include "printing/podglad.h"
#include "session/program.h"
#include "shell/editors.h"
#include "shell/menu.h"
#include "shell/pending.h"
#include "shell/service_screens.h"
#include "shell/shutdown.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace {

// Entries 1 to 8 of the reports menu end in column 25 with a small triangle.
std::string arrowed(std::string_view text) {
    std::string s(text);
    // Resizing to 24 characters pads short text and cuts long text, so the marker character always
    // lands in column 25.
    s.resize(24, ' ');
    return s + static_cast<char>(16);
}

// An archive counts as open while HH_ARC is not empty; entry 14 of the special menu empties it.
bool archive_open() { return !HH_ARC.empty(); }

void jpk_export() {
    // A period is text "yy", separator, "mm", so within one separator plain string comparison
    // orders periods. Both separators are tried because a period may be written with either.
    if (HH > "20\\08" || HH > "20/08") {
        // If kwartal.txt exists, the quarterly prompt is shown and variant "2" is used; otherwise
        // the monthly prompt and "1". Answering no gives JPK_VAT.
        const bool quarter = FILE_X("kwartal.txt");
        if (OKNO(quarter ? "JPK_V7K (T) / JPK_VAT (N) ?" : "JPK_V7M (T) / JPK_VAT (N) ?", " "))
            JPK_V7M(quarter ? "2" : "1");
        else
            JPK_VAT();
    } else {
        // For "20\08" itself and earlier periods only JPK_VAT runs.
        JPK_VAT();
    }
}

}  // namespace

void RAPORTY() {
    RAMKA(1, 33, 11, 59);
    // Rights 3 and 5, read through PRAWA1, hide entries. With right 3, rows 3, 4, 7, 8 and 9 are
    // hidden.
    const bool p3 = PRAWA1(3), p5 = PRAWA1(5);
    // Wraps a routine so that its right is checked again when the entry is chosen, not only when
    // the menu was built.
    auto needs = [](int right, void (*routine)()) {
        return [right, routine] {
            if (PRAWA(right)) routine();
        };
    };
    Submenu m{'R', K_RAPORTY, 34, 25, {}};
    m.esc_question = "CZY CHCESZ ZAKOŃCZYC PRACĘ ?"_852;
    m.entries = {
        {3, arrowed(" Raporty kasowe"), PRAWA(2) && !p3, needs(2, _RAPORTY)},
        {4, arrowed(" Rejestry VAT"), PRAWA(3) && !p3, needs(3, _REJESTRY)},
        {5, arrowed(" Rotacja towaru"), PRAWA(4), needs(4, _ROTACJA)},
        {6, arrowed(" Obroty z kontrahentami"), PRAWA(5), needs(5, _OBROTY)},
        {7, arrowed(" Zestawienie dowodów"_852), !p3 && !p5, _ZESTAWIENIE},
        {8, arrowed(" Zyskowność"_852), PRAWA(6) && !p3, needs(6, _ZYSKOWNOSC)},
        {9, arrowed(" Systemy premiowania"), PRAWA(6) && !p3, needs(6, _PREMIE)},
        {10, arrowed(" Raporty z archiwum"), !archive_open(), [] {
             // Checked again at selection because the enabled flag was fixed when the menu was
             // built.
             if (!archive_open()) IN_ARC();
         }},
    };
    // The tax-export block, rows 14 to 19 in its own frame, is appended only while PARA_XML.---
    // does not exist.
    if (!FILE_X("PARA_XML.---")) {
        RAMKA(13, 33, 20, 59);
        std::vector<MenuEntry> tax = {
            {14, " JPK_VAT", true, jpk_export},
            {15, " Parametry dowodow do JPK", true, [] { DBU_RD(true); }},
            {16, " JPK_FAKTURY", true, [] { CDN_XML("FAKTURY"); }},
            {17, " JPK_MAGAZYN", true, [] { CDN_XML("MAGAZYN"); }},
            {18, " Export z JPK do VAT_R", true, [] { CDN_XML("VAT_R"); }},
            {19, " Kolejka KSeF", true, exchange::KSEF_csv},
        };
        m.entries.insert(m.entries.end(), tax.begin(), tax.end());
    }
    run_submenu(m);
    // After the menu closes, an open "dd" area holding at least one record leads to NOWE_DD. The
    // caller's area is selected again before that call.
    if (SELECT("dd") != 0) {
        const int area = SELECT();
        DBSELECTAREA("dd");
        const bool lines = LASTREC() > 0;
        DBSELECTAREA(area);
        if (lines) NOWE_DD();
    }
}

namespace {

void run_month_close();
void reorganise();
std::string next_period(const std::string& hh);

void operator_notes() {
    std::vector<std::string> prompts = {std::string(" Uwagi bieżące      "_852), " Archiwum           "};
    // The third choice is offered only to operator "0". Any value of c other than 1 to 3 does
    // nothing.
    if (M_NR == "0") prompts.push_back(" Awarie             ");
    int c = small_menu(17, 58, prompts);
    if (c == 1) {
        if (J_KANTY != "T") {
            _OKNO_("Brak uwag");
        } else if (!FILE_X("operator.txt")) {
            TONE(800, 1);
            _OKNO_("Brak zbioru ?");
        } else {
            READTEXT("operator.txt", true);
        }
    } else if (c == 2) {
        // Operators whose name contains "(K)" browse the KANT folder before the operator files.
        if (J_NAZWA.find("(K)") != std::string::npos) NORTON("KANT\\*.*");
        NORTON("OPERATOR\\*.TXT");
    } else if (c == 3) {
        NORTON("REROZU\\*.TXT");
    }
}

// The restore is logged in the failure log of the period before it runs.
void restore_backup() {
    // Needs right 12 and the HASLO check for "REROZU"; either failing returns silently.
    if (!PRAWA(12)) return;
    if (!HASLO("REROZU")) return;
    failure_log(DATE().dmy() + " " + TIME().substr(0, 5) + ": " + M_NR + " " + M_NAZWISKO + " odtwarzal zbiory, SPECJALNE");
    UNARC_DBF();
}

void zero_counters() {
    // Erasing the data is whole-data work: only while no other copy runs.
    if (!take_firma_exclusive(10)) return;
    std::error_code ec;
    // The KONIEC.TXT copy exists only while ZEROWANIE runs. Errors from copying and removing go to
    // ec and are not reported.
    std::filesystem::copy_file("parametr.mem", "KONIEC.TXT", std::filesystem::copy_options::overwrite_existing, ec);
    ZEROWANIE();
    std::filesystem::remove("KONIEC.TXT", ec);
    release_firma();
}

void extra_entry(const std::string& text, int code) {
    std::string t = text;
    // Trailing blanks are trimmed, so a padded value such as "ZEROWANIE   " still matches the
    // confirmation test.
    t.erase(t.find_last_not_of(' ') + 1);
    // Only the ZEROWANIE entry asks for confirmation; refusing returns to the menu.
    if (t == "ZEROWANIE" && !OKNO("Czy na pewno zerowac ?", " ")) return;
    finish_work("");
    SETCURSOR(SC_NORMAL);
    // The exception leaves run_submenu and SPECJALNE; its code is 101, 102 or 103 for the first,
    // second or third extra entry.
    throw ProgramEnd{code};
}

}  // namespace

void SPECJALNE() {
    const bool p3 = PRAWA1(3);
    const bool supervisor = M_NR == "0";
    auto set = [](const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; };
    // Counts only leading set values. J_WITEK1 "A", J_WITEK2 blank and J_WITEK3 "B" give 1, so
    // J_WITEK3 is then never offered.
    const int extras = set(J_WITEK1) ? (set(J_WITEK2) ? (set(J_WITEK3) ? 3 : 2) : 1) : 0;
    // An extra entry whose text contains "ZAMKNI" hides the built-in period close, as does an open
    // archive.
    const bool close_hidden = archive_open() || J_WITEK1.find("ZAMKNI") != std::string::npos ||
                              J_WITEK2.find("ZAMKNI") != std::string::npos || J_WITEK3.find("ZAMKNI") != std::string::npos;
    // With extras the frame grows one row per entry below row 20; for example, 2 extras end it at
    // row 23.
    if (extras > 0)
        RAMKA(0, 42, 21 + extras, 79, 6, 8, 13, 20);
    else
        RAMKA(0, 42, 20, 79, 6, 8, 13);
    // Like needs in RAPORTY: right 12 is checked again when the entry is chosen.
    auto backup_entry = [=](std::function<void()> f) {
        return [f] {
            if (PRAWA(12)) f();
        };
    };
    Submenu m{'S', K_SPECJALNE, 43, 36, {}};
    m.entries = {
        {2, " Edycja bazy BLAT", true, [=] {
             if (!supervisor)
                 _OKNO_("Zbyt male prawa,  nr # 0", 5.0);
             else
                 ZROB_BLAT_DBF();
         }},
        {3, std::string(" Kopiowanie zbiorów na PENa"_852), PRAWA(12) && !p3 && !archive_open(), [] {
             // CZYT_REFA runs before right 12 is checked again. A nonblank ARC_MAGAZYN sends the
             // copy through ARC_DBF_AKWIZ with that value instead of ARC_DBF.
             CZYT_REFA();
             if (!PRAWA(12)) return;
             if (ARC_MAGAZYN.find_first_not_of(' ') != std::string::npos)
                 ARC_DBF_AKWIZ(ARC_MAGAZYN);
             else
                 ARC_DBF();
         }},
        {4, std::string("*Odtwarzanie zbiorów z PENa"_852), PRAWA(12) && !p3 && !archive_open(), restore_backup},
        {5, std::string(" Kopiowanie zbiorów dla systemu F-K"_852), PRAWA(12) && !p3 && !archive_open(), backup_entry(KOP_DLA_FK)},
        {7, "*Zamkniecie okresu obrachunkowego", !p3 && !close_hidden, run_month_close},
        {9, " Ustawienie BO kasy", !p3, [] { USTAW_DATE(2); }},
        {10, " Ustawienie zegara  /daty i czasu/", !p3, [] {
             if (PRAWA(14)) {
                 USTAW_CZAS();
             } else {
                 TONE(800, 1);
                 TONE(800, 1);
                 _OKNO_("NIE MASZ PRAWA !!!");
             }
         }},
        {11, " Edycja danych o firmie", !p3, [=] {
             // Other operators get no message. After a successful edit the main screen is redrawn
             // and saved in XYZ.
             if (!supervisor) return;
             if (ED_FIRMY()) {
                 EKRAN_GLOWNY();
                 XYZ = SAVESCREEN();
             }
         }},
        {14, std::string("*Zmiana bieżacego okresu obrach."_852), PRAWA(10) && !p3, [] {
             if (!PRAWA(10)) return;
             bool changed = ZM_BMR();
             // The archive is left whether or not the period changed; only a change redraws the
             // main screen.
             HH_ARC = "";
             if (changed) {
                 EKRAN_GLOWNY();
                 XYZ = SAVESCREEN();
             }
         }},
        {15, "*Opcja administratora - zerowanie", supervisor && !archive_open(), [=] {
             if (supervisor && !archive_open()) zero_counters();
         }},
        {16, " Reorganizacja zbiorow /uzgodnienia/", !p3 && !archive_open(), [] {
             if (!archive_open()) reorganise();
         }},
        {17, std::string(" Uwagi o pracy operatorów"_852), PRAWA(1) && J_KANTY == "T", [] {
             // With J_KANTY "T" but without right 1, choosing the entry shows nothing.
             if (PRAWA(1) && J_KANTY == "T")
                 operator_notes();
             else if (J_KANTY != "T")
                 _OKNO_("Brak uwag");
         }},
        {18, " Edytor wydrukow", true, [] {
             if (PRAWA(7))
                 MEDIT(PLIK);
             else
                 _OKNO_(M_NAZWISKO + " - brak prawa poprawy");
         }},
        {19, std::string(" Scalanie paragonów (SD)"_852), !archive_open() && !TOJESTKASA, [] {
             if (!archive_open() && !TOJESTKASA) SD_SCAL();
         }},
    };
    const std::string* witek[3] = {&J_WITEK1, &J_WITEK2, &J_WITEK3};
    for (int i = 0; i < extras; ++i) {
        std::string text = " " + *witek[i];
        // Each action keeps its own copy of the text and its code, so a built entry does not
        // follow later changes to J_WITEK.
        m.entries.push_back({21 + i, text, true, [t = *witek[i], code = 101 + i] { extra_entry(t, code); }});
    }
    run_submenu(m);
}

namespace {

// "24\12" -> "25\01", keeping the separator the period is written with.
std::string next_period(const std::string& hh) {
    // Shorter text comes back unchanged. Characters 0-1 are the year, 2 the separator and 3-4 the
    // month; digits are not checked.
    if (hh.size() < 5) return hh;
    int mm = (hh[3] - '0') * 10 + (hh[4] - '0');
    int yy = (hh[0] - '0') * 10 + (hh[1] - '0');
    // December wraps to January of the next year, and year 99 wraps to 00: "99/12" gives "00/01".
    if (++mm > 12) mm = 1, yy = (yy + 1) % 100;
    std::string y = std::to_string(yy), m = std::to_string(mm);
    if (y.size() < 2) y = "0" + y;
    if (m.size() < 2) m = "0" + m;
    return y + hh[2] + m;
}

void run_month_close() {
    // The last day of the period must be at least three days behind today.
    platform::Date last = *platform::Date::from_dmy(K_MIES_FK(HH));
    platform::Date guard = DATE() + 3;
    // The close goes ahead directly only when the last day is before today plus three. With today
    // the 10th, a last day of the 12th passes and the 13th warns.
    if (!(last < guard)) {
        for (int i = 0; i < 4; ++i) TONE(800, 1);
        _OKNO_("NIE ZAMYKAJ JESZCZE MIESIACA !", 5.0);
        // Esc after any of these messages abandons the close.
        if (LASTKEY() == K_ESC) return;
        _OKNO_("Szukasz kłopotów czy masz złą datę ?"_852);
        if (LASTKEY() == K_ESC) return;
        // A corrected clock goes straight to M_CLOSE; otherwise the date is tested again against
        // the clock as it now stands.
        const bool corrected = USTAW_CZAS();
        if (LASTKEY() == K_ESC) return;
        if (!corrected && !(last < DATE() + 3)) {
            for (int i = 0; i < 4; ++i) TONE(800, 1);
            _OKNO_("NAROBISZ JAJ !!!  BAW SIE CZYMŚ INNYM !"_852, 5.0);
            std::string name = M_NAZWISKO;
            name.erase(name.find_last_not_of(' ') + 1);
            _OKNO_(name + std::string(" szukasz kłopotów !"_852), 7.0);
            _OKNO_("ESC - Wyjscie", 7.0);
            if (LASTKEY() == K_ESC) return;
        }
        // On this path M_CLOSE runs without CREATE_M_NEW.
        M_CLOSE();
    } else {
        CREATE_M_NEW(HH);
        // If the next period's stock table already exists, the operator may close settlements
        // only. Otherwise tylko.fan is removed and the full close runs.
        if (FILE_X(table_path(catalogue_tables("as"), next_period(HH)) + ".dbf") &&
            OKNO("Zamknąć tylko rozrachunki ?"_852, " ")) {
            M_CLOSE_FA_N();
        } else {
            std::error_code ec;
            std::filesystem::remove("tylko.fan", ec);
            M_CLOSE();
        }
    }
    EKRAN_GLOWNY();
    XYZ = SAVESCREEN();
}

void reorganise() {
    if (!OKNO("Czy masz na to czas ?", " ")) return;
    std::error_code ec;
    std::filesystem::remove("tylko.fan", ec);
    std::filesystem::copy_file("parametr.mem", "KONIEC.TXT", std::filesystem::copy_options::overwrite_existing, ec);
    // Without exclusive access, a firm table that is not open at all ends the program with code 0.
    // If the table is open shared, only the marker is removed.
    if (!take_firma_exclusive(10)) {
        // Said why and reopened the firm table shared; without it this copy cannot go on.
        if (SELECT("firma") == 0) {
            finish_work("");
            throw ProgramEnd{0};
        }
    } else {
        // KOREKTA__AS is true only for the INIT_NTX call given "z korekta As".
        KOREKTA__AS = true;
        INIT_NTX("z korekta As");
        KOREKTA__AS = false;
        // Released only if exclusive access is still held after INIT_NTX.
        if (firma_exclusive()) release_firma();
    }
    std::filesystem::remove("KONIEC.TXT", ec);
}

}  // namespace

}  // namespace sklad
