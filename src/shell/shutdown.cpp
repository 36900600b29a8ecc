// The orderly end of a run and the end asked for by a signal.
#include "shell/shutdown.h"

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/operator_log.h"
#include "data/workstation.h"
#include "operators/rights.h"
#include "session/data.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace {

bool operator_set() { return M_NAZWISKO.find_first_not_of(' ') != std::string::npos; }

void close_tables() {
    try {
        DBCLOSEALL();
    } catch (const std::exception&) {
        // A table that cannot be written back has nobody left to tell at the end.
    }
}

}  // namespace

bool AUTO_GG(std::string_view /*warehouse*/) { return false; }

bool end_of_work_transfer() {
    if (AUTO_GG_ZROBIONE || !FILE_X("AUTO_GG.TXT")) return false;
    if (SELECT("dow") == 0 || SELECT("dowod") == 0) return false;
    if (HH != hh_today()) return false;
    AUTO_GG_ZROBIONE = true;
    for (const char* warehouse : {"1", "3", "4", "5", "6", "7", "8", "9"}) AUTO_GG(warehouse);
    return true;
}

void finish_work(std::string_view message) {
    end_of_work_transfer();
    OUT_NET();
    if (!message.empty()) _OKNO_(message);
    CLS();
    close_tables();
    if (operator_set()) CZAS_PRACY("K");
}

void end_by_signal(int /*signal*/) {
    OUT_NET();
    close_tables();
    if (operator_set()) CZAS_PRACY("K");
}

void install_signal_end() { app_console().set_end_handler(end_by_signal); }

}  // namespace sklad
