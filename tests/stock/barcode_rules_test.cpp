// Storing bar codes, scale labels, the generator of automatic codes, and the card's price rules.
#include <gtest/gtest.h>

#include "stock/as_barcode.h"

using namespace sklad::stock;

TEST(Barcodes, StoredCodesAndScaleLabels) {
    struct Case {
        const char* typed;
        bool letters;
        const char* stored;
    } const cases[] = {
        {"0005901234123457", false, "5901234123457"}, {"  123 ", false, "123"}, {"000", false, ""},
        {"12A4", false, "12"},                       {" AB-12 ", true, "AB-12"}, {"0012", true, "0012"},
        {"98765432109876543210", false, "98765432109876543210"},
    };
    for (const Case& c : cases) EXPECT_EQ(stored_barcode(c.typed, c.letters), c.stored) << c.typed;

    // The card file cuts only the in-store "28" (and "27" with it); document entry cuts the code's
    // prefix when it is the setting's 28, 20 or 25, "27" always, and reads the weight.
    struct Label {
        const char *code, *prefix;
        bool document_entry;
        const char* kept;
        const char* quantity;  // nullptr: none read
    } const labels[] = {
        {"2812345012345", "28", false, "2812345", nullptr},
        {"2712345012345", "28", false, "271234", nullptr},
        {"2012345012345", "28", false, "2012345012345", nullptr},
        {"2812345012345", "29", false, "2812345012345", nullptr},
        {"2812345012505", "28", true, "2812345", "1.25"},
        {"2012345012505", "20", true, "2012345", "1.25"},
        {"2512345000755", "25", true, "2512345", "0.075"},
        {"2712341234565", "28", true, "271234", "123.456"},
        {"2712341234565", "XX", true, "271234", "123.456"},
        {"2012345012505", "28", true, "2012345012505", nullptr},  // not this shop's scale
        {"2012345012505", "20", false, "2012345012505", nullptr},
        {"5901234123457", "28", true, "5901234123457", nullptr},
        {"28123", "28", true, "28123", nullptr},
        {"28123450A2505", "28", true, "2812345", nullptr},  // no weight in letters
    };
    for (const Label& l : labels) {
        const ScaleLabel got = scale_label(l.code, l.prefix, l.document_entry);
        EXPECT_EQ(got.item_code, l.kept) << l.code << " " << l.prefix;
        ASSERT_EQ(got.quantity.has_value(), l.quantity != nullptr) << l.code << " " << l.prefix;
        if (l.quantity) {
            EXPECT_EQ(*got.quantity, *platform::Decimal::parse(l.quantity)) << l.code;
        }
    }
}

TEST(Barcodes, GeneratorSequenceFromAFixedSeed) {
    // Worked out from the formula by hand; 65 and 679 have fewer digits and are drawn again.
    BarcodeRandom four(12345);
    for (long long expected : {9049, 4313, 2843, 3393, 8080, 1529, 5073, 5176}) EXPECT_EQ(four.draw(9999), expected);
    BarcodeRandom five(0);
    for (long long expected : {31415, 74230, 24759, 38999, 59201}) EXPECT_EQ(five.draw(99999), expected);
    seed_barcode_random(12345);
    EXPECT_EQ(barcode_random().draw(9999), 9049) << "the run's generator takes the test's seed";
}

// The automatic codes and the bar-code keys over a table that has KOD13.
#include <filesystem>
#include <fstream>

#include "session/settings.h"
#include "stock/as_tools.h"
#include "stock_fixture.h"

namespace {

using namespace sklad;
using namespace sklad::stock_fixture;

class BarcodeTest : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        std::ofstream("KOD13.TXT") << "";
    }
    void TearDown() override {
        set_barcode_draw(nullptr);
        StockTest::TearDown();
    }
    static CardFields coded(const char* mag, const char* code, const char* kod13) {
        CardFields c = card(mag, code, std::string("TOWAR ") + code);
        c.push_back({"KOD13", std::string(kod13)});
        return c;
    }
    // Draws these numbers in turn, the last one for ever.
    static void draws(std::vector<long long> seq) {
        auto at = std::make_shared<std::size_t>(0);
        set_barcode_draw([seq, at](long long) { return seq[std::min((*at)++, seq.size() - 1)]; });
    }
    std::string code_of(const char* mag, const char* code) {
        EXPECT_TRUE(go(mag, code));
        return text("KOD13");
    }
};

TEST_F(BarcodeTest, AutomaticCodesFollowTheirRules) {
    make_as("24\\01", {coded("1", "12345", ""), coded("1", "AB1", ""), coded("A", "777", ""), coded("1", "T1", "1234"),
                       coded("1", "HAS", "99")});
    open_as();
    struct Case {
        const char *what, *mag, *code;
        std::vector<long long> draws;
        const char* expected;
    } const cases[] = {
        {"digit warehouse, digit code", "1", "12345", {5555}, "12345"},
        {"scale prefixes and a taken code redrawn", "1", "AB1", {2812, 2755, 1234, 4321}, "4321"},
        {"letter warehouse", "A", "777", {1000}, "1000"},
        {"a card with a code keeps it", "1", "HAS", {5555}, "99"},
    };
    for (const Case& c : cases) {
        draws(c.draws);
        EXPECT_TRUE(ZROB_KOD13(c.mag, c.code)) << c.what;
        EXPECT_EQ(code_of(c.mag, c.code), c.expected) << c.what;
    }
    // Seeded, the run's own generator gives its sequence.
    set_barcode_draw(nullptr);
    seed_barcode_random(12345);
    ASSERT_TRUE(go("1", "AB1"));
    ASSERT_TRUE(REC_LOCK(1));
    FIELDPUT("KOD13", std::string(13, ' '));
    DBUNLOCK();
    EXPECT_TRUE(ZROB_KOD13("1", "AB1"));
    EXPECT_EQ(code_of("1", "AB1"), "9049");
}

TEST_F(BarcodeTest, NoFreeCodeSaysSoAndWritesNothing) {
    make_as("24\\01", {coded("1", "T1", "1234"), coded("1", "AB1", "")});
    open_as();
    draws({1234});
    hc.keys("Esc");
    EXPECT_FALSE(ZROB_KOD13("1", "AB1"));
    EXPECT_TRUE(shown("Problem z kodami !"));
    EXPECT_EQ(code_of("1", "AB1"), "");
}

TEST_F(BarcodeTest, CtrlF2FillsTheMissingCodesAndAltF2ListsTheDoubles) {
    make_as("24\\01", {coded("1", "A1", ""), coded("1", "A2", ""), coded("1", "A3", "6000"), coded("1", "A4", "77"),
                       coded("1", "A5", "77")});
    open_as();
    // The second card draws a code the first has just taken, then one another card holds; the
    // scale prefixes are allowed here.
    draws({5000, 5000, 6000, 2800});
    hc.keys("Ctrl-F2 T");
    hc.pause(3);
    hc.keys("Alt-F2");
    hc.pause(1);
    hc.keys("Esc");
    hc.pause(1);
    hc.keys("Esc");
    DBU_AS();
    EXPECT_EQ(code_of("1", "A1"), "5000");
    EXPECT_EQ(code_of("1", "A2"), "2800");
    EXPECT_TRUE(shown("Zmienilem 2 pozycji"));
    EXPECT_TRUE(shown("1 A4       77            TOWAR A4"));
    EXPECT_TRUE(shown("1 A5       77            TOWAR A5"));
    EXPECT_FALSE(shown("1 A3       6000"));
    EXPECT_TRUE(shown("KONIEC"));
}

TEST(BarcodeAge, MarksCardsCreatedInTheLastThreeDays) {
    const platform::Date today = platform::Date::from_ymd(2024, 1, 15);
    EXPECT_EQ(age_mark(today, today), "***");
    EXPECT_EQ(age_mark(today, today - 1), "**");
    EXPECT_EQ(age_mark(today, today - 2), "*");
    EXPECT_EQ(age_mark(today, today - 3), "");
    EXPECT_EQ(age_mark(today, platform::Date()), "");
}

}  // namespace

namespace {

// Ctrl-F3 reads the period folders of the months asked for (by default up to the end of the last
// month); a damaged month is named and the search goes on.
TEST_F(BarcodeTest, CtrlF3FindsACodeInEarlierMonths) {
    make_as("23\\11", {coded("1", "A1", "5901234"), coded("1", "A2", "777")});
    make_as("23\\12", {coded("2", "B7", "5901234")});
    std::filesystem::create_directories(host_path("23\\10"));
    std::ofstream(host_path("23\\10\\as.dbf")) << "not a table";
    make_as("24\\01", {coded("1", "A1", "5901234")});
    open_as();
    hc.keys("Ctrl-F3 0 5 9 0 1 2 3 4 Enter Enter Enter");
    hc.pause(1);
    hc.keys("Esc");
    hc.pause(1);
    hc.keys("Esc");
    DBU_AS();
    EXPECT_TRUE(shown("10.23  23\\10\\as.dbf uszkodzony"));
    EXPECT_TRUE(shown("11.23  1 A1        TOWAR A1"));
    EXPECT_TRUE(shown("12.23  2 B7        TOWAR B7"));
    EXPECT_FALSE(shown("TOWAR A2"));
    EXPECT_FALSE(shown("01.24  1 A1")) << "the open month is past the range";
    EXPECT_TRUE(shown("KONIEC"));
}

}  // namespace

namespace {

// Alt-F1: in scanner mode a digit typed on the list starts a code for the current card; a code
// another card holds is refused; with the mode off the digits search again.
TEST_F(BarcodeTest, ScannerModeStoresAFreeCodeAndRefusesATakenOne) {
    make_as("24\\01", {coded("1", "A1", ""), coded("1", "A2", "777"), coded("1", "A3", "")});
    open_as();
    hc.keys("Alt-F1 0 5 9 0 1 Enter");
    hc.pause(1);
    hc.keys("Down Down 7 7 7 Enter");  // A2 holds 777
    hc.pause(3);
    hc.keys("N Alt-F1 Down 1 Esc");
    DBU_AS();
    EXPECT_TRUE(shown("scaner"));
    EXPECT_EQ(code_of("1", "A1"), "5901") << "the leading 0 dropped";
    EXPECT_TRUE(shown("MASZ JUZ TAKI KOD !"));
    EXPECT_TRUE(shown("Wyznaczyc inny wolny numer ?"));
    EXPECT_EQ(code_of("1", "A2"), "777");
    EXPECT_EQ(code_of("1", "A3"), "");
}

}  // namespace
