// The tax-number tools (Alt-F7): contractors of the four settlement classes with a given number,
// numbers used more than once, numbers that fail the test, and the register check of the current
// contractor. The lists gather their records in the workstation's table rob\zooo + STR2(STACJA),
// ordered by the digits of the number.
#include <vector>

#include "contractors/contractors.h"
#include "contractors/internal.h"
#include "contractors/nip_register.h"
#include "data/access.h"
#include "data/engine.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "printing/druk.h"
#include "printing/kody.h"
#include "printing/pliki.h"
#include "printing/pytania.h"
#include "printing/wydruk.h"
#include "session/data.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/lists.h"

namespace sklad {

namespace {

// The values 1 to 3 are passed on to the printout as its second argument.
enum class Report { SameNumber = 1, Repeated = 2, Bad = 3 };

std::string gathered_table() { return "rob\\zooo" + STR2(STACJA); }

// Every contractor of the classes O, D, P, F for which `wanted` holds, into the gathered table,
// open in its own area and ordered by the digits of the number; the area, 0 when it failed.
int gather(const std::function<bool(const std::string& prefix, const std::string& nip)>& wanted) {
    // The gathered table is rebuilt for this workstation on every report. CYFRY holds the number's
    // digits, cut to 13 characters.
    const std::string path = gathered_table();
    if (!TWORZ(path + ",KTO,C,1,0,ODB,C,8,0,NODB,C,50,0,NIP_KRAJ,C,2,0,REGON,C,13,0,CYFRY,C,13,0,SALDO,N,15,2", true,
               STACJA))
        return 0;
    struct Row {
        char kto;
        std::string odb, nodb, prefix, nip;
        Decimal balance;
    };
    // The rows are collected in memory first, so the class tables can be walked while the caller's
    // area is restored before the new table is opened.
    std::vector<Row> rows;
    {
        SelectedArea back;
        for (int k = 1; k <= 4; ++k) {
            const ContractorClass& c = contractor_class(k);
            // Classes whose table fails to open or lacks REGON are skipped.
            if (!select_class_table(c) || FIELDPOS("REGON") == 0) continue;
            const long recno = RECNO();
            // Order 0 walks the records in their natural order. The previous order and record are
            // put back after each class.
            const int order = ORDSETFOCUS(0);
            for (DBGOTOP(); !EOF(); DBSKIP(1)) {
                const std::string prefix = FIELDPOS("NIP_KRAJ") > 0 ? field_text("NIP_KRAJ") : std::string();
                const std::string nip = field_text("REGON");
                if (wanted(prefix, nip))
                    rows.push_back({c.kto, field_text("ODB"), field_text("NODB"), prefix, nip, contractor_balance()});
            }
            ORDSETFOCUS(order);
            DBGOTO(recno);
        }
    }
    // Selecting area 0 picks a free area. Its number is returned to the caller, which selects it
    // for the printout and closes it afterwards.
    DBSELECTAREA(0);
    const int area = SELECT();
    if (!NET_USE(path, "ZOOO", true, 1)) return 0;
    for (const Row& r : rows) {
        // If an append fails, the remaining rows are not written, and the index and printout cover
        // only what was appended.
        if (!DBAPPEND()) break;
        FIELDPUT("KTO", std::string(1, r.kto));
        FIELDPUT("ODB", r.odb);
        FIELDPUT("NODB", r.nodb);
        FIELDPUT("NIP_KRAJ", r.prefix);
        FIELDPUT("REGON", r.nip);
        FIELDPUT("CYFRY", nip_digits(r.nip).substr(0, 13));
        FIELDPUT("SALDO", r.balance);
    }
    // The index keeps contractors with the same digits next to each other, ordered by class and
    // then by code, which the repeated-number count depends on.
    DBCREATEINDEX(path, "CYFRY+KTO+ODB");
    DBGOTOP();
    return area;
}

// Closes and erases the gathered table.
void drop_gathered(int area) {
    {
        // The caller's area is restored before the files are erased.
        SelectedArea back;
        DBSELECTAREA(area);
        DBCLOSEAREA();
    }
    FERASE(gathered_table() + ".dbf");
    FERASE(gathered_table() + ".ntx");
}

// Pads with blanks or truncates to exactly n characters.
std::string cut(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// The printout of the gathered table (selected): args[0] the title, args[1] 2 for the list of
// repeated numbers (only numbers of 8 or more digits that more than one contractor has).
void nip_list_print(std::vector<Value>& args) {
    // A missing title, or one of the wrong type, prints as empty. Only the number 2 selects the
    // repeated-number list.
    const std::string title = !args.empty() && std::holds_alternative<std::string>(args[0]) ? std::get<std::string>(args[0]) : "";
    const bool repeated = args.size() > 1 && std::holds_alternative<Decimal>(args[1]) && std::get<Decimal>(args[1]) == Decimal(2);
    QOUT(font_heading() + title + font_normal());
    const std::string head = "ODPF|KOD     |" + cut("NAZWA", 50) + "|NIP             |    Saldo Wn|    Saldo Ma";
    QOUT(head);
    QOUT(std::string(head.size(), '-'));
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        const std::string digits = platform::text::trim(field_text("CYFRY"));
        if (repeated) {
            if (digits.size() < 8) continue;
            long same = 0;
            {
                const long recno = RECNO();
                // Seeking the current digits lands on the first record with them, and every
                // following record with equal trimmed digits is counted. The count includes the
                // current record, so fewer than two means the number is unique.
                DBSEEK(field_text("CYFRY"));
                for (; !EOF() && platform::text::trim(field_text("CYFRY")) == digits; DBSKIP(1)) ++same;
                DBGOTO(recno);
            }
            if (same < 2) continue;
        }
        const Decimal balance = field_number("SALDO");
        // A zero amount is printed as 12 blanks, the width of the picture.
        auto amount = [](const Decimal& d) { return d == Decimal(0) ? std::string(12, ' ') : platform::console::format_number(d, platform::console::Picture::parse("999999999.99")); };
        // A positive balance goes into the Wn column and a negative one, with its sign removed,
        // into the Ma column.
        QOUT(" " + field_text("KTO") + "  |" + field_text("ODB") + "|" + field_text("NODB") + "|" +
             cut(field_text("NIP_KRAJ") + " " + field_text("REGON"), 16) + "|" + amount(balance > Decimal(0) ? balance : Decimal(0)) +
             "|" + amount(balance < Decimal(0) ? -balance : Decimal(0)));
    }
    QOUT(std::string(head.size(), '-'));
    QOUT("ODPF:");
    QOUT(" O  - Rozrachunki z odbiorcami");
    QOUT(" D  - Rozrachunki z dostawcami");
    QOUT(" P  - Rozrachunki z pracownikami");
    QOUT(" F  - Pozostałe rozrachunki"_852);
    end_print();
}

void run_report(Report which) {
    std::string number, title;
    std::function<bool(const std::string&, const std::string&)> wanted;
    switch (which) {
        case Report::SameNumber: {
            number = ask_text(24, 0, "Podaj NIP:", "", 16);
            // At least 10 digits are required, so Esc or a short entry ends the report without
            // gathering.
            if (LASTKEY() == K_ESC || nip_digits(number).size() < 10) return;
            const std::string digits = nip_digits(number);
            // Only digits are compared, so dashes, blanks and the country prefix do not affect the
            // match.
            wanted = [digits](const std::string&, const std::string& nip) { return nip_digits(nip) == digits; };
            title = "KLIENCI z NIPem " + number;
            break;
        }
        case Report::Repeated:
            // Every number of 8 or more digits is gathered here; the printout later drops the ones
            // that occur only once.
            wanted = [](const std::string&, const std::string& nip) { return nip_digits(nip).size() >= 8; };
            title = "POWTORKI NIPu posortowane wg. pola NIP";
            break;
        case Report::Bad:
            // Quiet mode treats a checksum failure as bad without showing a message. The stored
            // prefix is put in front, so a contractor with a foreign prefix passes.
            wanted = [](const std::string& prefix, const std::string& nip) { return ZLY_NIP(prefix + nip, true); };
            title = "Niepoprawny NIP";
            break;
    }
    _OKNO_("Prosze czekac ...", "...");
    const int area = gather(wanted);
    if (area == 0) return;
    {
        SelectedArea back;
        DBSELECTAREA(area);
        // For the search by number, an empty table gives a message instead of a printout.
        if (which == Report::SameNumber && LASTREC() == 0) _OKNO_("Nie znalazlem NIPu " + number, 2);
        else VIEW_DRUK("ZO_NIPY", spool_file(), {Value(title), Value(Decimal(static_cast<int>(which)))});
    }
    // The table is erased whether or not anything was printed.
    drop_gathered(area);
}

}  // namespace

int nip_tools() {
    // The caller's area comes back when the menu ends, whichever report ran.
    SelectedArea back;  // the reports open their own working table
    DISPBOX(14, 20, 19, 62, 2);
    __ATPROMPT(15, 21, "1. Szukanie klientow o podanym NIPie");
    __ATPROMPT(16, 21, "2. Szukanie powtorzonych NIPow");
    __ATPROMPT(17, 21, "3. Sprawdzenie poprawności NIPow"_852);
    __ATPROMPT(18, 21, "4. Sprawdzenie NIPu w rejestrze VAT");
    // Any choice outside 1 to 4, such as leaving the menu, does nothing.
    const int choice = __MENUTO(1);
    switch (choice) {
        case 1: run_report(Report::SameNumber); break;
        case 2: run_report(Report::Repeated); break;
        case 3: run_report(Report::Bad); break;
        case 4: nip_register_check(); break;
        default: break;
    }
    return DE_REFRESH;
}

// The printout name must match the one run_report passes to VIEW_DRUK.
void register_nip_printouts() { register_print_procedure("ZO_NIPY", nip_list_print); }

}  // namespace sklad
