// Records, fields and locks of the selected area.
#include "data/engine.h"

namespace sklad {

namespace table = platform::table;

namespace {

table::Table& current() { return workareas().table(); }

// The table and field a name means: "nazwa" in the selected area, "as->nazwa" in area AS.
std::pair<table::Table*, std::string_view> field_of(std::string_view name) {
    table::WorkAreas& w = workareas();
    // The name is split at the first "->". Without an arrow the whole name is a field of the
    // selected area.
    const std::size_t arrow = name.find("->");
    if (arrow == std::string_view::npos) return {&w.table(), name};
    const std::string_view alias = name.substr(0, arrow);
    const int area = w.area_of(alias);
    // A qualified name whose alias is not open throws instead of falling back to the selected
    // area.
    if (area == 0) throw table::TableError("", "alias " + std::string(alias) + " is not in use");
    return {&w.table(area), name.substr(arrow + 2)};
}

template <class T>
T typed(std::string_view name, const char* kind) {
    // The field is read as a Value, and the requested alternative is moved out. Any other type
    // throws FieldError, naming the table and the expected kind.
    auto [t, field] = field_of(name);
    Value v = t->get(field);
    if (auto* x = std::get_if<T>(&v)) return std::move(*x);
    throw table::FieldError(t->dbf().name(), std::string(field) + " is not a " + kind + " field");
}

int position(int pos) {
    // Positions are 1-based here and 0-based in the table. Anything outside 1..field_count throws.
    if (pos < 1 || pos > current().field_count())
        throw table::FieldError(current().dbf().name(), "no field number " + std::to_string(pos));
    return pos - 1;
}

}  // namespace

// ---- records and fields ---------------------------------------------------------------------

bool DBAPPEND() {
    const bool ok = workareas().append_blank();
    // NETERR is set on every call, so a successful append also clears an earlier refusal.
    NETERR(!ok);
    return ok;
}

// A missing field comes back from field_index as 0 after the +1, which matches the header's
// promise of 0 for no such field.
int FIELDPOS(std::string_view name) { return workareas().used() ? current().field_index(name) + 1 : 0; }

std::string FIELDNAME(int pos) {
    if (!workareas().used() || pos < 1 || pos > current().field_count()) return {};
    return current().fields()[std::size_t(pos - 1)].name;
}

int FCOUNT() { return workareas().used() ? current().field_count() : 0; }

std::vector<FieldDef> DBSTRUCT() { return workareas().used() ? current().fields() : std::vector<FieldDef>{}; }

Value FIELDGET(std::string_view name) {
    auto [t, field] = field_of(name);
    return t->get(field);
}

Value FIELDGET(int pos) { return current().get(position(pos)); }

void FIELDPUT(std::string_view name, const Value& value) {
    auto [t, field] = field_of(name);
    t->put(field, value);
}

void FIELDPUT(int pos, const Value& value) { current().put(position(pos), value); }

std::string field_text(std::string_view name) { return typed<std::string>(name, "character"); }
Decimal field_number(std::string_view name) { return typed<Decimal>(name, "numeric"); }
Date FD(std::string_view name) { return typed<Date>(name, "date"); }
bool field_logical(std::string_view name) { return typed<bool>(name, "logical"); }

void DBDELETE() { current().delete_record(); }
void DBRECALL() { current().recall(); }
bool DELETED() { return workareas().used() && current().deleted(); }

void __DBPACK() {
    current().pack();
    // After a pack or zap the area is moved to the top, so it rests on a valid position in the
    // rewritten table.
    workareas().go_top();
}

void __DBZAP() {
    current().zap();
    workareas().go_top();
}

void DBCOMMIT() {
    if (workareas().used()) current().commit();
}

void DBCOMMITALL() {
    table::WorkAreas& w = workareas();
    // Every area slot is visited; find returns null for unused slots, so only open tables are
    // committed.
    for (int i = 1; i <= table::kMaxAreas; ++i)
        if (table::Table* t = w.find(i)) t->commit();
}

// ---- locks ----------------------------------------------------------------------------------

bool RLOCK(bool keep_others) { return current().lock_record(0, keep_others); }
bool FLOCK() { return current().lock_table(); }
void DBUNLOCK() {
    if (workareas().used()) current().unlock();
}

void DBUNLOCKALL() {
    table::WorkAreas& w = workareas();
    // Same walk as DBCOMMITALL, releasing the locks of each open table.
    for (int i = 1; i <= table::kMaxAreas; ++i)
        if (table::Table* t = w.find(i)) t->unlock();
}

}  // namespace sklad
