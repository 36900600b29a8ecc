/*
 * Keeps print procedures in a name registry and drives them into a spool file. print_to_file
 * brackets one procedure between INITDRUK and CLOSEDRUK. The public drivers call it and then
 * preview the file (VIEW_DRUK), send it to the workstation printer (DRUKUJ) or send it raw to the
 * chosen port (VIEW5_DRUK). DriverArea restores the screen rows, colour and cursor that the
 * printer prompt and the drivers overwrite.
 */
#include "printing/druk.h"

#include <map>

#include "data/access.h"
#include "printing/drukarka.h"
#include "printing/pdf.h"
#include "printing/pliki.h"
#include "printing/podglad.h"
#include "printing/wydruk.h"
#include "session/data.h"
#include "session/printing.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace {

// in_templates decides whether run_in_template may call the procedure. run_print ignores it.
struct Entry {
    PrintProcedure procedure;
    bool in_templates;
};

std::map<std::string, Entry>& registry() {
    // A function-local static is built on first use, so registrations made during start-up find it
    // ready whichever runs first.
    static std::map<std::string, Entry> r;
    return r;
}

// The screen area, colour and cursor the drivers give back as they found them.
class DriverArea {
  public:
    // Uses the same rows 15–20 and columns 30–72 that DRUKOWAC draws its box in.
    DriverArea() : image_(SAVESCREEN(15, 30, 20, 72)), colour_(SETCOLOR()), cursor_(SETCURSOR()) {}
    ~DriverArea() {
        SETCOLOR(colour_);
        SETCURSOR(cursor_);
        RESTSCREEN(15, 30, 20, 72, image_);
    }
    // Not copyable, so the saved screen is restored exactly once, by the one destructor.
    DriverArea(const DriverArea&) = delete;
    DriverArea& operator=(const DriverArea&) = delete;

  private:
    ScreenImage image_;
    std::string colour_;
    int cursor_;
};

}  // namespace

void register_print_procedure(std::string_view name, PrintProcedure procedure, bool in_templates) {
    // operator[] overwrites an existing entry, so a later registration replaces an earlier one of
    // the same uppercased name.
    registry()[UPPER(name)] = Entry{std::move(procedure), in_templates};
}

bool print_procedure_exists(std::string_view name) { return registry().contains(UPPER(name)); }

bool run_print(std::string_view name, std::vector<platform::Value>& args) {
    auto it = registry().find(UPPER(name));
    if (it == registry().end()) return false;
    it->second.procedure(args);
    return true;
}

bool run_in_template(std::string_view name, std::vector<platform::Value>& args) {
    auto it = registry().find(UPPER(name));
    // A procedure that exists but was not registered for templates gives the same false as an
    // unknown name.
    if (it == registry().end() || !it->second.in_templates) return false;
    it->second.procedure(args);
    return true;
}

bool print_to_file(std::string_view procedure, std::string_view file, std::vector<platform::Value>& args) {
    if (!print_procedure_exists(procedure)) {
        _OKNO_("Brak procedury wydruku " + UPPER(procedure), 3);
        return false;
    }
    if (!INITDRUK(file)) return false;
    // If the procedure throws, the destructor still closes the redirection. The done flag keeps
    // the normal path from calling CLOSEDRUK twice.
    struct Close {
        bool done = false;
        bool ok = true;
        ~Close() {
            if (!done) CLOSEDRUK();
        }
    } close;
    // The existence check above means run_print finds the name here. The result is whether
    // CLOSEDRUK succeeded, not anything the procedure reports.
    run_print(procedure, args);
    close.done = true;
    close.ok = CLOSEDRUK();
    SETCURSOR(SC_NORMAL);
    return close.ok;
}

bool VIEW_DRUK(std::string_view procedure, std::string_view file, std::vector<platform::Value>& args) {
    std::string spool(file);
    {
        DriverArea area;
        if (FILE_X("KOPIA.TXT")) _OKNO_("PRACUJESZ NA KOPII");
        // A file that could be neither erased nor replaced holds an older printout: not shown.
        std::string chosen = spool;
        if (!procedure.empty()) {
            // prepare_printout returns an empty name when no usable spool file can be had. The
            // procedure then does not run, and the preview below is skipped.
            chosen = prepare_printout(file);
            if (!chosen.empty()) {
                spool = chosen;
                print_to_file(procedure, spool, args);
            }
        }
        // An empty procedure name leaves chosen equal to the given file, so that file is shown as
        // it is.
        if (!chosen.empty() && program_file_exists(spool)) {
            READTEXT(spool);
        } else {
            _OKNO_("Brak pliku " + spool);
        }
    }
    // The flag is per station. It is erased before the PDF is made, so one request yields one PDF.
    const std::string flag = "pdf" + STR2(STACJA) + ".txt";
    if (program_file_exists(flag) && FILE_X("PDF.TXT")) {
        FERASE(flag);
        PDF_WYDRUKU(spool);
    }
    // The result is true whether or not writing or showing the file worked.
    return true;
}

bool VIEW_DRUK(std::string_view procedure, std::string_view file, std::initializer_list<platform::Value> args) {
    std::vector<platform::Value> a(args);
    return VIEW_DRUK(procedure, file, a);
}

bool DRUKUJ(std::string_view procedure, std::vector<platform::Value>& args) {
    // The operator is asked first, so a cancelled print writes no file.
    if (!DRUKOWAC()) return false;
    const std::string file = print_file();
    if (!print_to_file(procedure, file, args)) return false;
    if (!FILETOPRINTER(file)) {
        _OKNO_("Wydruk zostal w pliku " + file, 3);
        return false;
    }
    // Reached only when the printer accepted the file. On failure the file stays for the operator.
    FERASE(file);
    return true;
}

bool DRUKUJ(std::string_view procedure, std::initializer_list<platform::Value> args) {
    std::vector<platform::Value> a(args);
    return DRUKUJ(procedure, a);
}

bool VIEW5_DRUK(std::string_view procedure, std::string_view file, std::vector<platform::Value>& args) {
    DriverArea area;
    // Erasing first keeps a previous run's file from being sent when this procedure writes
    // nothing.
    FERASE(file);
    print_to_file(procedure, file, args);
    auto bytes = MEMOREAD(file);
    if (!bytes) {
        _OKNO_("Brak pliku " + std::string(file));
        return false;
    }
    if (!DRUKOWAC()) return false;
    // Only leading spaces are cut. A file of nothing but spaces is sent as an empty job.
    std::size_t first = bytes->find_first_not_of(' ');
    return print_raw(M_LPT, file, first == std::string::npos ? "" : bytes->substr(first));
}

bool VIEW5_DRUK(std::string_view procedure, std::string_view file, std::initializer_list<platform::Value> args) {
    std::vector<platform::Value> a(args);
    return VIEW5_DRUK(procedure, file, a);
}

}  // namespace sklad
