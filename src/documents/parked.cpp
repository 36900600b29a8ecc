// Parked entries: an entry set aside with "!!" (or from the lines) and taken up again later, and
// the entries of copies that died, offered back at the next start. An entry is the pair of files
// rob0\ddNN_SSSS (its lines) and rob0\dhNN_SSSS (its header); names are never made of typed text.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/layouts.h"
#include "documents/header.h"
#include "documents/header_fields.h"
#include "documents/header_form.h"
#include "documents/header_vars.h"
#include "documents/parked_files.h"
#include "documents/reservations.h"
#include "documents/table_scope.h"
#include "platform/text/basic.h"
#include "session/memvar.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace fs = std::filesystem;
using platform::text::trim;

namespace {

bool exists(const std::string& table) {
    std::error_code ec;
    return fs::exists(table_file(table), ec);
}

void erase_table(const std::string& table) {
    std::error_code ec;
    fs::remove(table_file(table), ec);
    fs::remove(table_file(table, ".ntx"), ec);
}

std::string header_file() { return entry_table_folder() + "\\h" + STR2(STACJA); }

// One parked entry as the list shows it.
struct Parked {
    std::string name;  // "NN_SSSS" (+ "_p" while interrupted)
    std::string rd, nrd, odb, nodb;
    std::string when;
    long lines = 0;
};

// The parked entries of rob0 (interrupted ones too when `flagged`), oldest first.
std::vector<Parked> parked_entries(bool flagged) {
    std::vector<Parked> all;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("rob0", ec)) {
        const std::string file = e.path().filename().string();
        if (!file.starts_with("dd") || e.path().extension() != ".dbf") continue;
        Parked p;
        p.name = e.path().stem().string().substr(2);
        if (p.name.ends_with("_p") && !flagged) continue;
        all.push_back(p);
    }
    std::sort(all.begin(), all.end(), [](const Parked& a, const Parked& b) { return a.name < b.name; });
    for (Parked& p : all) {
        const SelectedArea back;
        DBSELECTAREA(0);
        try {
            if (DBUSEAREA(false, "rob0\\dh" + p.name, "parkowany", true, true)) {
                DBGOTOP();
                p.rd = field_text("RD");
                p.nrd = field_text("NRD");
                p.odb = field_text("ODB");
                p.nodb = field_text("NODB").substr(0, 24);
                DBCLOSEAREA();
            }
            if (DBUSEAREA(false, "rob0\\dd" + p.name, "parkowany", true, true)) {
                for (DBGOTOP(); !EOF(); DBSKIP()) ++p.lines;
                DBCLOSEAREA();
            }
        } catch (const std::exception& x) {
            log_error("rob0\\" + p.name + ": " + x.what());
        }
        const auto t = fs::last_write_time(table_file("rob0\\dd" + p.name), ec);
        if (!ec) {
            const std::time_t tt = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(t));
            char buf[20];
            std::strftime(buf, sizeof buf, "%d.%m %H:%M", std::localtime(&tt));
            p.when = buf;
        }
    }
    return all;
}

std::string list_row(const Parked& p) {
    std::string row = p.when + " st." + p.name.substr(0, 2) + " " + p.rd + " " + p.nrd + " " + p.odb + " " + p.nodb;
    row.resize(64, ' ');
    return row + "poz." + std::to_string(p.lines);
}

// Takes the entry `name` into the entry table: the pair is claimed by renaming it to this station's
// own names first (another copy resuming it at once finds it gone), then its lines are appended
// to `dd` and its header read, and the claimed pair is erased.
bool resume(const std::string& name) {
    const std::string folder = entry_table_folder(), station = STR2(STACJA);
    const std::string lines = folder + "\\pd" + station, header = folder + "\\ph" + station;
    std::error_code ec;
    fs::rename(table_file("rob0\\dd" + name), table_file(lines), ec);
    if (ec) {
        _OKNO_("Ten dowod wznawia inne stanowisko");
        return false;
    }
    fs::rename(table_file("rob0\\dh" + name), table_file(header), ec);
    const bool has_header = !ec;
    {
        const SelectedArea back;
        DBSELECTAREA("dd");
        __DBAPP(lines);
        DBCOMMIT();
    }
    const Date today_default = default_date(DATE(), open_period());
    if (has_header) read_header_table(header);
    contractor_into_header(true);  // the contractor as its file has it now
    const std::optional<Kind> k = header_kind();
    // The date follows the defaults; a stock receipt keeps a parked date of the open period.
    if (!(k && k->receives() && open_period().holds(M_DATA))) M_DATA = today_default;
    M_TERMIN = M_DATA + M_TEZ;
    M_WZNOWIONY = true;
    erase_table(header);
    erase_table(lines);
    reserve_all_lines();
    write_header_file();
    return true;
}

}  // namespace

bool write_header_table(const std::string& path) {
    const SelectedArea back;
    erase_table(path);
    if (!TWORZ(structure_dowod(path), true, STACJA)) return false;
    DBSELECTAREA(0);
    try {
        if (!DBUSEAREA(false, path, "naglowek", false)) return false;
        DBAPPEND();
        header_to_record();
        DBCOMMIT();
        DBCLOSEAREA();
        return true;
    } catch (const std::exception& e) {
        DBCLOSEAREA();
        return table_failure("Plik " + path + " niedostepny", e);
    }
}

bool read_header_table(const std::string& path) {
    if (!exists(path)) return false;
    const SelectedArea back;
    DBSELECTAREA(0);
    try {
        if (!DBUSEAREA(false, path, "naglowek", true, true)) return false;
        DBGOTOP();
        if (!EOF()) record_to_header();
        DBCLOSEAREA();
        return true;
    } catch (const std::exception& e) {
        DBCLOSEAREA();
        log_error(path + ": " + e.what());
        return false;
    }
}

void write_header_file() { write_header_table(header_file()); }

void erase_header_file() { erase_table(header_file()); }

bool park_entry() {
    if (!entry_has_lines()) return true;
    if (!ZW_REZ_WYJSCIE()) return false;  // the reservations go first: a parked entry holds none
    const std::string name = free_parked_name(STACJA, "");
    if (name.empty()) return false;
    if (!write_header_table("rob0\\dh" + name)) return false;
    {
        // The lines last, under a name no list reads, then renamed: a listed entry is whole.
        const SelectedArea back;
        DBSELECTAREA("dd");
        const std::string scratch = "rob0\\tmp" + STR2(STACJA);
        erase_table(scratch);
        __DBCOPY(scratch);
        std::error_code ec;
        fs::rename(table_file(scratch), table_file("rob0\\dd" + name), ec);
        if (ec) return false;
    }
    const SelectedArea back;
    NOWE_DD();
    erase_header_file();
    return true;
}

bool offer_parked_entries() {
    if (entry_has_lines() && !park_entry()) return false;
    abandon_entry();
    const std::vector<Parked> entries = parked_entries(false);
    if (entries.empty()) {
        _OKNO_("Brak odlozonych dowodow");
        return false;
    }
    std::vector<std::string> rows;
    for (const Parked& p : entries) rows.push_back(list_row(p));
    const ScreenImage under = SAVESCREEN(9, 0, 22, 79);
    DISPBOX(9, 0, 22, 79, 2);
    DISPOUTAT(9, 3, " Odlozone dowody ");
    const int chosen = ACHOICE(10, 1, 21, 78, rows);
    RESTSCREEN(9, 0, 22, 79, under);
    if (chosen <= 0) return false;
    return resume(entries[static_cast<std::size_t>(chosen - 1)].name);
}

void CZYTAJ_ROB0() {
    // Entry tables of other stations whose copies died (nobody holds them) join rob0.
    std::error_code ec;
    const std::string folder = entry_table_folder();
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string stem = e.path().stem().string();
        if (e.path().extension() != ".dbf" || stem.size() != 3 || stem[0] != 'd') continue;
        const int station = std::atoi(stem.c_str() + 1);
        if (station > 0 && station != STACJA) keep_interrupted_entry(station);
    }
    // Interrupted entries still hold their reservations: released once, then the flag goes.
    int interrupted = 0;
    for (const Parked& p : parked_entries(true)) {
        if (!p.name.ends_with("_p")) continue;
        const std::string plain = p.name.substr(0, p.name.size() - 2);
        const int klucz = KLUCZ;
        const std::string remarks = M_ODBIORCA;
        KLUCZ = 0;
        read_header_table("rob0\\dh" + p.name);
        bool released = false;
        {
            const SelectedArea back;
            DBSELECTAREA(0);
            try {
                if (DBUSEAREA(false, "rob0\\dd" + p.name, "przerwany", false)) {
                    released = release_reservations_of("przerwany");
                    DBSELECTAREA("przerwany");
                    DBCLOSEAREA();
                }
            } catch (const std::exception& x) {
                log_error("rob0\\dd" + p.name + ": " + x.what());
            }
        }
        KLUCZ = klucz;
        M_ODBIORCA = remarks;
        if (!released) continue;
        if (exists("rob0\\dh" + p.name)) fs::rename(table_file("rob0\\dh" + p.name), table_file("rob0\\dh" + plain), ec);
        fs::rename(table_file("rob0\\dd" + p.name), table_file("rob0\\dd" + plain), ec);
        ++interrupted;
    }
    const bool offer_all = STACJA == 1 && FILE_X("CZYTROB0.TXT") && !parked_entries(false).empty();
    if (interrupted == 0 && !offer_all) return;
    if (!OKNO("Przerwane dowody: " + std::to_string(interrupted) + ". Wznowic ?", "T")) return;
    DBU_DOW_parked();
}

}  // namespace sklad
