// Alt-F3: prices and missing cards from the cards table of another folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "stock_fixture.h"

using namespace sklad;
using namespace sklad::stock_fixture;

namespace {

class ImportTest : public StockTest {
  protected:
    // Card in the given warehouse with the given key, named TOWAR plus the key, with CENA and
    // CENA2 read from decimal text.
    static CardFields priced(const char* mag, const char* code, const char* net, const char* gross) {
        CardFields c = card(mag, code, "TOWAR " + std::string(code));
        c.push_back({"CENA", Decimal::val(net)});
        c.push_back({"CENA2", Decimal::val(gross)});
        return c;
    }
    // The local cards: A1 with stock and both levels, A2 priced, B1 in warehouse 2.
    void local() {
        // A1 gets 7 in element 4 of its fields, read back later as ILOSC, plus the lowest-level
        // prices CENAM 8 and CENA2M 9.84.
        CardFields a1 = priced("1", "A1", "10", "12.30");
        a1[4].second = Decimal(7);
        a1.push_back({"CENAM", Decimal(8)});
        a1.push_back({"CENA2M", Decimal::val("9.84")});
        make_as("24\\01", {a1, priced("1", "A2", "20", "24.60"), priced("2", "B1", "30", "36.90")});
    }
    // A damaged file gets a 3-second message and then 30 seconds of advice.
    void run(const std::string& prices_only, int wait = 3) {
        // Work area 2 is closed when in use, so open_as opens the table as it is on disk now.
        DBSELECTAREA(2);
        if (USED()) DBCLOSEAREA();
        open_as();
        // Mag "1", no other condition, "Tylko ceny?", the folder.
        hc.keys("Alt-F3 1 Enter Enter Enter Enter " + prices_only + " Enter I M P O R T Enter");
        // The default of 3 suits a normal run. A damaged source is given 40 so the three-second
        // message and the thirty-second advice both pass before Esc.
        hc.pause(wait);
        hc.keys("Esc");
        DBU_AS();
    }
    Decimal number(const char* mag, const char* code, const char* field) {
        // Records a failure naming the code when the card is missing, then returns the field of
        // the current card.
        EXPECT_TRUE(go(mag, code)) << code;
        return field_number(field);
    }
};

TEST_F(ImportTest, TakesPricesAndAddsMissingCardsOfTheChosenWarehouse) {
    local();
    // Source A1 has net 5, under the local CENAM 8. The import caps CENAM to 5 and CENA2M to 6.15,
    // and ILOSC 7 stays.
    CardFields s1 = priced("1", "A1", "5", "6.15");  // level 1 now below the lowest level: capped
    s1.push_back({"CENAM", Decimal(8)});
    s1.push_back({"CENA2M", Decimal::val("9.84")});
    // The VAT code " 8" and the group NAPOJE are taken too and read back on A1.
    s1[6].second = std::string(" 8");
    s1.push_back({"T_W_O_K", std::string("NAPOJE")});
    CardFields s2 = priced("1", "A2", "0", "0");  // no net price: the prices stay
    s2.push_back({"T_W_O_K", std::string("SOKI")});
    CardFields s3 = priced("1", "N1", "3", "3.69");
    s3.push_back({"PKWIU", std::string("10.11")});
    s3.push_back({"ILOSC", Decimal(99)});
    // The source holds warehouse-1 cards A1, A2 and N1 and warehouse-2 cards B1 and B2. The local
    // table is built again after it, so the run starts from the same local cards.
    make_as("import", {s1, s2, s3, priced("2", "B1", "1", "1.23"), priced("2", "B2", "1", "1.23")});
    local();
    run("N");
    EXPECT_TRUE(shown("Zmienilem 3 pozycji"));
    struct Case {
        const char *mag, *code, *field, *value;
    } const cases[] = {
        {"1", "A1", "CENA", "5"},     {"1", "A1", "CENA2", "6.15"}, {"1", "A1", "CENAM", "5"},
        {"1", "A1", "CENA2M", "6.15"}, {"1", "A1", "ILOSC", "7"},   {"1", "A2", "CENA", "20"},
        {"1", "A2", "CENA2", "24.60"}, {"1", "N1", "CENA", "3"},    {"1", "N1", "ILOSC", "0"},
        {"2", "B1", "CENA", "30"},
    };
    // N1 is added with CENA 3 but ILOSC 0, although the source has 99. B1 in warehouse 2 keeps
    // CENA 30 because only warehouse 1 was chosen.
    for (const Case& c : cases) EXPECT_EQ(number(c.mag, c.code, c.field), Decimal::val(c.value)) << c.code << c.field;
    ASSERT_TRUE(go("1", "A1"));
    EXPECT_EQ(text("PODATEK0"), " 8");
    EXPECT_EQ(text("T_W_O_K"), "NAPOJE");
    ASSERT_TRUE(go("1", "A2"));
    EXPECT_EQ(text("T_W_O_K"), "SOKI") << "codes come even without a price";
    ASSERT_TRUE(go("1", "N1"));
    EXPECT_EQ(text("NAZWA"), "TOWAR N1");
    EXPECT_EQ(text("PKWIU"), "10.11");
    EXPECT_FALSE(go("2", "B2")) << "warehouse 2 was not asked for";

    // Prices only: no card is added.
    make_as("import", {priced("1", "A2", "21", "25.83"), priced("1", "N2", "3", "3.69")});
    // With T, A2's price moves to 21 and the missing N2 is not added.
    run("T");
    EXPECT_EQ(number("1", "A2", "CENA"), Decimal(21));
    EXPECT_FALSE(go("1", "N2"));
}

// Whatever is wrong with the source, the message names it and no card changes.
TEST_F(ImportTest, AMissingForeignOrDamagedSourceChangesNothing) {
    // Each case builds one bad source, and every one must leave A1 at CENA 10 and A2 at CENA 20.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* message;
    } const cases[] = {
        {"missing", [] {}, "Brak pliku IMPORT\\as.dbf"},
        {"other layout",
         [] {
             std::filesystem::create_directories("import");
             // A table whose CENA is a 14-character text field, a layout the import must refuse as
             // different.
             ASSERT_TRUE(TWORZ("import\\as,MAG       ,C,  1,  0,INDEKS    ,C,  8,  0,CENA      ,C, 14,  0"));
         },
         "ma inna strukture"},
        {"cut short",
         [] {
             make_as("import", {{{"MAG", std::string("1")}, {"INDEKS", std::string("A1")}, {"CENA", Decimal(1)},
                                 {"CENA2", Decimal(2)}},
                                {{"MAG", std::string("1")}, {"INDEKS", std::string("A2")}, {"CENA", Decimal(1)},
                                 {"CENA2", Decimal(2)}}});
             const auto file = host_path("import\\as.dbf");
             // Removing 200 bytes from the end leaves the two-record file too short for its
             // records.
             std::filesystem::resize_file(file, std::filesystem::file_size(file) - 200);
         },
         "uszkodzony"},
    };
    for (const Case& c : cases) {
        DBSELECTAREA(2);
        if (USED()) DBCLOSEAREA();
        // The folder is removed before each case so no source from the previous case remains.
        std::filesystem::remove_all("import");
        c.make();
        local();
        const std::size_t from = hc.backend().waits().size();
        SCOPED_TRACE(c.what);
        run("N", 40);
        EXPECT_TRUE(shown(c.message, from));
        EXPECT_EQ(number("1", "A1", "CENA"), Decimal(10)) << c.what;
        EXPECT_EQ(number("1", "A2", "CENA"), Decimal(20)) << c.what;
    }
}

}  // namespace
