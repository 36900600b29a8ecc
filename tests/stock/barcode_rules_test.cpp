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

    struct Label {
        const char *code, *prefix;
        bool document_entry;
        const char* kept;
    } const labels[] = {
        {"2812345012345", "28", false, "2812345"}, {"2712345012345", "28", false, "271234"},
        {"2012345012345", "28", false, "2012345012345"}, {"2012345012345", "28", true, "2012345"},
        {"2512345012345", "28", true, "2512345"}, {"2812345012345", "29", false, "2812345012345"},
        {"5901234123457", "28", true, "5901234123457"},
    };
    for (const Label& l : labels)
        EXPECT_EQ(scale_label(l.code, l.prefix, l.document_entry), l.kept) << l.code << " " << l.prefix;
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
