// Indexes, navigation, the scope routines (locate, eval, bulk), filters and relations of the
// selected area.
#include "data/engine.h"

#include "platform/table/bulk.h"

namespace sklad {

namespace table = platform::table;

namespace {

table::Table& current() { return workareas().table(); }

// The scope clauses of the xBase routines, conditions compiled in `area`.
table::Scope make_scope(int area, const Condition& for_condition, const Condition& while_condition, long next, long record,
                        bool rest) {
    // Each scope argument counts only when positive; zero or less leaves that clause unset in the
    // default Scope. An empty Condition gives an empty function, so that clause is absent too.
    table::Scope s;
    s.for_condition = for_condition.in_area(area);
    s.while_condition = while_condition.in_area(area);
    if (next > 0) s.next = static_cast<uint64_t>(next);
    if (record > 0) s.record = static_cast<uint32_t>(record);
    s.rest = rest;
    return s;
}

}  // namespace

// ---- indexes --------------------------------------------------------------------------------

void DBCREATEINDEX(std::string_view file, std::string_view key, bool unique) {
    table::Table& t = current();
    // Other indexes are closed first, so the new index is the only one and becomes order 1. The
    // area then goes to the top in that order.
    t.close_indexes();
    table::IndexOptions options;
    options.unique = unique;
    t.create_index(table_file(file, ".ntx"), key, options);
    t.set_order(1);
    workareas().go_top();
}

void ORDLISTADD(std::string_view file) {
    table::Table& t = current();
    t.open_index(table_file(file, ".ntx"));
    // Only the first index added sets the order; indexes added after it leave the current order
    // unchanged.
    if (t.order() == 0) t.set_order(1);
}

void ORDLISTCLEAR() { current().close_indexes(); }

// An unused area reports record order (0) without reaching for its table.
int ORDSETFOCUS() { return workareas().used() ? current().order() : 0; }

int ORDSETFOCUS(int order) {
    table::Table& t = current();
    // The previous order is returned so the caller can restore it afterwards.
    const int before = t.order();
    t.set_order(order);
    return before;
}

std::string INDEXKEY(int order) {
    if (!workareas().used()) return {};
    table::Table& t = current();
    // Order 0 means the current order. If that is itself 0 (record order), the range check below
    // rejects it and the result is "".
    if (order == 0) order = t.order();
    if (order < 1 || order > t.index_count()) return {};
    return t.index_key_text(order);
}

int INDEXORD() { return ORDSETFOCUS(); }

// ---- navigation -----------------------------------------------------------------------------

bool DBSEEK(const Value& key) { return workareas().seek(key); }
bool FOUND() { return workareas().found(); }
void DBSKIP(long n) { workareas().skip(n); }
void DBGOTOP() { workareas().go_top(); }
void DBGOBOTTOM() { workareas().go_bottom(); }
// A negative record number is clamped to 0, because the engine takes an unsigned record number.
void DBGOTO(long recno) { workareas().go_to(recno < 0 ? 0 : static_cast<uint32_t>(recno)); }

// These four give the neutral answers for an unused area: RECNO 0, LASTREC 0, and both EOF and BOF
// true.
long RECNO() { return workareas().used() ? static_cast<long>(current().recno()) : 0; }
long LASTREC() { return workareas().used() ? static_cast<long>(current().lastrec()) : 0; }
bool EOF() { return !workareas().used() || current().eof(); }
bool BOF() { return !workareas().used() || current().bof(); }

bool __DBLOCATE(const Condition& for_condition, const Condition& while_condition, long next, long record, bool rest) {
    table::WorkAreas& w = workareas();
    // The for and while conditions are compiled in the selected area, which is the area being
    // searched.
    return w.locate(make_scope(w.current(), for_condition, while_condition, next, record, rest));
}

bool __DBCONTINUE() { return workareas().continue_locate(); }

long DBEVAL(const std::function<void()>& block, const Condition& for_condition, const Condition& while_condition, long next,
            long record, bool rest) {
    table::WorkAreas& w = workareas();
    // The count returned by eval is narrowed to long for the caller.
    return static_cast<long>(w.eval(block, make_scope(w.current(), for_condition, while_condition, next, record, rest)));
}

// ---- views ----------------------------------------------------------------------------------

void DBSETFILTER(std::string_view text) { workareas().set_filter(text); }
void DBSETFILTER(std::function<bool()> filter, std::string_view text) { workareas().set_filter(std::move(filter), std::string(text)); }
void DBCLEARFILTER() { workareas().clear_filter(); }
std::string DBFILTER() { return workareas().filter_text(); }

void DBSETRELATION(int child, std::string_view key) { workareas().set_relation(child, key); }

void DBSETRELATION(std::string_view child_alias, std::string_view key) {
    table::WorkAreas& w = workareas();
    const int child = w.area_of(child_alias);
    // area_of returns 0 when no area holds the alias; this becomes a TableError with an empty file
    // name.
    if (child == 0) throw table::TableError("", "alias " + std::string(child_alias) + " is not in use");
    w.set_relation(child, key);
}

void DBCLEARRELATION() { workareas().clear_relations(); }

// ---- bulk -----------------------------------------------------------------------------------

long __DBCOPY(std::string_view file, const std::vector<std::string>& fields, const Condition& for_condition,
              const Condition& while_condition, long next, long record, bool rest) {
    table::WorkAreas& w = workareas();
    // The scope is compiled in the selected area, because that area is the source of the copy.
    const table::Scope s = make_scope(w.current(), for_condition, while_condition, next, record, rest);
    return static_cast<long>(table::copy_to(w, table_file(file), fields, s));
}

long __DBAPP(std::string_view file, const std::vector<std::string>& fields, const Condition& for_condition,
             const Condition& while_condition, long next, long record, bool rest) {
    // The scope is built as a function of the source area's number, because __DBAPP's conditions
    // must run in the source table, which append_from selects while it reads. A scope built here
    // would be compiled in the destination instead.
    auto scope = [&](int source) { return make_scope(source, for_condition, while_condition, next, record, rest); };
    return static_cast<long>(table::append_from(workareas(), table_file(file), fields, scope));
}

long __DBTOTAL(std::string_view file, std::string_view key, const std::vector<std::string>& fields,
               const Condition& for_condition, const Condition& while_condition, long next, long record, bool rest) {
    table::WorkAreas& w = workareas();
    const table::Scope s = make_scope(w.current(), for_condition, while_condition, next, record, rest);
    // As with __DBCOPY, the selected area is the source and its scope is compiled there.
    return static_cast<long>(table::total_to(w, table_file(file), key, fields, s));
}

void DBCREATE(std::string_view file, const std::vector<FieldDef>& fields) { table::Table::create(table_file(file), fields); }

}  // namespace sklad
