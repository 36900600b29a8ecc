// The document total and its VAT per rate: the worked cases, and the rule's promises checked over
// random documents.
#include "ui/document_totals.h"

#include <gtest/gtest.h>

#include <random>

#include "ui/prices.h"
#include "ui/rounding.h"

using namespace sklad;
using platform::Decimal;

namespace {

Decimal D(const char* s) { return *Decimal::parse(s); }

// Builds a document line as it stands before document_totals: net, VAT and gross from gross_line
// when prices are gross, net_line otherwise.
TotalsLine line(bool gross, const char* quantity, const char* price, const char* code) {
    const NetVatGross a = gross ? gross_line(D(quantity), D(price), vat_rate(code))
                                : net_line(D(quantity), D(price), vat_rate(code));
    return {D(quantity), code, gross, a.net, a.vat, a.gross};
}

// Two-decimal text of each line's VAT, so adjusted values compare as strings.
std::vector<std::string> vats(const std::vector<TotalsLine>& lines) {
    std::vector<std::string> v;
    for (const TotalsLine& l : lines) v.push_back(l.vat.to_string(2));
    return v;
}

// In net3 each line's VAT rounds to 0.08, 0.24 in all, while 0.99 at 23 percent rounds to 0.23, so
// one line absorbs -0.01 and the total is 0.99 + 0.23 = 1.22. For returns_first the net 0.66 gives
// 0.15 against 0.16 on the lines, absorbed by the first positive line on issue, the first line
// otherwise.
TEST(DocumentTotals, PerRateRuleCases) {
    struct Case {
        const char* what;
        std::vector<TotalsLine> lines;
        TotalsRules rules;
        std::vector<std::string> line_vats;
        const char* total;
    };
    const TotalsRules net_close{PriceMode::net, true, true, false, false, {}};
    const TotalsRules gross_close{PriceMode::gross, true, true, false, false, {}};
    TotalsRules issue = net_close;
    issue.issue = true;
    TotalsRules editing = net_close;  // no code: sums only
    editing.adjust = false;
    const TotalsRules purchase{PriceMode::net, false, true, false, true, D("-0.02")};
    const TotalsRules plain_sale{PriceMode::net, false, true, true, false, {}};
    const std::vector<TotalsLine> net3 = {line(false, "1", "0.33", "23"), line(false, "1", "0.33", "23"),
                                          line(false, "1", "0.33", "23")};
    const std::vector<TotalsLine> returns_first = {line(false, "-1", "0.33", "23"), line(false, "1", "0.33", "23"),
                                                   line(false, "1", "0.33", "23"), line(false, "1", "0.33", "23")};
    const Case cases[] = {
        {"net 3 x 0.33 at 23", net3, net_close, {"0.07", "0.08", "0.08"}, "1.22"},
        {"gross 3 x 1.00 at 23",
         {line(true, "1", "1.00", "23"), line(true, "1", "1.00", "23"), line(true, "1", "1.00", "23")},
         gross_close,
         {"0.18", "0.19", "0.19"},
         "3.00"},
        {"issue: the first positive line absorbs", returns_first, issue, {"-0.08", "0.07", "0.08", "0.08"}, "0.81"},
        {"other kinds: the first line absorbs", returns_first, net_close, {"-0.09", "0.08", "0.08", "0.08"}, "0.81"},
        {"while editing the net total follows the rule, lines untouched", net3, editing, {"0.08", "0.08", "0.08"},
         "1.22"},
        {"rule off: the lines' gross", net3, plain_sale, {"0.08", "0.08", "0.08"}, "1.23"},
        {"purchase: rounded sums per rate, other codes, rounding difference",
         {line(false, "1", "0.33", "23"), line(false, "1", "0.33", "23"), line(false, "2", "10.00", "ZW"),
          line(false, "1", "10.00", "13.5"), line(false, "3", "0.33", " 8")},
         purchase,
         {"0.08", "0.08", "0.00", "1.35", "0.08"},
         "33.22"},  // 31.65 net + 1.35 other + 0.16 + 0.08 - 0.02
        {"a rate without a difference is left alone; other codes never move",
         {line(false, "1", "100.00", "23"), line(false, "1", "0.33", "13.5"), line(false, "3", "0.33", "13.5")},
         net_close,
         {"23.00", "0.04", "0.13"},
         "124.49"},
        {"zero-quantity line counts nothing",
         {line(false, "0", "5.00", "23"), line(false, "1", "0.33", "23")},
         net_close,
         {"0.00", "0.08"},
         "0.41"},
    };
    // Each case works on a copy, because document_totals writes the adjusted VAT back into the
    // lines it is given.
    for (Case c : cases) {
        std::vector<TotalsLine> lines = c.lines;
        const DocumentTotals t = document_totals(lines, c.rules);
        EXPECT_EQ(vats(lines), c.line_vats) << c.what;
        EXPECT_EQ(t.total.to_string(2), c.total) << c.what;
    }
}

TEST(DocumentTotals, WholeRatesAndModes) {
    // Only whole rates up to 25 count: "26", "13.5", the letter codes and blanks give 0.
    for (const auto& [code, rate] : std::vector<std::pair<const char*, int>>{
             {"23", 23}, {" 8", 8}, {" 5", 5}, {" 0", 0}, {"ZW", 0}, {"NP", 0}, {"13.5", 0}, {"25", 25}, {"26", 0}, {"  ", 0}})
        EXPECT_EQ(whole_rate(code), rate) << code;
    EXPECT_EQ(price_mode("N"), PriceMode::net);
    EXPECT_EQ(price_mode("B"), PriceMode::gross);
    EXPECT_EQ(price_mode(" "), PriceMode::blank);
}

// Random documents of up to 50 lines, both modes, issue or not: after the adjustment every rate's
// VAT is the rule's VAT of that rate, the rates and the other codes add up to the total, and the
// lines themselves add up to it.
TEST(DocumentTotals, RandomDocumentsAddUp) {
    // A fixed seed, so the 400 documents are the same on every run.
    std::mt19937 random(20240115);
    const char* codes[] = {"23", " 8", " 5", " 0", "ZW", "NP", "13.5", " 7", "22"};
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int doc = 0; doc < 400; ++doc) {
        const bool gross = pick(0, 1);
        TotalsRules rules{gross ? PriceMode::gross : PriceMode::net, true, true, pick(0, 1) == 1, false, {}};
        std::vector<TotalsLine> lines;
        const int n = pick(1, 50);
        for (int i = 0; i < n; ++i) {
            // Quantities from -2.000 to 50.000 in thousandths bring in returns and zero lines;
            // prices run from 0.01 to 999.99.
            const Decimal quantity = Decimal(pick(-2000, 50000)) / Decimal(1000);
            const Decimal price = Decimal(pick(1, 99999)) / Decimal(100);
            const std::string code = codes[pick(0, 8)];
            const NetVatGross a = gross ? gross_line(quantity, price, vat_rate(code)) : net_line(quantity, price, vat_rate(code));
            lines.push_back({quantity, code, gross, a.net, a.vat, a.gross});
        }
        const std::vector<TotalsLine> before = lines;
        const DocumentTotals t = document_totals(lines, rules);
        SCOPED_TRACE("document " + std::to_string(doc));

        // The other codes' gross plus each whole rate's gross, rates indexed by percent 1 to 25.
        Decimal by_rates = t.other.gross, lines_gross;
        for (int r = 1; r <= 25; ++r) {
            const RateSum& s = t.rates[r];
            by_rates += s.gross;
            // In gross mode the VAT is the gross less the net recovered from it: 3.00 at 23 gives
            // 3.00 - 2.44 = 0.56. In net mode it is the value times the rate, rounded: 0.99 gives
            // 0.23.
            const Decimal due = gross ? s.gross - NEWROUND(s.gross / (Decimal(1) + Decimal(r) / Decimal(100)), 2)
                                      : NEWROUND(s.value * Decimal(r) / Decimal(100), 2);
            EXPECT_EQ(s.vat, due) << "rate " << r;
        }
        for (const TotalsLine& l : lines) lines_gross += l.gross;
        EXPECT_EQ(by_rates, t.total);
        EXPECT_EQ(t.net + t.vat, t.total);
        EXPECT_EQ(t.vat, t.lines.vat) << "the VAT of the lines is the VAT of the total";
        EXPECT_EQ(lines_gross, t.total);
        if (!gross) {
            // For net documents the lines' value plus the VAT of every rate and of the other codes
            // must also make the total.
            Decimal declared = t.lines.value + t.other.vat;
            for (int r = 1; r <= 25; ++r) declared += t.rates[r].vat;
            EXPECT_EQ(declared, t.total);
        }
        // Only the absorbing line of a rate moved, and on issue kinds it has a positive quantity
        // whenever its rate has one.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool moved = lines[i].vat != before[i].vat;
            // A line's index must be in t.adjusted exactly when its VAT changed.
            const bool named = std::find(t.adjusted.begin(), t.adjusted.end(), i) != t.adjusted.end();
            EXPECT_EQ(moved, named) << "line " << i;
            if (!moved) continue;
            EXPECT_NE(whole_rate(lines[i].code), 0);
            // On issue kinds a line without a positive quantity may absorb only when no line of
            // its rate has one.
            if (!rules.issue || lines[i].quantity > Decimal(0)) continue;
            for (const TotalsLine& other : lines)
                EXPECT_FALSE(whole_rate(other.code) == whole_rate(lines[i].code) && other.quantity > Decimal(0));
        }
    }
}

}  // namespace
