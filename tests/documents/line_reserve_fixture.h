#pragma once
// Stock cards of warehouse 1 in the period's `as` and lines of the workstation's entry table, for
// the reservation and line-entry tests.

#include <string>

#include "documents/line_reserve.h"
#include "documents/table_scope.h"
#include "kinds_fixture.h"

namespace sklad::line_fixture {

using namespace sklad::kinds_fixture;

inline Value d(const char* s) { return Value(*Decimal::parse(s)); }

class LineTest : public KindsTest {
  protected:
    // A card of warehouse 1 with its stock, orders and reservations of other entries.
    void add_card(const std::string& code, const char* ilosc, const char* rezerwa = "0", const char* rezerwa0 = "0",
                  Row more = {}) {
        Row r{{"MAG", t("1")},         {"INDEKS", t(code)},         {"NAZWA", t("TOWAR " + code)},
              {"JM", t("SZT")},        {"PODATEK0", t("23")},       {"ILOSC", d(ilosc)},
              {"REZERWA", d(rezerwa)}, {"REZERWA0", d(rezerwa0)}};
        for (auto& f : more) r.push_back(std::move(f));
        add_records("24\\01\\as", {r}, false, 2);
    }
    // A field of the card, read from disk.
    Decimal card(const std::string& code, const char* field) {
        TableScope as("as", 1);
        std::string key = "1" + code;
        key.resize(9, ' ');
        EXPECT_TRUE(DBSEEK(Value(key))) << code;
        DBGOTO(RECNO());
        return field_number(field);
    }
    // Appends an empty line to the entry table and makes it current.
    void new_line() {
        DBSELECTAREA(4);
        ASSERT_TRUE(DBAPPEND());
        DBCOMMIT();
    }
    Decimal held() { return line_reserved(); }
};

}  // namespace sklad::line_fixture
