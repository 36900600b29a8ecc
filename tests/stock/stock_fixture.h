#pragma once
// A working folder with the firm's period 01.24 (today 2024-01-15) and the stock cards of that
// period open in area 2 with their index orders, as a copy has them after start-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "platform/table/workarea_fixture.h"
#include "platform/text/cp852.h"
#include "session/data.h"
#include "session/memvar.h"
#include "stock/stock.h"
#include "ui/app_screen.h"
#include "ui/drives.h"
#include "ui/console.h"

namespace sklad::stock_fixture {

using platform::Date;
using platform::Decimal;
using platform::Value;
using CardFields = std::vector<std::pair<std::string, Value>>;

// Creates the cards table of a period folder with its index files (closed afterwards).
inline void make_as(const std::string& hh, const std::vector<CardFields>& cards) {
    const std::string path = hh + "\\as";
    std::filesystem::create_directories(host_path(hh));
    ASSERT_TRUE(TWORZ(structure_as(path)));
    const int before = SELECT();
    DBSELECTAREA(241);
    ASSERT_TRUE(DBUSEAREA(false, path, "mk", false));
    for (const CardFields& card : cards) {
        ASSERT_TRUE(DBAPPEND());
        for (const auto& [f, v] : card) FIELDPUT(f, v);
    }
    for (const IndexFile& ix : as_indexes(DBSTRUCT())) DBCREATEINDEX(hh + "\\" + ix.file, ix.key);
    DBCLOSEAREA();
    DBSELECTAREA(before);
}

inline void open_as(const std::string& hh = "24\\01") {
    DBSELECTAREA(2);
    ASSERT_TRUE(NET_USE(hh + "\\as", "as", false, 1));
    for (const IndexFile& ix : as_indexes(DBSTRUCT())) ORDLISTADD(hh + "\\" + ix.file);
}

inline CardFields card(const std::string& mag, const std::string& code, const std::string& name, int quantity = 0) {
    return {{"MAG", mag}, {"INDEKS", code}, {"NAZWA", name}, {"JM", std::string("SZT")},
            {"ILOSC", Decimal(quantity)}, {"B_BO_I", Decimal(quantity)}, {"PODATEK0", std::string("23")}};
}

class StockTest : public sklad::testing::AppScreenTest {
  protected:
    void SetUp() override {
        reset_workareas();
        RESET_SESSION();
        STACJA = 3;
        TWORZ_FIRMA();
        DBSELECTAREA(1);
        ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
        ASSERT_TRUE(ADD_REC(1));
        FIELDPUT("BMR", std::string("01.24"));
        DBUNLOCK();
        HH = "24\\01";
    }
    void TearDown() override {
        SETKEY(K_ALT_X, {});
        reset_workareas();
    }

    // The cards of warehouse 1: A0001 ... A00nn, "TOWAR nnn", no stock.
    void cards(int n, std::vector<CardFields> more = {}) {
        std::vector<CardFields> all;
        for (int i = 1; i <= n; ++i) {
            char code[32];
            std::snprintf(code, sizeof code, "A%04d", i);
            char name[32];
            std::snprintf(name, sizeof name, "TOWAR %03d", i);
            all.push_back(card("1", code, name));
        }
        for (CardFields& f : more) all.push_back(std::move(f));
        make_as("24\\01", all);
        open_as();
    }

    // The card with this key, current; false when there is none.
    bool go(const std::string& mag, std::string code) {
        code.resize(8, ' ');
        ORDSETFOCUS(1);
        return DBSEEK(mag + code);
    }
    std::string text(const char* field) {
        std::string s = field_text(field);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Whether any screen the program waited on showed `utf8`.
    bool shown(const std::string& utf8, std::size_t from = 0) {
        const std::string wanted = platform::text::from_utf8(utf8);
        const auto& waits = hc.backend().waits();
        for (std::size_t i = from; i < waits.size(); ++i)
            for (const std::string& row : waits[i])
                if (row.find(wanted) != std::string::npos) return true;
        return false;
    }
    long live_cards() {
        long n = 0;
        const long here = RECNO();
        DBEVAL([&] { ++n; });
        DBGOTO(here);
        return n;
    }

    table_fixture::ScratchFolder dir{true};
};

}  // namespace sklad::stock_fixture
