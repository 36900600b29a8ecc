// Login, logout and the operator change that wraps the operator list: what a login copies into
// the session, and the workstation set-up (fiscal printer model, scale, the firm-record slot) that
// follows every change of operator.
#include "data/access.h"
#include "data/engine.h"
#include "data/operator_log.h"
#include "data/settings_file.h"
#include "data/workstation.h"
#include "devices/pending.h"
#include "operators/operators.h"
#include "operators/record.h"
#include "platform/console/picture.h"
#include "platform/text/cp852.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

using namespace operators_detail;

namespace {

// The run-time service codes: on the supervisor's record the default correction password, on any
// other the restore password, followed by the day of the month and the hour. Anyone who knows the
// rule could log in as anybody, so they are taken only where the marker file switches them on.
bool service_code(std::string_view typed, std::string_view nr) {
    if (!FILE_X(KODY_SERWISOWE)) return false;
    const std::string when = STR2(DATE().day()) + TIME().substr(0, 2);
    // The supervisor's code starts with this installation's correction password, not with the
    // one every installation starts with.
    if (nr == "0" && trim(J_BOSS).empty()) return false;
    const std::string prefix = (nr == "0" ? trim(J_BOSS) : std::string(HASLO_ODTWARZANIA)) + when;
    return platform::console::to_upper(typed.substr(0, prefix.size())) == platform::console::to_upper(prefix);
}

// The record's values into the session of the operator now logged in.
void log_in() {
    M_NR = field_text("NR");
    M_NAZWISKO = pad(field_text("NAZWISKO"), 30);
    // The firm's server stands in (set at the end of the operator change) when the record has none.
    M_SMTP = trim(prawa_field("SMTP"));
    if (FIELDPOS("NR_MAG") > 0) {
        std::string mag = field_text("NR_MAG");
        std::erase(mag, '0');
        M_NR_MAG = mag;
    } else {
        M_NR_MAG = " ";
    }
    M_NR_KASY = trim(prawa_field("NR_KASY")).empty() ? "1" : prawa_field("NR_KASY");
    M_PRAWA = prawa_field("PRAWA");
    M_PRAWA1 = FIELDPOS("PRAWA1") > 0 ? field_text("PRAWA1") : std::string(20, 'N');
    M_PRAWA2 = trim(prawa_field("PRAWA2"));
    ARC_MAGAZYN = prawa_field("MAGAZYN");
    ARC_KOMU = prawa_field("KOMU");
    ARC_RD = FIELDPOS("RD") > 0 ? field_text("RD") : std::string(3, ' ');
}

// Where the program for the bookkeeping office is installed, every operator works restricted.
void mark_restricted() {
    if (!FILE_X("COPY_VAT.EXE") && !FILE_X("HCOPY_VA.EXE")) return;
    const std::string name = field_text("NAZWISKO");
    if (name.find("(R)") != std::string::npos) return;
    if (field_text("NR") == "0" && FILE_X("AAA.TXT"))
        save_fields({{"NAZWISKO", Value(std::string("Administrator"))}}, 1);
    else
        save_fields({{"NAZWISKO", Value(pad("(R)" + name, 30))}}, 1);
}

// The fiscal printer model an operator's printer description names; the globally chosen model is
// held in LJ_DF_NAZWA meanwhile.
void printer_model(bool other_operator) {
    if (other_operator && !LJ_DF_NAZWA.empty()) {
        J_DF_NAZWA = LJ_DF_NAZWA;
        LJ_DF_NAZWA = "";
    }
    for (const char* model : {"DF-300W", "DF-300Q", "DF-300", "ORHMET", "FP-600"}) {
        if (!contains_any_case(M_DRUKARKA, model)) continue;
        if (LJ_DF_NAZWA.empty()) LJ_DF_NAZWA = J_DF_NAZWA;
        J_DF_NAZWA = pad(model, 10);
        return;
    }
    if (!LJ_DF_NAZWA.empty()) {
        J_DF_NAZWA = LJ_DF_NAZWA;
        LJ_DF_NAZWA = "";
    }
}

}  // namespace

void DIBAL_INIT(int /*port*/, int /*mode*/) {}

bool ZALOGOWANIE(BrowseList& list) {
    ton(1800);
    if (EOF()) return logged_in();
    if (trim(prawa_field("HASLO")).empty()) save_fields({{"HASLO", Value(MOJ_ENCODE(std::string(10, ' ')))}}, 20);
    if (field_text("NR") == "0" && trim(field_text("NAZWISKO")).empty()) save_fields({{"NAZWISKO", Value(std::string("Kowalski Jan"))}}, 20);
    if (trim(field_text("NAZWISKO")).empty() || field_text("NR") == M_NR) return logged_in();

    const std::string stored_password = record_password();
    bool ok = true, old_scheme = false;
    if (!trim(stored_password).empty()) {
        const std::string typed = read_password(list_row(list), 41);
        const bool right = password_accepts(stored_password, typed);
        ok = right || service_code(typed, field_text("NR"));
        old_scheme = right && !is_password_hash(stored_password);
    }
    if (ok) {
        mark_restricted();
        log_in();
        // A password kept in the old reversible form is replaced now that it has been given.
        if (old_scheme) renew_password(list);
    } else {
        ton(1800);
        _OKNO_("Błednie podane hasło"_852);
    }
    if (!logged_in()) return false;
    if (PIERWSZE_WEJSCIE) {
        CZAS_PRACY("P");
        PIERWSZE_WEJSCIE = false;
    }
    return true;
}

bool WYLOGOWAC() {
    if (!logged_in()) return true;
    ton(1800);
    const std::string name = trim(M_NAZWISKO);
    const bool ona = !name.empty() && (name.back() == 'a' || name.back() == 'A');
    _OKNO_(name + (ona ? " wylogowana" : " wylogowany"));
    M_NAZWISKO = std::string(30, ' ');
    M_NR = " ";
    M_PRAWA = "";
    return true;
}

bool ZMIANAOPERATORA() {
    const SelectedArea was;
    const std::string printer_before = M_DRUKARKA;
    const std::string nr = M_NR;
    DISPOUTAT(0, 72, TIME());
    DISPOUTAT(1, 66, DATE().dmy());
    for (;;) {
        TB_PRAWA();
        if (logged_in()) break;
        if (LASTKEY() == K_ESC) {
            return false;
        }
    }

    JEST_DF_300 = contains_any_case(M_DRUKARKA, "COM") || contains_any_case(M_DRUKARKA, "DF_IP") || !trim(J_DF).empty();
    printer_model(M_NR != nr);
    if ((contains_any_case(M_DRUKARKA, "COM") || contains_any_case(M_DRUKARKA, "DF_IP")) && M_DRUKARKA != printer_before && !PRAWA2("RAMPA")) {
        __KEYBOARD({K_ENTER});
        DF_300();
    }
    if (contains_any_case(M_DRUKARKA, "DIBAL")) {
        int port = 1;
        for (int p = 1; p <= 4; ++p)
            if (contains_any_case(M_DRUKARKA, "DIBAL" + std::to_string(p))) {
                port = p;
                break;
            }
        DIBAL_INIT(port, 0);
    }
    if (const int firma = SELECT("firma"); firma > 0) {
        mark_slot_operator(M_NR);
        if (trim(M_SMTP).empty()) {
            DBSELECTAREA(firma);
            DBGOTOP();
            if (!EOF()) M_SMTP = trim(prawa_field("SMTP"));
        }
    }
    TOJESTKASA = PRAWA1(8);
    return true;
}

bool administrator_password() {
    if (!FILE_X("prawa.dbf")) return true;
    const int was = SELECT();
    DBSELECTAREA(0);
    bool opened = NET_USE("prawa", "prawa", false, 20);
    std::string stored_password(10, ' ');
    if (opened) {
        if (__DBLOCATE([] { return field_text("NR") == "0"; })) stored_password = record_password();
        DBCLOSEAREA();
    }
    DBSELECTAREA(was);
    // A table that cannot be read proves nothing: the settings stay closed.
    if (!opened) {
        _OKNO_("Plik prawa niedostepny", 2.0);
        return false;
    }
    return trim(stored_password).empty() || password_matches(stored_password);
}

}  // namespace sklad
