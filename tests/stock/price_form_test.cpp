// The price part of the stock-card form: the callbacks that derive net, VAT, gross and margins,
// and what the operator sees and may type.
#include <gtest/gtest.h>

#include "data/settings_file.h"
#include "session/operator.h"
#include "session/settings.h"
#include "session/stock_form.h"
#include "stock/as_form.h"
#include "stock_fixture.h"

using namespace sklad;
using namespace sklad::stock_fixture;

namespace {

// Short form for a Decimal read from text.
Decimal D(const char* text) { return Decimal::val(text); }

class PriceFormTest : public StockTest {
  protected:
    // One card bought at `cena0`, read into the form.
    void read_card(const Decimal& cena0, const std::string& vat = "23") {
        // Area 2 is closed first so the table built next replaces the one from an earlier call.
        DBSELECTAREA(2);
        DBCLOSEAREA();
        CardFields c = card("1", "C1", "CENNIK", 5);  // in use: the key is not offered
        c.push_back({"CENA0", cena0});
        c[6].second = vat;
        make_as("24\\01", {c});
        open_as();
        ASSERT_TRUE(go("1", "C1"));
        // AS_READ copies the current card into the M_ variables the callbacks work on.
        AS_READ();
    }
    static Decimal var(const char* name) {
        const auto v = memvar_get(std::string("M_") + name);
        // A missing variable gives -1, which no expected price equals, so the check fails instead
        // of dereferencing an empty result.
        return v ? std::get<Decimal>(*v) : Decimal(-1);
    }
    static void put(const char* name, const Decimal& d) { memvar_put(std::string("M_") + name, d); }
    // Assumes M_PODATEK0 exists and holds text.
    static std::string code() { return std::get<std::string>(*memvar_get("M_PODATEK0")); }
};

TEST_F(PriceFormTest, EachPriceFieldDerivesTheOthers) {
    J_POZIOM = 2;
    read_card(Decimal(80));
    // The card was bought at CENA0 80, rate 23. Net 100 gives gross 123.00 and margin (100 − 80) /
    // 80 = 25.0. Gross 123.45 gives net 123.45 / 1.23 = 100.366 → 100.37 and margin 25.46 → 25.5.
    // Margin 50 gives net 80 × 1.5 = 120.00 and gross 147.60.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> typed;
        bool (*callback)();
        std::vector<std::pair<const char*, const char*>> expected;
    } const cases[] = {
        {"net to gross", {{"CENA", "100.00"}}, V_CENA, {{"CENA2", "123.00"}, {"MARZA", "25.0"}}},
        {"gross to net", {{"CENA2", "123.45"}}, V_CENA2, {{"CENA", "100.37"}, {"MARZA", "25.5"}}},
        {"margin to net and gross", {{"MARZA", "50"}}, V_MARZA, {{"CENA", "120.00"}, {"CENA2", "147.60"}}},
        {"lowest net", {{"CENA", "100"}, {"CENA2", "123"}, {"CENAM", "90"}}, V_CENAM, {{"CENA2M", "110.70"}}},
        // The lowest level above level 1 becomes level 1.
        {"lowest gross capped", {{"CENA", "100"}, {"CENA2", "123"}, {"CENA2M", "130"}}, V_CENA2M,
         {{"CENAM", "100.00"}, {"CENA2M", "123.00"}}},
        {"lowest margin", {{"CENA", "100"}, {"CENA2", "123"}, {"MX_MARZA", "10"}}, V_MARZAM,
         {{"CENAM", "88.00"}, {"CENA2M", "108.24"}}},
        {"minimum price proposed", {{"CENA_UZ", "0"}}, V_CENA_UZ, {{"CENA_UZ", "80.80"}}},
        {"margin of the minimum price", {{"MARZA_UZ", "5"}}, V_MARZA_UZ, {{"CENA_UZ", "84.00"}}},
    };
    // Lowest-level cases: CENAM 90 gives CENA2M 90 × 1.23 = 110.70. A lowest margin of 10 gives
    // CENAM 80 × 1.1 = 88.00 and CENA2M 108.24. A margin of 5 on the minimum price gives 80 × 1.05
    // = 84.00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the card again so values typed in one case do not carry into the
        // next.
        AS_READ();
        for (const auto& [f, v] : c.typed) {
            // Names beginning with MX are used as given; all others get the M_ prefix.
            const std::string name = std::string(f).starts_with("MX") ? f : std::string("M_") + f;
            memvar_new(name, D(v));
        }
        EXPECT_TRUE(c.callback());
        for (const auto& [f, v] : c.expected) {
            const std::string name = std::string(f).starts_with("MX") ? f : std::string("M_") + f;
            EXPECT_EQ(std::get<Decimal>(*memvar_get(name)), D(v)) << f;
        }
    }
}

TEST_F(PriceFormTest, AMarginLeftAsItWasNeverReprices) {
    read_card(Decimal(80));
    // CENA 100.01 gives margin 20.01 / 80 = 25.0125, kept as 25.0.
    put("CENA", D("100.01"));
    V_CENA();
    ASSERT_EQ(var("MARZA"), D("25.0"));
    put("CENA", D("100.04"));  // same margin at one decimal
    // The margin is still the stored one, so V_MARZA leaves CENA at 100.04 instead of repricing
    // from 25.0, which would give 80 × 1.25 = 100.00.
    V_MARZA();
    EXPECT_EQ(var("CENA"), D("100.04"));
    // A typed 25.04 equals 25.0 at one decimal, so it counts as unchanged too.
    memvar_new("M_MARZA", D("25.04"));  // typed, but the same at one decimal
    V_MARZA();
    EXPECT_EQ(var("CENA"), D("100.04"));
}

TEST_F(PriceFormTest, TheVatCodeIsNormalisedAndRepricesFromTheNet) {
    read_card(Decimal(80));
    struct Case {
        const char *typed, *stored, *gross;
    } const cases[] = {
        {"0 ", " 0", "100.00"}, {"00", " 0", "100.00"}, {"5 ", " 5", "105.00"},
        {"8", " 8", "108.00"},  {"30", "23", "123.00"}, {"zw", "ZW", "100.00"},
    };
    // Each case sets net 100, gross 0 and a typed code. The callback must store the two-character
    // form and set the gross from the net, so " 5" gives 105.00 and ZW gives 100.00.
    for (const Case& c : cases) {
        AS_READ();
        put("CENA", Decimal(100));
        put("CENA2", Decimal(0));
        memvar_put("M_PODATEK0", std::string(c.typed));
        EXPECT_TRUE(V_PODATEK0());
        EXPECT_EQ(code(), c.stored) << c.typed;
        // The card already has 23, and 30 is expected to end as 23, so those rows check only the
        // stored code.
        if (c.stored != std::string("23")) {
            EXPECT_EQ(var("CENA2"), D(c.gross)) << c.typed;
        }
    }
    // The code it started with does not reprice: net and gross as they were.
    AS_READ();
    put("CENA", Decimal(100));
    put("CENA2", Decimal(7));
    memvar_put("M_PODATEK0", std::string("23"));
    EXPECT_TRUE(V_PODATEK0());
    EXPECT_EQ(var("CENA2"), Decimal(7));
    // A code of two spaces is refused.
    memvar_put("M_PODATEK0", std::string("  "));
    EXPECT_FALSE(V_PODATEK0()) << "an empty code cannot be left";
}

// The form of a card bought at 80: rights and J_PZ decide which price fields take the keys.
class PriceScreenTest : public PriceFormTest {
  protected:
    // Edits the card: `enters` fields on, then `typed` and Ctrl-W.
    void edit(int enters, const std::string& typed) {
        // F4 opens the form, the Enters skip that many fields and the text goes into the next one.
        // Ctrl-W saves, and the pause lets the save finish before the card is found again.
        hc.keys("F4");
        for (int i = 0; i < enters; ++i) hc.keys("Enter");
        hc.type(typed);
        hc.keys("Enter");
        hc.pause(1);
        hc.keys("Ctrl-W");
        hc.pause(4);
        hc.keys("Esc");
        DBU_AS();
        ASSERT_TRUE(go("1", "C1"));
    }
    std::string screen_row(std::size_t wait, int row) {
        const auto& waits = hc.backend().waits();
        // at() on both levels throws if the wait or row index is beyond what was captured.
        return platform::text::to_utf8(waits.at(wait).at(static_cast<std::size_t>(row)));
    }
};

TEST_F(PriceScreenTest, TypingTheGrossPriceShowsNetAndVat) {
    read_card(Decimal(80));
    // Name, unit, PKWiU, VAT, group, average, last purchase, margin; the net is only shown (J_PZ).
    edit(9, "123.45");
    EXPECT_EQ(field_number("CENA2"), D("123.45"));
    EXPECT_EQ(field_number("CENA"), D("100.37"));
    const auto& waits = hc.backend().waits();
    bool seen = false;
    // Looks through every captured screen for a row 10 that holds at once net 100.37, VAT 123.45 −
    // 100.37 = 23.08, the gross and margin 25.5.
    for (std::size_t i = 0; i < waits.size() && !seen; ++i) {
        const std::string row = screen_row(i, 10);
        seen = row.find("100.37") != std::string::npos && row.find("23.08") != std::string::npos &&
               row.find("123.45") != std::string::npos && row.find("25.5") != std::string::npos;
    }
    EXPECT_TRUE(seen) << "net, VAT and margin shown on the level-1 row after the gross was typed";
}

TEST_F(PriceScreenTest, RightsDecideWhatMayBeTyped) {
    struct Case {
        const char* what;
        int denied;
        const char* pz;
        int enters;
        const char* expected_net;
    } const cases[] = {
        {"net typed when J_PZ is N", 0, "N", 9, "50.00"},
        {"without right 7 no price", 7, "N", 9, "0.00"},
        {"without right 11 no price, VAT as text", 11, "N", 9, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        J_PZ = c.pz;
        M_PRAWA = std::string(20, 'T');
        // Right n is character n − 1 of M_PRAWA, so right 7 sets element 6 to N. All other rights
        // stay T.
        if (c.denied) M_PRAWA[static_cast<std::size_t>(c.denied - 1)] = 'N';
        read_card(Decimal(80));
        const std::size_t from = hc.backend().waits().size();
        edit(c.enters, "50");
        // Without right 7 or 11 the typed 50 reaches no price field, and CENA keeps the card's
        // 0.00.
        EXPECT_EQ(field_number("CENA"), D(c.expected_net));
        // Without right 11 the VAT is shown only as the text VAT 23.
        if (c.denied == 11) {
            EXPECT_TRUE(shown("VAT 23", from));
        }
    }
}

}  // namespace
