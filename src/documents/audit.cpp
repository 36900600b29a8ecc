/*
 * Writes the operator audit of a document event. A line is appended to the operator's monthly kant
 * file unless the firm is marked "(K)" and the kind is left out. With J_KANTY "T", a three-line
 * entry also goes through TWORZ_KANT.
 */
#include "documents/audit.h"

#include <filesystem>
#include <system_error>

#include "data/access.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "data/operator_log.h"
#include "platform/text/basic.h"
#include "session/operator.h"
#include "session/settings.h"
#include "ui/console.h"

namespace sklad {

namespace {

using platform::text::trim;

// Zero-pads to two digits: 7 gives "07", 12 gives "12".
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Cash and bank documents and the negations of receipts are left out for a firm marked "(K)".
bool left_out(const std::string& rd) {
    if (J_NAZWA.find("(K)") == std::string::npos) return false;
    return code_is(rd, "SD") || code_is(rd, "KP") || code_is(rd, "NO");
}

}  // namespace

std::string audit_file() {
    const Date today = DATE();
    // In July 2026, with M_NR "3 ", this gives "KANT\R2026_07.3".
    return "KANT\\R" + std::to_string(today.year()) + "_" + two(today.month()) + "." + trim(M_NR);
}

bool audit_document(const AuditEvent& e) {
    const std::string doc = trim(e.rd) + "-" + trim(e.nrd);
    const std::string when = DATE().dmy() + " " + TIME();
    bool ok = true;
    if (!left_out(e.rd)) {
        std::string line = when + " " + doc + " " + e.text;
        // A cash document (SD) never names its contractor.
        if (!code_is(e.rd, "SD") && !trim(e.contractor).empty()) line += " dla " + trim(e.contractor);
        line += " " + trim(M_NR);
        const std::filesystem::path file = table_file(audit_file(), "");
        std::error_code ec;
        // The folder is created first, so the first append of a month can succeed in a new folder;
        // a failure here is left for the append to report.
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!DOKLEJ_TXT(audit_file(), line)) {
            log_error("Nie moge dopisac do " + file.string() + ": " + line);
            ok = false;
        }
    }
    // Runs whether or not the kant line was written; either failure makes the result false.
    if (J_KANTY == "T") {
        // A removal shows no new value; a change writes the new value with two decimals.
        const std::string change = e.removed ? " zlikwidowano " : " zmieniono na " + e.value_new.to_string(2) + " ";
        const std::string text = DATE().dmy() + " " + doc + " " + e.value_old.to_string(2) + " " + trim(e.contractor_name) +
                                 "\r\n" + DATE().dmy() + " godz. " + TIME() + change + trim(M_NAZWISKO) + "\r\n" +
                                 std::string(80, '-');
        if (!TWORZ_KANT(1, text)) {
            log_error("Nie moge dopisac do operator.txt: " + doc);
            ok = false;
        }
    }
    return ok;
}

}  // namespace sklad
