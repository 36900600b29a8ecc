/*
 * Keeps, per table alias, the record number and the values form_read put into the M_ variables, so
 * that form_write can tell the operator's changes from what the form showed. fill builds the
 * variables from the record or from blanks and takes that snapshot. form_write locks the record,
 * compares, lets the rules adjust the list, and writes. It then brings the snapshot up to date, so
 * saving again without further edits writes nothing. form_show and form_edit both run the routines
 * through draw; read_form gives back F1, colour and cursor however the read ends.
 */
#include "screens/record_form.h"

#include <map>

#include "data/access.h"
#include "data/engine.h"
#include "screens/colours.h"
#include "screens/help.h"
#include "session/memvar.h"
#include "ui/console.h"
#include "ui/format.h"
#include "ui/forms.h"

namespace sklad {

namespace {

// What form_read put into the variables, per table: the record and the values shown.
struct Shown {
    // 0 after form_blank. An appended record's number then differs, so form_write writes every
    // field.
    long recno = 0;
    std::map<std::string, Value> values;  // by field name
};

std::map<std::string, Shown>& shown() {
    static std::map<std::string, Shown> s;
    return s;
}

// "NAZWA" becomes "M_NAZWA".
std::string var(const std::string& field) { return "M_" + field; }

// The fields of the selected table among `fields`, with their definitions.
std::vector<FieldDef> present(const std::vector<std::string>& fields) {
    std::vector<FieldDef> out;
    const std::vector<FieldDef> all = DBSTRUCT();
    for (const std::string& f : fields) {
        const int pos = FIELDPOS(f);
        // FIELDPOS gives 0 for a field the table lacks and is 1-based, hence pos - 1 into
        // DBSTRUCT; the result keeps the order of `fields`.
        if (pos > 0) out.push_back(all[static_cast<std::size_t>(pos - 1)]);
    }
    return out;
}

Value blank(const FieldDef& d) {
    switch (d.type) {
        // A width-5 character field blanks to five spaces.
        case FieldType::Character: return std::string(static_cast<std::size_t>(d.width), ' ');
        case FieldType::Numeric: return Decimal(0);
        case FieldType::Date: return Date();
        case FieldType::Logical: return false;
    }
    // A type outside the four gives an empty Value.
    return Value();
}

void fill(const std::vector<std::string>& fields, bool from_record) {
    // Keyed by alias: each table has its own snapshot, and two screens on one table share one.
    Shown& s = shown()[ALIAS()];
    s.recno = from_record ? RECNO() : 0;
    s.values.clear();
    for (const FieldDef& d : present(fields)) {
        memvar_new(var(d.name), from_record ? FIELDGET(d.name) : blank(d));
        // The snapshot is read back from the variable rather than taken from the record, so
        // form_write compares like with like.
        if (const std::optional<Value> v = memvar_get(var(d.name))) s.values[d.name] = *v;
    }
}

// Runs the form routines with `colour` as the current colour, then restores it.
void draw(const std::vector<FormRoutine>& routines, std::string_view colour) {
    const std::string before = SETCOLOR(colour);
    for (const FormRoutine& r : routines) r(colour);
    SETCOLOR(before);
}

}  // namespace

void form_new(const std::vector<std::string>& fields) {
    for (const FieldDef& d : present(fields)) memvar_new(var(d.name), blank(d));
}

void form_release(const std::vector<std::string>& fields) {
    for (const std::string& f : fields) memvar_release(var(f));
}

void form_read(const std::vector<std::string>& fields) { fill(fields, true); }

FormVariablesKept::FormVariablesKept(const std::vector<std::string>& fields) {
    for (const std::string& f : fields)
        if (const std::optional<Value> v = memvar_get(var(f))) saved_.emplace_back(var(f), *v);
}

FormVariablesKept::~FormVariablesKept() {
    for (const auto& [name, value] : saved_) memvar_new(name, value);
}

void form_blank(const std::vector<std::string>& fields) { fill(fields, false); }

bool form_write(const std::vector<std::string>& fields, double seconds) { return form_write(fields, seconds, {}); }

bool form_write(const std::vector<std::string>& fields, double seconds, const WriteRules& rules) {
    // On a failed lock nothing is touched, the snapshot included.
    if (!REC_LOCK(seconds)) return false;  // the lock reads the record again from the table
    Shown& s = shown()[ALIAS()];
    const bool same_record = s.recno == RECNO();
    std::vector<std::string> changed;
    for (const FieldDef& d : present(fields)) {
        const std::optional<Value> now = memvar_get(var(d.name));
        if (!now) continue;
        auto was = s.values.find(d.name);
        // Example: the form read 5 into M_ILOSC, another workstation wrote 7, and the operator
        // left 5; 5 equals the snapshot, so the field is skipped and the record keeps 7.
        if (same_record && was != s.values.end() && was->second == *now) continue;  // not the operator's change
        changed.push_back(d.name);
    }
    // The rules run before any write, so a name they drop is never written and one they add is.
    if (rules) rules(changed);
    for (const std::string& name : changed) {
        const std::optional<Value> now = memvar_get(var(name));
        // A name the rules added that the table lacks, or that has no variable, is passed over.
        if (!now || FIELDPOS(name) == 0) continue;
        FIELDPUT(name, *now);
        // Stored upper-cased to match the snapshot keys, even for a name the rules added in
        // another case.
        s.values[UPPER(name)] = *now;
    }
    // The snapshot now belongs to this record, so after an append the next save compares field by
    // field.
    s.recno = RECNO();
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

void form_show(const std::vector<FormRoutine>& routines) {
    // The second clear drops the fields the routines just created, leaving them on screen in
    // display colours only.
    CLEAR_GETS();
    draw(routines, COLOUR_FORM_SHOW);
    CLEAR_GETS();
}

namespace {

// Reads the fields the routines create in `colour`; F1 opens the field's help and the cursor
// shows during the read, and both are given back however it ends.
bool read_form(const std::vector<FormRoutine>& routines, std::string_view colour) {
    CLEAR_GETS();
    draw(routines, colour);
    struct ReadSettings {
        HotKeyRoutine f1;
        std::string colour;
        // Runs on every exit from read_form, putting back the previous F1 routine and colour and
        // hiding the cursor.
        ~ReadSettings() {
            SETCOLOR(colour);
            SETCURSOR(SC_NONE);
            SETKEY(K_F1, f1);
        }
    } settings{SETKEY(K_F1, HELP), SETCOLOR(colour)};
    SETCURSOR(SC_NORMAL);
    return READMODAL();
}

}  // namespace

bool form_edit(const std::vector<FormRoutine>& routines) { return read_form(routines, COLOUR_FORM_EDIT); }

bool form_box(int top, int left, int bottom, int right, const std::vector<FormRoutine>& routines) {
    const ScreenImage screen = SAVESCREEN();
    const std::string before = SETCOLOR("");
    SCROLL(top, left, bottom, right);
    DISPBOX(top, left, bottom, right, 1, COLOUR_POPUP_FRAME);
    read_form(routines, "");
    RESTSCREEN(screen);
    SETCOLOR(before);
    // Decided by the last key, not by READMODAL: a box left with Enter and nothing changed still
    // counts as accepted.
    return LASTKEY() != K_ESC;
}

}  // namespace sklad
