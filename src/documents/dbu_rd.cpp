// The kind editor: the card-file screen over `slow`.
#include "documents/kinds_editor.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "documents/rd_screen.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "screens/cardfile.h"
#include "screens/help.h"
#include "screens/record_form.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad {

using platform::text::trim;

namespace {

// The record form puts the kind's code, warehouse, counterparty, agent and price mode into the
// session variables of the same names, which belong to the document being entered; the editor
// gives them back when it closes.
struct DocumentVariables {
    std::string rd = M_RD, nrd = M_NRD, mag = M_MAG, kto = M_KTO, komu = M_KOMU, nb = M_NB;
    ~DocumentVariables() {
        M_RD = rd;
        M_NRD = nrd;
        M_MAG = mag;
        M_KTO = kto;
        M_KOMU = komu;
        M_NB = nb;
    }
};

bool may_change() {
    if (PRAWA(1)) return true;
    _OKNO_("NIE MASZ PRAWA", 2.0);
    return false;
}

// A code the table already has on another record than `recno`.
long record_of(const std::string& rd, long recno = 0) {
    const long here = RECNO();
    long found = 0;
    if (DBSEEK(Value(rd)))
        for (; !EOF() && field_text("RD") == rd && !found; DBSKIP())
            if (RECNO() != recno) found = RECNO();
    DBGOTO(here);
    return found;
}

// Reads the code of a blank form; empty or Esc: nothing. The code comes back left-trimmed,
// upper case and padded to 3.
std::string read_code() {
    form_edit({RD_ED_KOD});
    if (LASTKEY() == K_ESC) return "";
    M_RD = kind_code(M_RD);
    return trim(M_RD).empty() ? "" : M_RD;
}

// After a new record is written: two copies adding the same code at once keep the older record.
bool unique_after_append(const std::string& rd) {
    const long mine = RECNO();
    const long other = record_of(rd, mine);
    if (other == 0 || other > mine) return true;
    if (REC_LOCK(30)) {
        DBDELETE();
        DBCOMMIT();
        DBUNLOCK();
    }
    DBGOTO(other);
    return false;
}

int EDIT_RD() {
    if (!may_change()) return DE_REFRESH;
    RD_READ();
    if (trim(M_RD).empty()) {
        const std::string rd = read_code();
        if (rd.empty()) return DE_REFRESH;
        if (const long other = record_of(rd)) {
            DBGOTO(other);
            return DE_REFRESH;
        }
    }
    form_edit({RD_ED_RESZTA});
    if (LASTKEY() == K_ESC) return DE_REFRESH;
    if (rd_pages().markers && !RD_REP()) return DE_REFRESH;
    form_edit({RD_ED_WNMA});
    RD_REP();
    return DE_REFRESH;
}

int DOPISZ_RD(bool copy) {
    if (!may_change()) return DE_REFRESH;
    const long back = RECNO();
    if (copy) {
        RD_READ();
        M_RD = "   ";
        rd_counter().shown = Decimal();
    } else {
        RD_ZER();
    }
    form_show({RD_ED_KOD, RD_ED_RESZTA, RD_ED_WNMA});
    const std::string rd = read_code();
    if (rd.empty()) return DBGOTO(back), DE_REFRESH;
    if (const long other = record_of(rd)) return DBGOTO(other), DE_REFRESH;  // shown, nothing added
    form_edit({RD_ED_RESZTA});
    if (LASTKEY() == K_ESC || trim(kind_in_form().opis).empty()) return DBGOTO(back), DE_REFRESH;
    form_edit({RD_ED_WNMA});
    if (!ADD_REC(15)) {
        _OKNO_("Nie moge dopisac rodzaju dowodu", 2.0);
        return DBGOTO(back), DE_REFRESH;
    }
    rd_counter().read = Decimal(-1);  // a new record takes the counter too
    if (RD_REP() && !unique_after_append(rd)) _OKNO_("Rodzaj " + trim(rd) + " juz jest", 2.0);
    return DE_REFRESH;
}

int KASUJ_RD() {
    if (!may_change()) return DE_REFRESH;
    const std::string rd = field_text("RD");
    auto has_documents = [&rd] {
        if (trim(rd).empty() || SELECT("dowod") == 0) return false;
        SelectedArea selected;
        DBSELECTAREA("dowod");
        const long recno = RECNO();
        const int order = ORDSETFOCUS(1);
        const bool found = DBSEEK(Value(rd));
        ORDSETFOCUS(order);
        DBGOTO(recno);
        return found;
    };
    if (has_documents()) {
        _OKNO_("DOWODY !!!! Nie masz prawa", 2.0);
        return DE_REFRESH;
    }
    if (!OKNO("CHCESZ  SKASOWAC  POZYCJE  ?", "T")) return DE_REFRESH;
    // Under the kind's lock, which a saving holds until its header is written.
    if (!REC_LOCK(30)) {
        _OKNO_("Zajety rodzaj dowodu " + trim(rd), 2.0);
        return DE_REFRESH;
    }
    if (has_documents()) {
        _OKNO_("DOWODY !!!! Nie masz prawa", 2.0);
    } else {
        DBDELETE();
        DBCOMMIT();
    }
    DBUNLOCK();
    DBSKIP();
    if (EOF()) DBGOBOTTOM();
    return DE_REFRESH;
}

void set_uzgodnic(const std::string& flag) {
    if (FIELDPOS("UZGODNIC") == 0 || !REC_LOCK(30)) return;
    FIELDPUT("UZGODNIC", flag);
    DBCOMMIT();
    DBUNLOCK();
}

int EDIT_UZGODNIC() {
    if (!may_change()) return DE_REFRESH;
    DISPBOX(10, 27, 12, 52, 2);
    DISPOUTAT(11, 28, "   Uzgodnic ?  T+ N-  ");
    const int key = INKEY(0);
    const char c = static_cast<char>(std::toupper(key & 0xFF));
    if (key == 'T' || key == 't' || key == 'N' || key == 'n') {
        set_uzgodnic(std::string(1, c));
    } else if (key == '+' || key == '-') {
        const long here = RECNO();
        for (DBGOTOP(); !EOF(); DBSKIP()) set_uzgodnic(key == '+' ? "T" : "N");
        DBGOTO(here);
    }
    return DE_REFRESH;
}

// A text file the description names: the first two characters of the code followed by `suffix`.
// Codes that would make a path out of the name are passed over.
std::string named_file(std::string_view suffix) {
    const std::string rd = field_text("RD");
    const std::string name = trim(rd.substr(0, 2)) + std::string(suffix);
    for (char c : rd.substr(0, 2))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != ' ') return "";
    return field_text("OPIS").find(name) != std::string::npos ? name : "";
}

void edit_file(const std::string& name) {
    std::filesystem::path file = table_file(name, ".txt");
    if (!FILE_X(name)) std::ofstream(file, std::ios::app).close();
    edit_text_file(file.string());
}

int PLIKI_RD() {
    if (!may_change()) return DE_REFRESH;
    const std::string header = named_file("_NAG.TXT"), footer = named_file("_STOPA.TXT");
    if (header.empty() && footer.empty()) {
        edit_file("FOLDER.TXT");
        return DE_REFRESH;
    }
    for (const std::string& f : {header, footer})
        if (!f.empty()) edit_file(f);
    return DE_REFRESH;
}

// A letter or digit: the first kind beginning with it, else the top of the list.
int jump(char c) {
    if (!DBSEEK(Value(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))))))) DBGOTOP();
    return DE_REFRESH;
}

int toggle(bool& page, std::string_view needs) {
    if (FIELDPOS(needs) > 0) page = !page;
    return DE_REFRESH;
}

CardFile screen() {
    CardFile s;
    s.title = "    PARAMETRYZACJA DOWODOW";
    s.title_row = 13;
    s.title_colour = "W+/R";
    s.order_in_title = false;
    s.list_top = 14;
    s.keys_line = "F4-Edycja    F5-Dopisanie     F1-pomoc    TAB-par.JPK   F8-Kasowanie     F9-Druk";
    s.keys_line_readonly = "                             F1-pomoc    TAB-par.JPK                    F9-Druk";
    s.columns = {"RD", "LEFT(OPIS,48)", "R_P", "S_Z", "CUV", "KTO", "NRD"};
    s.pictures = {"!!!", "", "!", "!", "!", "!", "99999999"};
    s.headings = {"Rd", "Opis", "RPMK", "SZD", "CUV", "ODPF", "Nr dowodu"};
    s.head_sep = "┬─"_852;
    s.fields = rd_fields();
    s.form = {RD_ED_KOD, RD_ED_RESZTA, RD_ED_WNMA};
    s.read = RD_READ;
    s.help = [] { help_text("pomoc.txt"); };
    s.keys = {
        {K_F4, EDIT_RD, true},
        {K_F5, [] { return DOPISZ_RD(false); }, true},
        {K_ALT_F5, [] { return DOPISZ_RD(true); }, true},
        {K_F8, KASUJ_RD, true},
        {K_F9, [] { return RD_WYDRUK(), DE_REFRESH; }},
        {K_ALT_F4, EDIT_UZGODNIC, true},
        {K_F12, PLIKI_RD, true},
        {K_TAB, [] { return toggle(rd_pages().markers, "JPK_XX"); }, false, false},
        {K_F10, [] { return toggle(rd_pages().cdn, "CDN_OPIS"); }, false, false},
    };
    for (char c = 'A'; c <= 'Z'; ++c) {
        s.keys.push_back({c, [c] { return jump(c); }, false, false});
        s.keys.push_back({c - 'A' + 'a', [c] { return jump(c); }, false, false});
    }
    for (char c = '0'; c <= '9'; ++c) s.keys.push_back({c, [c] { return jump(c); }, false, false});
    return s;
}

}  // namespace

void DBU_RD(bool tax_mode) {
    if (SELECT("slow") == 0) {
        table_unavailable(table_path(catalogue_tables("slow"), HH));
        return;
    }
    DocumentVariables document;
    rd_pages() = {tax_mode, false, false};
    SelectedArea selected;
    DBSELECTAREA("slow");
    DBGOTOP();
    if (EOF() && ADD_REC(15)) DBUNLOCK();  // a blank kind to edit; the next opening drops it unused
    static const CardFile kinds = screen();
    card_file(kinds);
}

}  // namespace sklad
