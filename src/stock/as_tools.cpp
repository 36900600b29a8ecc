// The stock-card screen's tools: F2 movement, F3 copy, Alt-L group change, Alt-P Polish
// letters, Alt-V purchase prices.
#include <algorithm>
#include <filesystem>

#include "platform/text/basic.h"
#include "data/access.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "platform/text/cp852.h"
#include "printing/podglad.h"
#include "printing/wydruk.h"
#include "screens/record_form.h"
#include "session/memvar.h"
#include "session/screens.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/drives.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad::stock {

namespace fs = std::filesystem;
using platform::Decimal;

// Called whenever a record or table lock fails.
void busy();

namespace {

// True for an empty string as well.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The document lines of the card (dow), by date or in the order of entry, on the print output.
void movement_list(bool by_entry) {
    // Both fields as stored, blanks included, so the match compares their full widths.
    const std::string key = field_text("MAG") + field_text("INDEKS");
    const std::string title = field_text("MAG") + " " + field_text("INDEKS") + " " + field_text("NAZWA");
    const int dow = SELECT("DOW");
    const std::string file = prepare_printout(spool_file());
    // No file name or no printer: nothing is printed.
    if (file.empty() || !INITDRUK(file)) return;
    QQOUT((by_entry ? "DOWODY W KOLEJNOSCI EDYCJI: " : "DOWODY WYSTAWIONE NA TOWAR: ") + title);
    QOUT(std::string(78, '-'));
    QOUT("Data       RD  Numer    Kontrah.        Ilosc          Cena");
    QOUT(std::string(78, '-'));
    // Without the document table the printout holds only the header.
    if (dow != 0) {
        SelectedArea keep;
        DBSELECTAREA(dow);
        // Order 0 lists in entry order; the order and record in use are put back after the
        // printout.
        const int order = ORDSETFOCUS(by_entry ? 0 : 3);
        const long here = RECNO();
        Decimal in(0), out(0);
        DBEVAL(
            [&] {
                const Decimal q = field_number("ILOSC");
                (field_text("R_P") == "P" ? in : out) += q;
                QOUT(FD("DATA").dmy() + " " + field_text("RD") + " " + field_text("NRD") + " " + field_text("ODB") + " " +
                     q.str(14, 3) + " " + field_number("CENA").str(14, 2));
            },
            [&] { return field_text("MAG") + field_text("INDEKS") == key; });
        QOUT(std::string(78, '-'));
        QOUT("Przyjeto: " + in.str(14, 3) + "   Wydano: " + out.str(14, 3));
        ORDSETFOCUS(order);
        DBGOTO(here);
    }
    CLOSEDRUK();
    READTEXT(file);
}

}  // namespace

int card_movement() {
    if (EOF()) return DE_REFRESH;
    // The one repair of quantities: a card with no period movement keeps no stock.
    auto idle_with_stock = [] {
        return field_number("B_BO_I").is_zero() && field_number("B_P_I").is_zero() &&
               field_number("B_R_I").is_zero() && !field_number("ILOSC").is_zero();
    };
    // Checked before locking to skip the lock, and again on the locked card because another copy
    // may have changed it meanwhile.
    if (idle_with_stock()) {
        if (REC_LOCK(30)) {
            if (idle_with_stock()) FIELDPUT("ILOSC", Decimal(0));  // checked again on the re-read card
            DBCOMMIT();
            DBUNLOCK();
        } else {
            busy();
        }
    }
    const ScreenImage under = SAVESCREEN();
    DISPBOX(15, 30, 19, 72, 1, "R+/N");
    __ATPROMPT(16, 31, "1. Dowody wystawione na dany towar");
    __ATPROMPT(17, 31, "2. Dowody w kolejnosci edycji");
    __ATPROMPT(18, 31, "3. Szybka rotacja na kartotece PARTIA");
    const int choice = __MENUTO(1);
    RESTSCREEN(under);
    // Choice 3 only reports that the function is unavailable.
    if (choice == 1 || choice == 2) movement_list(choice == 2);
    if (choice == 3) function_unavailable();
    return DE_REFRESH;
}

std::string copy_target(std::string typed) {
    typed = platform::text::trim(typed);
    if (typed.empty()) return "";
    // A bare drive or folder takes the file name of the card table.
    if (typed.back() == ':' || typed.back() == '\\' || typed.back() == '/') typed += "AS.DBF";
    if (typed.size() < 4 || platform::text::upper_852(typed.substr(typed.size() - 4)) != ".DBF") typed += ".DBF";
    std::string parts = typed;
    std::replace(parts.begin(), parts.end(), '\\', '/');
    for (std::size_t p = 0; p != std::string::npos;) {  // no ".." anywhere: the path stays in its drive
        const std::size_t q = parts.find('/', p);
        const std::string part = parts.substr(p, q == std::string::npos ? q : q - p);
        // Refuses a ".." part and a drive followed by "..", such as "C:..\DANE".
        if (part == ".." || part.find(":..") != std::string::npos) return "";
        p = q == std::string::npos ? q : q + 1;
    }
    const fs::path host = host_path(typed);
    // A name with no host path is refused.
    if (host.empty()) return "";
    std::error_code ec;
    // The data folder is the current directory.
    const fs::path data = fs::weakly_canonical(fs::current_path(ec), ec);
    const fs::path where = fs::weakly_canonical(fs::absolute(host, ec), ec);
    // Nothing inside the data folder: its tables and the period folders' are open in other copies.
    const fs::path rel = where.lexically_relative(data);
    // The data folder itself gives ".", so it is refused as well; an empty relative path (no
    // common root) is allowed.
    if (!rel.empty() && *rel.begin() != "..") return "";
    return where.string();
}

int copy_cards() {
    // Either right 7 or right 8 allows copying.
    if (!PRAWA(7) && !PRAWA(8)) {
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    memvar_new("M_KMAG", std::string(1, ' '));
    memvar_new("M_KGRUPA", std::string(8, ' '));
    memvar_new("M_KGR", std::string(8, ' '));
    memvar_new("M_KODB", std::string(8, ' '));
    memvar_new("M_KDOKAD", std::string(40, ' '));
    const MemvarsReleased release{"M_KMAG", "M_KGRUPA", "M_KGR", "M_KODB", "M_KDOKAD"};
    const ScreenImage under = SAVESCREEN();
    SCROLL(21, 0, 24, 79);
    DISPOUTAT(21, 0, "Mag:");
    __GET(21, 5, "M_KMAG", "!");
    DISPOUTAT(21, 8, "Indeks grupy:");
    __GET(21, 22, "M_KGRUPA", "@!");
    DISPOUTAT(21, 32, "Gr");
    __GET(21, 35, "M_KGR", "@!");
    DISPOUTAT(22, 0, "Kod dostawcy:");
    __GET(22, 14, "M_KODB", "@!");
    DISPOUTAT(23, 0, "Skopiowac do (np. A: lub C:\\TEMP\\PIWO.DBF)");
    __GET(24, 0, "M_KDOKAD", "@!");
    SETCURSOR(SC_NORMAL);
    READMODAL();
    SETCURSOR(SC_NONE);
    RESTSCREEN(under);
    std::string target = platform::text::trim(memvar_text("M_KDOKAD"));
    if (LASTKEY() == K_ESC || target.empty()) return DE_REFRESH;
    const std::string where = copy_target(target);
    if (where.empty()) {
        _OKNO_("Tam nie kopiuje: podaj dysk i plik poza danymi programu", 3.0);
        return DE_REFRESH;
    }
    std::error_code ec;
    if (fs::exists(where, ec) && !OKNO("Plik " + target + " istnieje. Zastapic ?", "N")) return DE_REFRESH;
    // Errors are ignored here; a folder that cannot be made fails the copy below.
    fs::create_directories(fs::path(where).parent_path(), ec);
    const std::string mag = memvar_text("M_KMAG"), prefix = platform::text::trim(memvar_text("M_KGRUPA")),
                      group = platform::text::trim(memvar_text("M_KGR")), odb = platform::text::trim(memvar_text("M_KODB"));
    const long here = RECNO();
    _OKNO_("Prosze czekac ...", "...");
    long copied = 0;
    try {
        copied = __DBCOPY(where, {}, [&] {
            // Blank warehouse means any; an empty group prefix matches every index; the group test
            // is skipped when the table has no group field.
            return (blank(mag) || field_text("MAG") == mag) && field_text("INDEKS").rfind(prefix, 0) == 0 &&
                   (group.empty() || !has("T_W_O_K") || platform::text::trim(field_text("T_W_O_K")) == group) &&
                   (odb.empty() || platform::text::trim(field_text("ODB")) == odb);
        });
    } catch (const std::exception& e) {
        // The count then stays 0 and is reported as such.
        table_failure("Nie moge zapisac " + target, e);
    }
    DBGOTO(here);
    _OKNO_("Skopiowalem " + std::to_string(copied) + " poz.", 2.0);
    return DE_REFRESH;
}

int group_change() {
    if (!has("T_W_O_K")) return DE_REFRESH;
    for (const auto& [name, width] : std::vector<std::pair<const char*, std::size_t>>{
             {"M_GR_Z", 8}, {"M_GR_NA", 8}, {"M_GR_PKWIU", 10}, {"M_GR_NPKWIU", 10}, {"M_GR_MAG", 1}, {"M_GR_IND", 8}})
        memvar_new(name, std::string(width, ' '));
    const MemvarsReleased release{"M_GR_Z", "M_GR_NA", "M_GR_PKWIU", "M_GR_NPKWIU", "M_GR_MAG", "M_GR_IND"};
    const bool ok = form_box(9, 14, 12, 66, {[](std::string_view) {
                                 DISPOUTAT(10, 15, "Zamiana Grupy z ........ na ........ ");
                                 __GET(10, 31, "M_GR_Z", "@!");
                                 __GET(10, 43, "M_GR_NA", "@!");
                                 DISPOUTAT(11, 15, " PKWIU:");
                                 __GET(11, 22, "M_GR_PKWIU", "@!");
                                 DISPOUTAT(11, 33, "~PKWiU");
                                 __GET(11, 40, "M_GR_NPKWIU", "@!");
                                 DISPOUTAT(11, 51, "Mag:");
                                 __GET(11, 55, "M_GR_MAG", "!");
                                 DISPOUTAT(11, 57, "Indeks:");
                                 __GET(11, 57 + 7, "M_GR_IND", "@S2");
                             }});
    const std::string from = memvar_text("M_GR_Z"), to = memvar_text("M_GR_NA");
    // Refused when cancelled, when either group is blank, or when they are equal.
    if (!ok || blank(from) || blank(to) || from == to) {
        _OKNO_("NIE zmieniam");
        return DE_REFRESH;
    }
    if (!OKNO("Zmienic Grupe z " + from + " na " + to + " ", "N")) {
        _OKNO_("NIE zmieniam");
        return DE_REFRESH;
    }
    // The warehouse is kept untrimmed, one character, and compared as stored.
    const std::string pkwiu = platform::text::trim(memvar_text("M_GR_PKWIU")), not_pkwiu = platform::text::trim(memvar_text("M_GR_NPKWIU")),
                      mag = memvar_text("M_GR_MAG"), prefix = platform::text::trim(memvar_text("M_GR_IND"));
    // All the cards change or none: the table lock first.
    if (!FIL_LOCK(5)) {
        busy();
        return DE_REFRESH;
    }
    const long here = RECNO();
    long count = 0;
    DBEVAL(
        [&] {
            // The new group is written as typed, blanks included.
            FIELDPUT("T_W_O_K", to);
            ++count;
        },
        [&] {
            const std::string pk = field_text("PKWIU");
            // The PKWiU entry must begin the code and the excluded one must not: "15" with "15.9"
            // takes "15.11" but not "15.96".
            return field_text("T_W_O_K") == from && (pkwiu.empty() || pk.rfind(pkwiu, 0) == 0) &&
                   (not_pkwiu.empty() || pk.rfind(not_pkwiu, 0) != 0) && (blank(mag) || field_text("MAG") == mag) &&
                   field_text("INDEKS").rfind(prefix, 0) == 0;
        });
    DBCOMMIT();
    DBUNLOCK();
    DBGOTO(here);
    _OKNO_("Zmienilem " + std::to_string(count) + " pozycji", 2.0);
    return DE_REFRESH;
}

// A name's letters of the older code page as code page 852; bytes that are Polish letters in code
// page 852 already stay.
std::string polish_852(std::string name) {
    using platform::text::kPolish852;
    using platform::text::kPolishOld;
    for (char& c : name) {
        // Bytes already Polish in 852 are skipped, so a second run does not remap them; an old
        // byte takes the 852 byte at the same index.
        if (kPolish852.find(c) != std::string_view::npos) continue;
        const std::size_t i = kPolishOld.find(c);
        if (i != std::string_view::npos) c = kPolish852[i];
    }
    return name;
}

int polish_names() {
    if (!OKNO("Konwertowac polskie znaki w nazwach ?", "N")) return DE_REFRESH;
    if (!FIL_LOCK(5)) {
        busy();
        return DE_REFRESH;
    }
    const long here = RECNO();
    long count = 0;
    DBEVAL([&] {
        const std::string name = field_text("NAZWA");
        const std::string converted = polish_852(name);
        // Unchanged names are neither written nor counted.
        if (converted == name) return;
        FIELDPUT("NAZWA", converted);
        ++count;
    });
    DBCOMMIT();
    DBUNLOCK();
    DBGOTO(here);
    _OKNO_("Zmienilem " + std::to_string(count) + " pozycji", 2.0);
    return DE_REFRESH;
}

int switch_purchase_prices() {
    // Right 9 toggles the purchase-price columns; without it nothing changes.
    if (!PRAWA(9)) {
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    show_purchase_prices = !show_purchase_prices;
    return DE_REFRESH;
}

}  // namespace sklad::stock
