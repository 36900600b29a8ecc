#pragma once
// The five contractor tables in their current layouts, open shared in their work areas with their
// index orders, and the settlement entries table fa_N; on the operators' headless console (today
// 2024-01-15, message windows remembered). Every right is granted until a test takes one away.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "contractors/classes.h"
#include "contractors/contractors.h"
#include "data/catalogue.h"
#include "operators/operators_fixture.h"
#include "platform/table/structure.h"
#include "session/settings.h"

namespace sklad::testing {

using FieldValues = std::map<std::string, Value>;

class ContractorTest : public OperatorTest {
  protected:
    void SetUp() override {
        OperatorTest::SetUp();
        STACJA = 3;
        M_NR = "7";
        std::filesystem::create_directories("rob");  // the workstation's folder, as start-up leaves it
        for (const char* alias : {"zo", "zd", "zp", "zf", "zn", "fa_N"}) open(alias);
        register_contractors();
    }

    // Creates the catalogue table `alias` empty, indexes it as the catalogue says and opens it
    // shared in its area with those orders.
    static void open(const std::string& alias) {
        const CatalogueTable& t = catalogue_tables(alias);
        const std::string structure = t.layout(t.file, {});
        ASSERT_TRUE(TWORZ(structure, true, 1));
        const std::vector<IndexFile> indexes = t.indexes(table::parse_table_definition(structure).fields);
        DBSELECTAREA(t.area);
        ASSERT_TRUE(NET_USE(t.file, t.alias, false, 1));
        for (const IndexFile& i : indexes) DBCREATEINDEX(i.file, i.key);
        DBCLOSEAREA();
        ASSERT_TRUE(NET_USE(t.file, t.alias, false, 1));
        for (const IndexFile& i : indexes) ORDLISTADD(i.file);
    }

    // Appends a record to the table of `alias` with the given fields; the selected area is kept.
    static void add(const std::string& alias, const FieldValues& fields) {
        SelectedArea back;
        DBSELECTAREA(alias);
        ASSERT_TRUE(ADD_REC(1));
        for (const auto& [name, value] : fields) {
            ASSERT_GT(FIELDPOS(name), 0) << name;
            FIELDPUT(name, value);
        }
        DBCOMMIT();
        DBUNLOCK();
    }
    static void customer(const std::string& code, const std::string& name, FieldValues more = {}) {
        more["ODB"] = code;
        more["NODB"] = name;
        add("zo", more);
    }

    // Selects the class table of `number` (K_KONTRAHENCI) on the contractor `code`.
    static void select_on(int number, const std::string& code) {
        K_KONTRAHENCI = number;
        ASSERT_TRUE(select_class_table(contractor_class(number)));
        ORDSETFOCUS(1);
        ASSERT_TRUE(DBSEEK(pad(code, 8))) << code;
    }

    // A field of contractor `code` in `alias` as the file holds it now (text trimmed); "<none>".
    static std::string stored_field(const std::string& alias, const std::string& code, const char* field) {
        table::Table t(alias + ".dbf", table::OpenMode::ReadOnly);
        for (t.go_top(); !t.eof(); t.skip(1)) {
            if (t.deleted() || std::get<std::string>(t.get("ODB")) != pad(code, 8)) continue;
            return as_text(t.get(field));
        }
        return "<none>";
    }
    // A value as the tests compare it: text trimmed, numbers plain, dates as DTOS.
    static std::string as_text(const Value& v) {
        if (const auto* d = std::get_if<Decimal>(&v)) return d->to_plain();
        if (const auto* d = std::get_if<Date>(&v)) return d->dtos();
        if (const auto* b = std::get_if<bool>(&v)) return *b ? "T" : "F";
        return table_fixture::text(v);
    }
    // The live records of `alias` with `code`.
    static int count_code(const std::string& alias, const std::string& code) {
        table::Table t(alias + ".dbf", table::OpenMode::ReadOnly);
        int n = 0;
        for (t.go_top(); !t.eof(); t.skip(1))
            if (!t.deleted() && std::get<std::string>(t.get("ODB")) == pad(code, 8)) ++n;
        return n;
    }

    // Rights string with "N" at each of `denied` (1-based).
    static std::string rights_without(std::initializer_list<int> denied) {
        std::string r(20, ' ');
        for (int n : denied) r[static_cast<std::size_t>(n - 1)] = 'N';
        return r;
    }
};

}  // namespace sklad::testing
