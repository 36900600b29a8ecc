#include "shell/start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "data/engine.h"
#include "contractors/contractors.h"
#include "data/rows.h"
#include "documents/kind_field.h"
#include "documents/posted.h"
#include "exchange/ksef_codes.h"
#include "exchange/ksef_posting.h"
#include "platform/console/clock.h"
#include "platform/console/terminal.h"
#include "platform/text/cp852.h"
#include "printing/faktura.h"
#include "printing/podglad.h"
#include "screens/help.h"
#include "shell/shutdown.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/kalk.h"

namespace sklad {

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    if (args.size() > 1) {
        cl.ok = false;
        cl.error = "sklad: at most one argument is accepted";
        return cl;
    }
    if (!args.empty()) cl.argument = args.front();
    return cl;
}

int sklad_main(const std::vector<std::string>& args) {
    CommandLine cl = parse_command_line(args);
    if (!cl.ok) {
        std::cerr << cl.error << "\n";
        return 2;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::cerr << "sklad: run me in a terminal of at least 80 x 25\n";
        return 2;
    }
    // The folder is shared by the firm's group; whatever the program creates stays within it.
    ::umask(::umask(0) | S_IRWXO);
    std::unique_ptr<platform::console::Console> console;
    try {
        console = std::make_unique<platform::console::Console>(std::make_unique<platform::console::TerminalBackend>(),
                                                               std::make_unique<platform::console::RealClock>());
    } catch (const std::exception& e) {
        std::cerr << "sklad: " << e.what() << "\n";
        return 2;
    }
    install_console(console.get());
    // A signal or a lost terminal ends the work in order: the slot is released, the tables closed.
    install_signal_end();
    SETKEY(K_ALT_K, KALK);
    SETKEY(K_F1, HELP);
    install_kind_picker();
    help_register_viewer([](std::string_view file) { READTEXT(file, true); });
    AS_REJESTRUJ();
    install_workarea_rows();
    register_contractors();
    register_invoice_printouts();
    // A stored sales invoice goes to the firm's KSeF queue (the document is saved first).
    set_posted_listener(exchange::queue_posted_invoice);
    // The invoice printout carries the KSeF codes of an invoice in the queue.
    set_invoice_code_source(exchange::ksef_invoice_codes);
    int code = 0;
    try {
        code = sklad_start(platform::text::from_utf8(cl.argument));
    } catch (const std::exception& e) {
        // Whatever escaped every screen: the tables are closed and the reason kept for the log.
        DBCLOSEALL();
        install_console(nullptr);
        console.reset();
        std::cerr << "sklad: " << e.what() << "\n";
        return 1;
    }
    install_console(nullptr);
    return code;
}

}  // namespace sklad
