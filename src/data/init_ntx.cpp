// The full rebuild: every table of the period brought to its layout and indexed anew.
#include <algorithm>
#include <filesystem>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/operator_log.h"
#include "data/pending.h"
#include "data/rebuild_steps.h"
#include "data/table_upgrade.h"
#include "platform/table/structure.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace fs = std::filesystem;

namespace {

// While the rebuild runs: which table it is on, and a bar of how far the whole run has come.
class Progress {
  public:
    explicit Progress(int tables) : tables_(std::max(1, tables)) {}
    void table(int n, const std::string& path) {
        n_ = n;
        DISPBOX(10, 20, 14, 60, 2);
        const std::string title = " Indeksowanie ";
        DISPOUTAT(10, 20 + (41 - static_cast<int>(title.size())) / 2, title);
        std::string line = "Zbior " + path + ".dbf (" + std::to_string(n + 1) + "/" + std::to_string(tables_) + ")";
        line.resize(37, ' ');
        DISPOUTAT(11, 22, line);
        DISPOUTAT(13, 25, std::string(31, static_cast<char>(177)));
        part(0);
    }
    // `done` of the current table, from 0 to 1.
    void part(double done) {
        const int percent = std::clamp(static_cast<int>((n_ + done) * 100 / tables_), 0, 100);
        DISPOUTAT(12, 25, std::to_string(percent) + "% ");
        DISPOUTAT(13, 25, std::string(static_cast<std::size_t>(percent * 31 / 100), static_cast<char>(219)));
    }

  private:
    int tables_;
    int n_ = 0;
};

// The erase of KONIEC.TXT ends every whole-data run, however it ends.
struct EndOfRun {
    ~EndOfRun() { remove_program_file("KONIEC.TXT"); }
};

bool repair_argument() { return WWW.rfind('3', 0) == 0; }

// The found period becomes the firm's (this run only, when the record cannot be locked).
void set_period(const std::string& hh) {
    HH = hh;
    DBSELECTAREA(1);
    if (REC_LOCK(1)) {
        FIELDPUT("BMR", hh.substr(3, 2) + "." + hh.substr(0, 2));
        DBCOMMIT();
        DBUNLOCK();
    }
}

void operators() {
    if (!table_exists("prawa")) return;
    DBSELECTAREA(101);
    if (!NET_USE("prawa", "prawa", true, 20)) return;
    DBGOTOP();
    supervisor_password_from_prawa();
    if (FIELDPOS("NAZWISKO") > 0)
        for (DBGOTOP(); !EOF(); DBSKIP()) {
            const std::string name = field_text("NAZWISKO");
            const std::size_t first = name.find_first_not_of(' ');
            if (first != 0 && first != std::string::npos) FIELDPUT("NAZWISKO", name.substr(first));
        }
    DBCLOSEAREA();
}

}  // namespace

// Whole records past the header's count (a copy killed while appending, another tool) are in no
// index and the next append overwrites them; a rebuild would lose them for good. The operator
// decides: taken into the table now, or left for dbtool repair, and then the start ends.
bool take_in_uncounted_records(std::string_view path_text) {
    const std::string path(path_text);
    const uint32_t n = workareas().table().records_past_count();
    if (n == 0) return true;
    const std::string file = path + ".dbf";
    const std::string what = "Plik " + file + ": " + std::to_string(n) + " rek. poza licznikiem w naglowku";
    log_error(what + " (" + std::to_string(LASTREC()) + " policzonych)");
    _OKNO_(file + ": " + std::to_string(n) + " rek. poza licznikiem", 3.0);
    if (OKNO("CZY DOLACZYC JE DO PLIKU ?", "T")) {
        workareas().table().take_records_past_count();
        log_error(what + " - dolaczone");
        return true;
    }
    const std::string command = "dbtool repair " + table_file(path).string();
    log_error(what + " - pozostawione do naprawy: " + command);
    _OKNO_("Napraw: " + command, 5.0);
    return false;
}

namespace {

// One table: opened exclusively, upgraded when its layout is older (or it is empty, or the
// program was started with "3"), corrected, indexed.
bool rebuild(const CatalogueTable& t, bool month_close, Progress& progress) {
    const std::string path = table_path(t, HH);
    const std::string folder_path = path.substr(0, path.size() - t.file.size());
    if (t.alias == "fa_N") {
        // A copy of the settlements made today takes their place.
        const fs::path copy = table_file(folder_path + "fa_N_");
        std::error_code ec;
        if (fs::exists(copy, ec) && file_date(copy) == DATE()) fs::rename(copy, table_file(path), ec);
    }
    bool fresh = false;
    if (!table_exists(path)) {
        if (!t.layout || !t.created()) return true;
        if (!TWORZ(t.layout(path, {}), true, STACJA)) return false;
        fresh = true;
    }
    DBSELECTAREA(t.area);
    if (!NET_USE(path, t.alias, true, 20)) return table_unavailable(path);
    if (!take_in_uncounted_records(path)) return false;

    if (t.layout && !fresh) {
        const Fields existing = DBSTRUCT();
        const std::string structure = t.layout(path, existing);
        const std::string second = folder_path + t.file + "_2";
        UpgradeOptions options;
        options.drop_deleted = t.alias == "as" || t.alias == "dow" || t.alias == "fa_N";
        if (repair_argument() && table_exists(second)) options.also_append = second;
        options.progress = [&](long done, long total) { progress.part(total > 0 ? 0.5 * done / total : 0); };
        const Fields wanted = platform::table::parse_table_definition(structure).fields;
        // An empty table takes the layout exactly (narrower fields too); one that has it already is
        // left alone, so that a start changes no table that needs no change.
        const bool empty_and_other = LASTREC() == 0 && existing != wanted;
        if (empty_and_other || repair_argument() || layout_older(existing, wanted)) {
            if (t.alias == "dow" || t.alias == "dowod") _OKNO_("Zaciagam " + t.alias + ".dbf", "...");
            if (!rebuild_table(structure, options)) return false;
            if (!options.also_append.empty()) {
                std::error_code ec;
                fs::rename(table_file(second), table_file(second).replace_extension(".db_"), ec);
            }
        }
    }
    corrections(t, path);
    if (t.alias == "fa_N" && month_close) reconcile_settlements();

    DBSELECTAREA(t.area);
    const std::vector<IndexFile> indexes = t.indexes(DBSTRUCT());
    // Every index of the table from one pass over its records.
    std::vector<platform::table::IndexRequest> requests;
    for (const IndexFile& ix : indexes) requests.push_back({table_file(index_path(t, ix, HH), ".ntx"), ix.key});
    ORDLISTCLEAR();
    workareas().table().create_indexes(requests, [&](double done) { progress.part(0.5 + 0.5 * done); });
    if (!indexes.empty()) ORDSETFOCUS(1);
    DBGOTOP();
    if (t.alias == "fa_N") {
        std::error_code ec;
        fs::remove(table_file(folder_path + "fa_N_"), ec);
        fs::remove(table_file(folder_path + "fa_R_"), ec);
    }
    return true;
}

}  // namespace

bool INIT_NTX(std::string_view mode_text) {
    const std::string mode(mode_text);
    const bool month_close = mode == "BEZ_INIT_DBF";
    if (!take_firma_exclusive(1)) return false;
    EndOfRun end_of_run;

    if (!month_close) badly_closed_month();
    close_period();
    remove_program_file("kierowca.ntx");
    DBSELECTAREA(1);
    HH = hh_from_bmr(FIELDPOS("BMR") > 0 ? field_text("BMR") : "");
    if (HH.empty()) HH = hh_today();
    _OKNO_("Indeksowanie - prosze czekac", 1.0);
    const std::string found = find_period(HH);
    if (found != HH) set_period(found);
    std::error_code ec;
    fs::create_directories(table_file(M_DBF + HH + "\\as").parent_path(), ec);
    housekeeping(HH);
    operators();

    const std::vector<CatalogueTable>& tables = catalogue_tables();
    Progress progress(static_cast<int>(tables.size()));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const CatalogueTable& t = tables[i];
        progress.table(static_cast<int>(i), table_path(t, HH));
        if (!rebuild(t, month_close, progress)) return false;
        if (t.alias == "as") {
            DBSELECTAREA(t.area);
            JEST_KOD13 = FIELDPOS("KOD13") > 0;
            if (!month_close) AS_DUBLOWANE();
        }
        if (t.alias == "zn") TWORZ(structure_rob_fa_n("rob\\fa_n" + STR2(STACJA)), true, STACJA);
    }
    remove_program_file("MAGPUSTY.TXT");

    if (KOREKTA__AS && !mode.empty() && !KOREKTA_AS()) _OKNO_("REORGANIZACJA NIEUDANA", 3.0);
    if (mode.rfind("ZMIANA MM.RR", 0) == 0) {
        close_period();
    } else if (!open_period_tables("", month_close, false)) {
        return false;
    }
    if (HH == hh_today()) archive_operator_log();
    return true;
}

}  // namespace sklad
