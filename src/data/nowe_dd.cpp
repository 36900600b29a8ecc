// The workstation's document-entry table, recreated empty.
#include <exception>
#include <filesystem>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/posting_intent.h"
#include "ui/drives.h"
#include "ui/format.h"

namespace sklad {

namespace fs = std::filesystem;

namespace {

// Erases the table and its index, recreates it from `structure`, opens it exclusively in `area` under
// `alias` and indexes it on `key` in the file of its own name.
bool recreate(int area, const std::string& path, const std::string& structure, std::string_view alias, std::string_view key) {
    DBSELECTAREA(area);
    DBCLOSEAREA();
    std::error_code ec;
    fs::remove(table_file(path, ".ntx"), ec);
    fs::remove(table_file(path, ".dbf"), ec);
    TWORZ(structure, true, STACJA);
    DBSELECTAREA(area);
    if (!NET_USE(path, alias, true, 20)) return table_unavailable(path);
    DBCREATEINDEX(path, key);
    return true;
}

bool exists(const std::string& table) {
    std::error_code ec;
    return fs::exists(table_file(table), ec);
}

}  // namespace

// With C:\ROB.TXT the entry tables live on the workstation's own drive.
std::string entry_table_folder() {
    if (FILE_X("C:\\ROB.TXT") && FUN_FOLDER("C:\\ROB")) return host_path("C:\\ROB").string();
    std::error_code ec;
    fs::create_directories("rob", ec);
    return "rob";
}

std::string free_parked_name(int station, std::string_view suffix) {
    std::error_code ec;
    fs::create_directories("rob0", ec);
    for (int seq = 1; seq <= 9999; ++seq) {
        std::string n = std::to_string(seq);
        n = STR2(station) + "_" + std::string(4 - n.size(), '0') + n;
        bool taken = false;
        for (const char* prefix : {"rob0\\dd", "rob0\\dh"})
            for (const char* flag : {"", "_p"}) taken = taken || exists(prefix + n + flag);
        if (!taken) return n + std::string(suffix);
    }
    return {};
}

bool keep_interrupted_entry(int station) {
    const std::string folder = entry_table_folder();
    const std::string lines = folder + "\\d" + STR2(station), header = folder + "\\h" + STR2(station);
    if (!exists(lines)) return false;
    const SelectedArea back;
    DBSELECTAREA(0);
    // Opened exclusively: a running copy holds its own entry table so, and a dead one holds nothing.
    try {
        if (!DBUSEAREA(false, lines, "przerwany", false)) return false;
    } catch (const std::exception&) {
        return false;  // damaged: left for the administrator, never erased here
    }
    DBGOTOP();
    bool moved = false;
    if (const std::optional<std::string> id = claiming_intent_id(lines)) {
        // A posting that died consumes this entry: it is the posting's to finish, never offered
        // again (its lines are stored already, or will be) and never erased before that.
        std::error_code ec;
        if (exists(header)) fs::rename(table_file(header), table_file("rob\\posth_" + *id), ec);
        fs::rename(table_file(lines), table_file("rob\\post_" + *id), ec);
        DBCLOSEAREA();
        return false;
    }
    if (!EOF()) {
        const std::string name = free_parked_name(station, "_p");
        std::error_code ec;
        // The header first and the lines last, while the lines are still held: a listed entry
        // is whole, and no copy starting meanwhile can take the file away.
        if (!name.empty()) {
            if (exists(header)) fs::rename(table_file(header), table_file("rob0\\dh" + name), ec);
            fs::rename(table_file(lines), table_file("rob0\\dd" + name), ec);
            moved = !ec;
        }
    }
    DBCLOSEAREA();
    return moved;
}

bool NOWE_DD(bool without_relation) {
    const std::string folder = entry_table_folder();
    const std::string number = STR2(STACJA);
    const std::string path = folder + "\\d" + number;
    if (!recreate(4, path, structure_dd(path), "dd", dd_index(path).key)) return false;
    if (!without_relation && SELECT("as") != 0) DBSETRELATION("as", "mag+indeks");
    if (FILE_X("KOD_QR.TXT")) {
        const std::string qr = folder + "\\dd_qr" + number;
        const bool made = recreate(14, qr, structure_dd_qr(qr), "dd_qr", "mag+indeks+STR(RECNO(),4)");
        DBSELECTAREA(4);
        if (!made) return false;
    }
    return true;
}

}  // namespace sklad
