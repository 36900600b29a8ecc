// The catalogue of core tables: areas, aliases, folders, layouts and index keys.
#include "data/catalogue.h"

#include <strings.h>

#include <stdexcept>

#include <filesystem>

#include "data/access.h"
#include "data/engine.h"
#include "session/memvar.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

// Case-blind equality: the lengths must match first, so strncasecmp compares exactly the shared
// size and a prefix never passes ("AS" equals "as", "as" does not equal "as2").
bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A `start` longer than `text` is false at once; otherwise the head of `text` of that length is
// compared case-blind.
bool begins_with(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && same_text(text.substr(0, start.size()), start);
}

using Keys = std::vector<IndexFile>;

// Turns a constant index list into an `indexes` function: the list is moved into the lambda, and
// each call returns a copy whatever fields the table has.
std::function<Keys(const Fields&)> fixed(Keys keys) {
    return [keys = std::move(keys)](const Fields&) { return keys; };
}

// The `created` predicates for tables the rebuild makes whenever missing, or never makes.
bool always() { return true; }
bool never() { return false; }

// Entries are kept in the rebuild's order. An empty `{}` layout means the rebuild only indexes
// that table.
std::vector<CatalogueTable> make_catalogue() {
    std::vector<CatalogueTable> c;
    c.push_back({2, "as", "as", Folder::Period, structure_as, as_indexes, always});
    c.push_back({19, "opak", "opak", Folder::Working, {}, fixed({{"opak", "mag"}}), never});
    c.push_back({32, "wal", "wal", Folder::Working, structure_wal,
                 fixed({{"wal", "waluta+DESCEND(DTOS(data))"}, {"wal2", "DESCEND(DTOS(data))+waluta"}}), never});
    c.push_back({12, "p23", "p23", Folder::Period, {}, fixed({{"p23", "waluta"}}), never});
    c.push_back({3, "zo", "zo", Folder::Period, structure_zo,
                 fixed({{"zo", "odb"}, {"zo_nip", "regon+STR(RECNO(),4)"}}), always});
    c.push_back({103, "zd", "zd", Folder::Period, structure_zd, fixed({{"zd", "odb"}}), always});
    c.push_back({104, "zp", "zp", Folder::Period, structure_zp, fixed({{"zp", "odb"}}), always});
    c.push_back({203, "zf", "zf", Folder::Period, structure_zf, fixed({{"zf", "odb"}}), always});
    c.push_back({204, "zn", "zn", Folder::Working, structure_zn, fixed({{"zn", "odb"}}), always});
    c.push_back({5, "dow", "dow", Folder::Period, structure_dow,
                 fixed({{"dow1", "rd+nrd+lp"},
                        {"dow2", "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp"},
                        {"dow3", "DTOS(data)+mag+indeks"}}),
                 always});
    // This table is created only while KOD_QR.TXT exists in the current folder, with its name
    // matched in any letter case.
    c.push_back({15, "dow_qr", "dow_qr", Folder::Period, structure_dow_qr,
                 fixed({{"dow_qr1", "rd+nrd+mag+indeks+STR(RECNO(),6)"}}), [] { return FILE_X("KOD_QR.TXT"); }});
    c.push_back({6, "dowod", "dowod", Folder::Period, structure_dowod,
                 fixed({{"dowod1", "rd+nrd+STR(RECNO(),6)"}, {"dowod2", "DTOS(data)+r_p+s_z+rd+nrd+STR(RECNO(),6)"}}),
                 always});
    c.push_back({9, "slow", "slow", Folder::Period, structure_slow, fixed({{"slow", "rd"}}), always});
    c.push_back({7, "fa_N", "fa_N", Folder::Period, structure_fa_n,
                 fixed({{"fa_N", "rd+nrd+STR(RECNO(),6)"},
                        {"fa_N_", "kto+odb+IIF(mag<>\"0\",rd+\"-\"+nrd,SUBSTR(tresc,1,12))+STR(obwn+obma,15,2)+STR(RECNO(),6)"}}),
                 always});
    c.push_back({8, "fa_nx", "fa_nx", Folder::Period, structure_fa_nx,
                 fixed({{"fa_nx", "DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)"}}), always});
    c.push_back({10, "pk", "pk", Folder::Period, structure_pk, fixed({{"pk", "nrkon"}}), always});
    return c;
}

}  // namespace

// The catalogue is built on the first call and then shared, so references into it stay valid for
// the whole run.
const std::vector<CatalogueTable>& catalogue_tables() {
    static const std::vector<CatalogueTable> catalogue = make_catalogue();
    return catalogue;
}

// Each entry is checked in order and the first case-blind alias match wins; an unknown alias
// throws rather than falling back to a default.
const CatalogueTable& catalogue_tables(std::string_view alias) {
    for (const CatalogueTable& t : catalogue_tables())
        if (same_text(t.alias, alias)) return t;
    throw std::out_of_range("no table " + std::string(alias) + " in the catalogue");
}

// A period table is M_DBF + period + "\" + file: period "24\01" and file "dow" give M_DBF +
// "24\01\dow". A working table is its bare file name.
std::string table_path(const CatalogueTable& t, std::string_view period) {
    if (t.folder == Folder::Working) return t.file;
    return M_DBF + std::string(period) + "\\" + t.file;
}

// The folder follows the table's setting, not the index's, so an index always sits beside its
// table.
std::string index_path(const CatalogueTable& t, const IndexFile& index, std::string_view period) {
    if (t.folder == Folder::Working) return index.file;
    return M_DBF + std::string(period) + "\\" + index.file;
}

// The digit checks run only after the size test has passed, so they never read past the text. For
// example, "03.24" gives "24\03", while "13.24" and "3.24" give "".
std::string hh_from_bmr(std::string_view bmr) {
    auto digits = [&](std::size_t at) { return bmr[at] >= '0' && bmr[at] <= '9' && bmr[at + 1] >= '0' && bmr[at + 1] <= '9'; };
    if (bmr.size() != 5 || bmr[2] != '.' || !digits(0) || !digits(3)) return "";
    const int month = (bmr[0] - '0') * 10 + (bmr[1] - '0');
    if (month < 1 || month > 12) return "";
    return std::string(bmr.substr(3, 2)) + "\\" + std::string(bmr.substr(0, 2));
}

// Area 1 (firma, the token) lies outside the loop, and the guard's area is skipped, so both stay
// open across period changes.
void close_period() {
    for (int area = 2; area <= 250; ++area)
        if (area != kOneCopyGuardArea) workareas().close(area);
}

bool table_unavailable(std::string_view path) {
    _OKNO_("Plik " + std::string(path) + " niedostepny", 2.0);
    return false;
}

bool table_unavailable(std::string_view path, const std::exception& reason) {
    return table_failure("Plik " + std::string(path) + " niedostepny", reason, 2.0);
}

// Using the error_code overload makes an unreadable path count as missing instead of throwing.
bool table_exists(std::string_view path, std::string_view extension) {
    std::error_code ec;
    return std::filesystem::exists(table_file(path, extension), ec);
}

// Order 1 is always "as" on mag+indeks. After it come the bar code (with KOD13), the name key,
// then at most one of the sur, group or price keys.
std::vector<IndexFile> as_indexes(const Fields& fields) {
    Keys keys{{"as", "mag+indeks"}};
    const std::string by_name = FILE_X("BUTY.TXT") ? "indeks+mag" : "nazwa";
    if (has_field(fields, "KOD13")) keys.push_back({"", "DESCEND(kod13)"});
    keys.push_back({"", by_name});
    if (FILE_X("SUR.TXT") && has_field(fields, "SUR")) {
        keys.push_back({"", FILE_X("SUR_MAG.TXT") ? "sur+mag+indeks" : "mag+sur+DTOS(data_pz)+STR(RECNO(),6)"});
    } else if (FILE_X("AS_GRUPA.TXT") && has_field(fields, "T_W_O_K")) {
        keys.push_back({"", "t_w_o_k+mag+indeks"});
        if (FILE_X("AS_ATEST.TXT")) keys.push_back({"", "atest+mag+indeks"});
    } else if (FILE_X("AS_CENA.TXT")) {
        keys.push_back({"", "mag+STR(cena2,7,2)"});
    }
    // Files are numbered by position from as2: with KOD13 and no marker files, the result is as,
    // as2 (kod13), as3 (nazwa).
    for (std::size_t i = 1; i < keys.size(); ++i) keys[i].file = "as" + std::to_string(i + 1);
    return keys;
}

IndexFile dd_index(std::string_view table_path) {
    // The price joins the key when J_RABAT_AS is "N" or DD_CENA.TXT exists.
    const bool by_price = J_RABAT_AS == "N" || FILE_X("DD_CENA.TXT");
    return {std::string(table_path), by_price ? "mag+indeks+STR(cena,10,2)+lp" : "mag+indeks+lp"};
}

int as_group_order() {
    const int area = SELECT("as");
    if (area == 0) return 0;
    // SelectedArea restores the earlier selection on every return from here on.
    const SelectedArea before;
    DBSELECTAREA(area);
    int found = 0;
    // The scan stops at the first match, so the highest order wins. With KOD13, AS_GRUPA.TXT and
    // AS_ATEST.TXT, orders 4 (t_w_o_k) and 5 (atest) both match, and 5 is returned.
    for (int order = 5; order >= 3 && found == 0; --order) {
        const std::string key = INDEXKEY(order);
        if (begins_with(key, "T_W_O_K") || begins_with(key, "ATEST") || same_text(key, "MAG+STR(CENA2,7,2)")) found = order;
    }
    return found;
}

}  // namespace sklad
