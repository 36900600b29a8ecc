// The workstation profile of an operator (F3 in the operator list): printer description,
// warehouses, fiscal register, default document kind, mail server, and on a second box the
// monthly revenue, cost and commission figures.
#include <map>
#include <vector>

#include "data/access.h"
#include "data/engine.h"
#include "operators/operators.h"
#include "operators/record.h"
#include "screens/colours.h"
#include "ui/console.h"
#include "ui/forms.h"

namespace sklad {

using namespace operators_detail;

namespace {

using Values = std::map<std::string, Value>;

void month_get(int row, int col, const std::string& field, Values& work, std::string_view picture,
              std::function<bool()> valid = {}, std::function<bool()> when = {}) {
    Value* v = &work[field];
    __GET(row, col, field, [v] { return *v; }, [v](const Value& x) { *v = x; }, picture, std::move(valid),
          std::move(when));
}

std::string field_value(const Values& work, const std::string& field) {
    const auto it = work.find(field);
    const auto* s = it == work.end() ? nullptr : std::get_if<std::string>(&it->second);
    return s != nullptr ? *s : std::string();
}

// Writes the fields whose value differs from the record's now; false when the lock failed.
bool save_changed(const Values& work) {
    if (EOF() || !REC_LOCK(20)) return false;
    for (const auto& [field, value] : work)
        if (FIELDPOS(field) > 0 && FIELDGET(field) != value) FIELDPUT(field, value);
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

std::string month_field(const char* group, int m) { return group + std::string(m < 10 ? "0" : "") + std::to_string(m); }

// The monthly figures, in a box over the list.
void monthly_profile() {
    Values work;
    for (int m = 1; m <= 12; ++m)
        for (const char* group : {"P", "K", "M"})
            if (FIELDPOS(month_field(group, m)) > 0) work[month_field(group, m)] = FIELDGET(month_field(group, m));
    if (work.empty()) return;
    const std::string colour = SETCOLOR(COLOUR_FORM_EDIT);
    DISPBOX(4, 46, 19, 73, 1);
    SCROLL(5, 47, 18, 72);
    DISPOUTAT(5, 48, "PRZYCHODY");
    DISPOUTAT(5, 59, "KOSZTY");
    DISPOUTAT(5, 67, "KURS");
    for (int m = 1; m <= 12; ++m) {
        const int row = 6 + m;
        DISPOUTAT(row, 47, month_field("", m));
        if (work.count(month_field("P", m))) month_get(row, 50, month_field("P", m), work, "999999");
        if (work.count(month_field("K", m))) month_get(row, 59, month_field("K", m), work, "999999");
        if (work.count(month_field("M", m))) month_get(row, 68, month_field("M", m), work, "999");
    }
    SETCOLOR(colour);
    READMODAL();
    save_changed(work);
}

}  // namespace

void USTAL_DRUKARKE() {
    Values work;
    for (const char* field : {"DRUKARKA", "NR_MAG", "NR_KASY", "RD", "SMTP"})
        if (FIELDPOS(field) > 0) work[field] = FIELDGET(field);
    const bool kasa_fiskalna = work.count("NR_KASY") > 0;
    SCROLL(20, 0, 22, 79);
    const std::string colour = SETCOLOR(COLOUR_FORM_EDIT);
    auto fiskalna = [&work] {
        const std::string d = field_value(work, "DRUKARKA");
        return d.find("COM") != std::string::npos || d.find("DF_IP") != std::string::npos;
    };
    // The register number belongs to a fiscal printer: its prompt and value show only while the
    // description names one, and follow the description as it is typed.
    auto register_prompt = [fiskalna, kasa_fiskalna] {
        if (kasa_fiskalna) DISPOUTAT(21, 0, fiskalna() ? "Nr kasy fiskalnej" : std::string(17, ' '), "W/N");
        return true;
    };
    if (work.count("DRUKARKA")) {
        DISPOUTAT(20, 0, "Jaka drukarka", "W/N");
        month_get(20, 14, "DRUKARKA", work, "@!", register_prompt);
    }
    if (work.count("NR_MAG")) {
        DISPOUTAT(20, 45, "Nr mag", "W/N");
        month_get(20, 52, "NR_MAG", work, "@!");
    }
    if (kasa_fiskalna) {
        register_prompt();
        Value* v = &work["NR_KASY"];
        __GET(
            21, 18, "NR_KASY", [v, fiskalna] { return fiskalna() ? *v : Value(std::string(" ")); },
            [v](const Value& x) { *v = x; }, "!", [&work] { return !trim(field_value(work, "NR_KASY")).empty(); },
            fiskalna);
    }
    if (work.count("RD")) {
        DISPOUTAT(21, 46, "Rd :", "W/N");
        month_get(21, 51, "RD", work, "@!");
    }
    if (work.count("SMTP")) {
        DISPOUTAT(22, 0, "Server smtp: ", "W/N");
        month_get(22, 13, "SMTP", work, "");
    }
    SETCOLOR(colour);
    // Whatever key ends the screens, what was typed is stored: Esc, too, keeps the field being
    // typed in (the read's own Esc would put it back).
    HotKeyRoutine esc = SETKEY(K_ESC, [] { READKILL(true); });
    READMODAL();
    SETKEY(K_ESC, esc);
    if (LASTKEY() == K_PGDN) monthly_profile();

    if (work.count("NR_MAG") && trim(field_value(work, "NR_MAG")) == "0") work["NR_MAG"] = Value(pad("", field_value(work, "NR_MAG").size()));
    if (kasa_fiskalna && trim(field_value(work, "NR_KASY")).empty()) work["NR_KASY"] = Value(std::string("1"));
    save_changed(work);
}

}  // namespace sklad
