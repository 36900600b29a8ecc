// The remarks of a new sale correction: the corrected invoice, whose buyer, reason line, payment
// and lines the correction takes.
#include <algorithm>
#include <string>
#include <vector>

#include "contractors/classes.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "data/engine.h"
#include "documents/header_form.h"
#include "documents/header_vars.h"
#include "documents/line_write.h"
#include "documents/table_scope.h"
#include "platform/text/basic.h"
#include "session/memvar.h"
#include "session/program.h"

namespace sklad {

using platform::text::trim;

namespace {

std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// A customer with its own payment method imposes it (and its term) on the correction.
void customer_payment_of(const Kind& k, const std::string& code) {
    if (trim(code).empty()) return;
    SelectedArea back;
    if (!select_class_table(class_of_kto(k.kto)) || FIELDPOS("SPZ") == 0) return;
    KeptPosition kept;
    if (!seek_code(code)) return;
    const std::string method = trim(field_text("SPZ"));
    if (method.empty()) return;
    M_SPZ = method.substr(0, 1);
    M_TEZ = FIELDPOS("TEZ") ? std::max(0, static_cast<int>(field_number("TEZ").to_int())) : 0;
    if (M_SPZ == "G" || M_SPZ == "B" || M_SPZ == "N") M_TEZ = 0;
    M_TERMIN = M_DATA + M_TEZ;
}

// The lines of the stored document `key` (kind + number) as lines of the entry, each at quantity
// 0: the correction is typed as the change of each line.
std::vector<EntryLine> corrected_lines(const std::string& key) {
    std::vector<EntryLine> lines;
    if (SELECT("dow") == 0) return lines;
    TableScope dow("dow", 1);
    for (bool found = DBSEEK(Value(key)); found && !EOF(); DBSKIP()) {
        if (field_text("RD") + field_text("NRD") != key) break;
        if (DELETED()) continue;
        EntryLine l = read_line();
        l.ilosc = Decimal();
        lines.push_back(l);
    }
    return lines;
}

// Loads `lines` into the entry table when it holds no item yet (the blank line of an empty list
// is dropped first); through the line writer, so each line is written as line entry writes it.
void load_lines(const std::vector<EntryLine>& lines, const Kind& k) {
    if (lines.empty() || SELECT("dd") == 0) return;
    TableScope dd("dd", 0);
    bool blank = false;
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        if (!trim(field_text("INDEKS")).empty()) return;
        blank = true;
    }
    if (blank) {
        for (DBGOTOP(); !EOF(); DBSKIP()) DBDELETE();
        __DBPACK();
    }
    for (const EntryLine& l : lines) {
        if (trim(l.indeks).empty()) continue;
        if (!DBAPPEND()) return;
        if (!REPLACE_D_WITH_P(l, k)) return;
    }
    renumber_lines();
}

}  // namespace

bool FV_RU_() {
    const std::optional<Kind> k = header_kind();
    if (KLUCZ != 0 || !k || !k->is_class("KS") || trim(M_ODBIORCA).empty() || SELECT("dowod") == 0) return true;
    const std::string typed = trim(M_ODBIORCA);
    const bool with_slash = typed.find('/') != std::string::npos;
    std::string number = typed;
    if (!with_slash) {
        number.erase(std::find_if(number.begin(), number.end(), [](char c) { return c < '0' || c > '9'; }), number.end());
        if (number.empty()) return true;
    }
    number = std::string(number.size() < 8 ? 8 - number.size() : 0, ' ') + number.substr(0, 8);
    const std::string corrected = k->rd.substr(0, 2) + " ";
    std::string buyer;
    platform::Date date;
    {
        SelectedArea back;
        DBSELECTAREA("dowod");
        KeptPosition kept;
        ORDSETFOCUS(1);
        if (!DBSEEK(Value(corrected + number))) return true;
        date = FD("DATA");
        buyer = field_text("ODB");
        if (trim(M_NODB).empty()) {
            for (const char* name : {"NODB", "NODB1", "NODB2", "KODB", "MODB", "UODB", "REGON", "NIP_KRAJ"})
                if (FIELDPOS(name)) memvar_put(std::string("M_") + name, FIELDGET(name));
            if (trim(M_ODB).empty() && trim(M_NODB1).empty()) M_NODB1 = padded(trim(field_text("ODBIORCA")), 50);
        }
        if (FIELDPOS("ODBIORC1")) M_ODBIORC1 = padded(field_text("ODBIORC1"), 50);
    }
    customer_payment_of(*k, trim(M_ODB).empty() ? buyer : M_ODB);
    const std::vector<EntryLine> lines = corrected_lines(corrected + number);
    if (!lines.empty()) {
        load_lines(lines, *k);
        M_ODBIORCA = padded(with_slash ? typed + " Z DNIA " + date.dmy() : trim(number) + " Z DNIA " + date.dmy(), 50);
    }
    SAY_PELNY_NAG();
    return true;
}

}  // namespace sklad
