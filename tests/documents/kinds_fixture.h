#pragma once
// A fresh data folder whose period 01.24 was opened by the full rebuild, as the first copy of the
// day leaves it: the working set of kinds in `slow`, empty headers, lines and entry table. Helpers
// add kinds, headers, lines and entry lines, and set counters, as other copies would have.

#include <string>

#include "data/catalogue_fixture.h"
#include "data/kinds.h"
#include "golden.h"
#include "session/operator.h"
#include "session/program.h"

namespace sklad::kinds_fixture {

namespace table = platform::table;
using catalogue_fixture::touch;
using Row = std::vector<std::pair<std::string, Value>>;

inline Value t(std::string s) { return Value(std::move(s)); }
inline Value n(long long v) { return Value(Decimal(v)); }

inline std::string nrd(long long v) {
    std::string s = std::to_string(v);
    return std::string(s.size() < 8 ? 8 - s.size() : 0, ' ') + s;
}

class KindsTest : public catalogue_fixture::CatalogueTest {
  protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        ASSERT_TRUE(INIT_NTX());
        M_PRAWA = "";  // every right
        KLUCZ = 0;
    }

    void add_kind(const std::string& rd, const std::string& opis, char r_p, char s_z, long long counter = 0,
                  char nb = 'N') {
        add_records("24\\01\\slow", {Row{{"RD", t(rd)}, {"OPIS", t(opis)}, {"R_P", t(std::string(1, r_p))},
                                         {"S_Z", t(std::string(1, s_z))}, {"CUV", t("U")}, {"KTO", t("O")},
                                         {"MAG", t("1")}, {"NB", t(std::string(1, nb))}, {"NRD", n(counter)}}},
                    false, 9);
    }
    void set_counter(const std::string& rd, long long counter) {
        const int area = SELECT();
        DBSELECTAREA(9);
        ASSERT_TRUE(DBSEEK(Value(kind_code(rd))));
        ASSERT_TRUE(REC_LOCK(1));
        FIELDPUT("NRD", Decimal(counter));
        DBUNLOCK();
        DBSELECTAREA(area);
    }
    long long counter(const std::string& rd) { return find_kind(rd)->nrd; }
    void add_headers(const std::string& rd, std::initializer_list<long long> numbers) {
        for (long long v : numbers) add_records("24\\01\\dowod", {Row{{"RD", t(kind_code(rd))}, {"NRD", t(nrd(v))}}}, false, 6);
    }
    void add_line(const std::string& rd, long long v) {
        add_records("24\\01\\dow", {Row{{"RD", t(kind_code(rd))}, {"NRD", t(nrd(v))}, {"LP", t("  1")}}}, false, 5);
    }
    // A line of the workstation's entry table.
    void add_entry_line(const std::string& rd, const std::string& number, const char* s_z, const char* nb,
                        const char* price, const char* quantity, const char* rate) {
        const int area = SELECT();
        DBSELECTAREA(4);
        ASSERT_TRUE(DBAPPEND());
        FIELDPUT("RD", kind_code(rd));
        FIELDPUT("NRD", number);
        FIELDPUT("S_Z", std::string(s_z));
        FIELDPUT("NB", std::string(nb));
        FIELDPUT("CENA", table_fixture::num(price));
        FIELDPUT("ILOSC", table_fixture::num(quantity));
        FIELDPUT("PODATEK0", std::string(rate));
        DBCOMMIT();
        DBSELECTAREA(area);
    }
    // The texts of the message windows shown so far, one per wait.
    std::string shown() {
        std::string all;
        for (const auto& screen : hc.backend().waits()) all += sklad::testing::screen_text(screen);
        return all;
    }
    bool told(const std::string& text) { return shown().find(text) != std::string::npos; }
};

}  // namespace sklad::kinds_fixture
