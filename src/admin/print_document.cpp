#include "admin/print_document.h"

#include <unistd.h>

#include <filesystem>

#include "admin/period.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "data/settings_file.h"
#include "exchange/ksef_codes.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "printing/druk.h"
#include "printing/drukarka.h"
#include "printing/faktura.h"
#include "printing/invoice_codes.h"
#include "printing/pdf.h"
#include "session/data.h"
#include "ui/drives.h"
#include "ui/format.h"

namespace sklad {

namespace fs = std::filesystem;

namespace {

// The spool and PDF of this run sit in rob, where the program's own spool files are (the PDF
// maker treats a spool from there as the printer's own), under this process's number; they and the
// PDF maker's working copy are removed at the end.
class Scratch {
  public:
    Scratch() : stem_("rob\\adm" + std::to_string(::getpid())) { FUN_FOLDER("rob"); }
    ~Scratch() {
        std::error_code ignored;
        for (const std::string& f : {stem_ + ".prn", stem_ + ".pdf", "rob\\pdf" + STR2(STACJA) + ".txt"})
            fs::remove(host_path(f), ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string file(const char* extension) const { return stem_ + extension; }

  private:
    std::string stem_;
};

// The number as the headers keep it: right-aligned in eight places.
std::string stored_number(std::string_view number) {
    std::string n = platform::text::trim(number);
    return n.size() >= 8 ? n : std::string(8 - n.size(), ' ') + n;
}

}  // namespace

PrintResult print_document(std::string_view period, std::string_view kind, std::string_view number,
                           const PrintTarget& target) {
    PrintResult r;
    const SelectedArea back;
    const std::string hh = admin_period(period, r.error, true);
    if (!r.error.empty()) return r;
    read_settings_file();
    register_invoice_printouts();
    // An invoice in the firm's KSeF queue carries its verification codes, as the program prints it.
    set_invoice_code_source(exchange::ksef_invoice_codes);
    OpenedPeriod opened = open_period_read_only(hh);
    struct Close {
        ~Close() {
            close_period();
            DBSELECTAREA(1);
            DBCLOSEAREA();
        }
    } close;
    if (SELECT("dowod") == 0 || SELECT("dow") == 0 || SELECT("slow") == 0) {
        r.error = "the period's documents cannot be read";
        return r;
    }
    const std::string rd = kind_code(platform::text::upper_852(platform::text::from_utf8(kind)));
    DBSELECTAREA("dowod");
    if (!DBSEEK(Value(rd + stored_number(number)))) {
        r.error = "no document " + std::string(kind) + "-" + std::string(number) + " in " + hh;
        return r;
    }
    const std::optional<InvoiceCall> call = invoice_call();
    if (!call) {
        r.error = std::string(kind) + " is not a sales invoice: only sales invoices are printed here";
        return r;
    }
    // The buyer's balance on the invoice is read from its contractor record.
    if (SELECT("zo") != 0) {
        const SelectedArea keep;
        const std::string odb = field_text("ODB");
        DBSELECTAREA("zo");
        DBSEEK(Value(odb));
    }

    const Scratch scratch;
    const std::string spool = scratch.file(".prn");
    std::vector<Value> args{Value(call->kind), Value(call->basis)};
    if (!print_to_file("FV_Faktura", spool, args)) {
        r.error = "the printout could not be written";
        return r;
    }
    if (!target.pdf.empty()) {
        const std::string pdf = scratch.file(".pdf");
        std::error_code e;
        if (!TWORZ_PDF(spool, pdf) || !fs::copy_file(host_path(pdf), target.pdf, fs::copy_options::overwrite_existing, e))
            r.error = "the PDF could not be written to " + target.pdf;
    } else {
        // Pages rendered as for a laser printer and sent as a PDF job: any CUPS queue takes them.
        const std::string printer = target.printer.empty() ? "DEFAULT" : target.printer;
        if (!W32TYPEFILE(spool, printer)) r.error = "the printer " + printer + " refused the job";
    }
    return r;
}

}  // namespace sklad
