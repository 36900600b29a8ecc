/*
 * Mails a printout's PDF through an external sender program named in vat.ini. mail_printout asks
 * the operator for the address and text, makes the PDF with PDF_WYDRUKU, writes the text to a
 * workstation file and hands both to send_mail. send_mail appends the option words to the
 * configured command, runs it and reports any failure in message windows.
 */
#include "printing/poczta.h"

#include <filesystem>
#include <vector>

#include "data/access.h"
#include "data/engine.h"
#include "platform/printer/command.h"
#include "platform/text/cp852.h"
#include "printing/pdf.h"
#include "printing/pliki.h"
#include "printing/pytania.h"
#include "printing/vat_ini.h"
#include "session/data.h"
#include "session/printing.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace {

// The e-mail address of the contractor the customer table stands on, if any.
std::string contractor_address() {
    // With no ZO area open there is no preset address.
    const int area = SELECT("ZO");
    if (area == 0) return {};
    const SelectedArea before;
    DBSELECTAREA(area);
    std::string address;
    // At end of file, or when the table has no E_MAIL field, the preset stays empty.
    if (!EOF() && FIELDPOS("E_MAIL") > 0) address = ALLTRIM(field_text("E_MAIL"));
    return address;
}

}  // namespace

bool mail_available() { return !vat_ini_command("MAIL_COMMAND").empty() && !ALLTRIM(M_SMTP).empty(); }

bool send_mail(std::string_view address, std::string_view text_file, std::string_view subject,
                   std::string_view attachment) {
    const std::string to = ALLTRIM(address);
    // The only check on the address is an at sign; anything else reaches the sender as typed.
    if (to.find('@') == std::string::npos) {
        _OKNO_("Bledny adres e_mail", 3);
        return false;
    }
    std::vector<std::string> argv = vat_ini_command("MAIL_COMMAND");
    if (argv.empty()) return false;
    // Address, server and subject go out as UTF-8; the two paths are passed as given.
    auto utf8 = [](std::string_view s) { return platform::text::to_utf8(s); };
    for (std::string a : {std::string(text_file), std::string("-to"), utf8(to), std::string("-server"),
                          utf8(ALLTRIM(M_SMTP)), std::string("-subject"), utf8(subject), std::string("-attach"),
                          std::string(attachment)})
        argv.push_back(std::move(a));
    platform::printer::CommandResult r = platform::printer::run_command(argv);
    if (r.succeeded()) return true;
    _OKNO_("Nie wyslano poczty", 3);
    // After a start, the sender's output explains the failure; when it never ran, the start error
    // does. Either is cut to 41 characters.
    const std::string why = r.started ? r.output : r.error;
    if (!why.empty()) _OKNO_(platform::text::from_utf8(why).substr(0, 41), 3);
    return false;
}

bool mail_printout(std::string_view spool) {
    const std::string address = ask_text(24, 0, "e_mail:", contractor_address(), 40, 30);
    // Esc or a bad address keeps the preview open.
    if (LASTKEY() == K_ESC) return false;
    if (address.find('@') == std::string::npos) {
        _OKNO_("Bledny adres e_mail", 3);
        return false;
    }
    const std::string text = ask_text(24, 0, "tekst:", "Pozdrawiam", 50, 43);
    if (LASTKEY() == K_ESC) return false;
    // From here on the preview closes whatever happens. Without E_POCZTA.TXT nothing is mailed,
    // and a failed PDF or text file ends quietly.
    if (!FILE_X("E_POCZTA.TXT")) return true;
    const std::string pdf = PDF_WYDRUKU(spool);
    if (pdf.empty()) return true;
    // The message text is this workstation's own file: copies mailing at once never share it.
    const std::string text_file = "rob\\text" + STR2(STACJA) + ".txt";
    if (!MEMOWRIT(text_file, platform::text::to_utf8(text) + "\r\n")) return true;
    // The subject comes from the PDF's name without folder or extension: PDF\FV_1.PDF gives "Dowod
    // FV_1".
    std::string subject = "Dowod " + pdf.substr(pdf.find_last_of('\\') + 1);
    subject = subject.substr(0, subject.rfind('.'));
    // Paths are made absolute for the sender. Its result is not checked, because the preview
    // closes either way.
    send_mail(address, std::filesystem::absolute(program_path_on_host(text_file)).string(), subject,
                  std::filesystem::absolute(program_path_on_host(pdf)).string());
    return true;
}

}  // namespace sklad
