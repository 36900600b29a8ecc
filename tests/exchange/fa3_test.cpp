// FA(3) documents: each kind of invoice against its golden file and the ministry's schema.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "exchange/fa3.h"
#include "exchange/fa3_schema.h"
#include "invoices.h"
#include "platform/text/cp852.h"

namespace sklad::exchange {
namespace {

using platform::Date;
using platform::Decimal;


// Pairs the golden file's base name with the function that builds its invoice.
struct Case {
    const char* name;
    Fa3Invoice (*make)();
};

const Case kCases[] = {
    {"standard",
     [] {
         // Per-rate totals are given by hand: 23% of 289.20 is 66.516, rounded 66.52, and 8% of
         // 31.00 is 2.48.
         Fa3Invoice inv = base_invoice();
         inv.lines = {{std::string("Mąka pszenna typ 450"_852), "kg", D("120.5"), D("2.40"), D("289.20"), "23"},
                      {"Cukier 1 kg", "szt", D("10"), D("3.10"), D("31.00"), "8"}};
         inv.totals = {{"23", D("289.20"), D("66.52")}, {"8", D("31.00"), D("2.48")}};
         return inv;
     }},
    {"correction",
     [] {
         Fa3Invoice inv = base_invoice();
         inv.number = "KOR/3/02/2026";
         inv.corrects = Fa3Corrected{Date::from_ymd(2026, 1, 20), "FV/7/01/2026", "5261040828-20260120-0100001AF629-3B"};
         inv.correction_reason = std::string("Zwrot części towaru"_852);
         // The line flagged true holds 10 units and the one flagged false 7; the totals carry the
         // difference, 21.70 - 31.00 = -9.30 net and 8% of it, -0.744, rounded -0.74.
         inv.lines = {{"Cukier 1 kg", "szt", D("10"), D("3.10"), D("31.00"), "8", true},
                      {"Cukier 1 kg", "szt", D("7"), D("3.10"), D("21.70"), "8", false}};
         inv.totals = {{"8", D("-9.30"), D("-0.74")}};
         return inv;
     }},
    {"exempt",
     [] {
         Fa3Invoice inv = base_invoice();
         // The buyer has no tax number, only a name and a country.
         inv.buyer = {"", "Jan Kowalski", "", "", "PL", "", ""};
         inv.exemption_basis = "art. 43 ust. 1 pkt 19 ustawy o VAT";
         inv.lines = {{"Szkolenie BHP", "usł", D("1"), D("500"), D("500.00"), "zw"},
                      {"Materiały szkoleniowe", "kpl", D("2"), D("40"), D("80.00"), "23"}};
         // The plain literals in the line list are replaced with their CP852 forms, as the other
         // Polish texts in the samples are built.
         inv.lines[0].unit = std::string("usł"_852);
         inv.lines[1].name = std::string("Materiały szkoleniowe"_852);
         inv.totals = {{"23", D("80.00"), D("18.40")}, {"zw", D("500.00"), D("0")}};
         return inv;
     }},
    {"zero_rate",
     [] {
         Fa3Invoice inv = base_invoice();
         inv.sold = inv.issued;
         // A three-decimal price: 40 x 12.345 = 493.80.
         inv.lines = {{std::string("Książki szkolne"_852), "szt", D("40"), D("12.345"), D("493.80"), "0 KR"}};
         inv.totals = {{"0 KR", D("493.80"), D("0")}};
         return inv;
     }},
};

// One schema object, built on first use and shared by every test here.
const Fa3Schema& schema() {
    static Fa3Schema s;
    return s;
}

TEST(Fa3, EveryKindMatchesItsGoldenFileAndTheSchema) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string xml = fa3_xml(c.make(), "2026-02-03T09:15:00Z");
        EXPECT_EQ(schema().errors(xml), std::vector<std::string>{});
        std::string path = std::string(SKLAD_TESTS_DIR) + "/exchange/golden/" + c.name + ".xml";
        // With SKLAD_UPDATE_GOLDEN=1 each golden is rewritten from the current output and not
        // compared.
        if (const char* u = std::getenv("SKLAD_UPDATE_GOLDEN"); u && std::string(u) == "1") {
            std::ofstream(path, std::ios::binary) << xml;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path << " is missing; SKLAD_UPDATE_GOLDEN=1 writes it";
        std::stringstream want;
        want << in.rdbuf();
        EXPECT_EQ(xml, want.str()) << "differs from " << path;
    }
}

// The schema check must be able to fail, or the goldens prove nothing.
TEST(Fa3, SchemaRejectsBrokenDocuments) {
    // Each broken case swaps one fragment of the valid standard document; the fragment must be
    // found, or the case would test the valid text.
    std::string good = fa3_xml(kCases[0].make(), "2026-02-03T09:15:00Z");
    struct Broken {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"bad seller NIP", "<NIP>5261040828</NIP>", "<NIP>0261040828</NIP>"},
        {"no invoice number", "<P_2>FV/12/02/2026</P_2>", ""},
        {"unknown rate", "<P_12>23</P_12>", "<P_12>19</P_12>"},
        {"three decimals in an amount", "<P_15>389.20</P_15>", "<P_15>389.201</P_15>"},
        {"not well formed", "</Faktura>", ""},
    };
    for (const auto& b : cases) {
        SCOPED_TRACE(b.what);
        std::string xml = good;
        auto at = xml.find(b.from);
        ASSERT_NE(at, std::string::npos);
        // An empty replacement deletes the fragment, so removing the closing tag leaves the
        // document malformed.
        xml.replace(at, b.from.size(), b.to);
        EXPECT_FALSE(schema().errors(xml).empty());
    }
    // An outside entity is never fetched: the document is refused, not expanded.
    std::string xxe = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>";
    EXPECT_FALSE(schema().errors(xxe).empty());
}

TEST(Fa3, RefusesWhatTheFormCannotCarry) {
    // Rendering checks the invoice itself: a 19% rate and an exempt invoice without its legal
    // basis each raise Fa3Error instead of producing XML.
    Fa3Invoice inv = kCases[0].make();
    inv.lines[0].rate = "19";
    EXPECT_THROW(fa3_xml(inv, "2026-02-03T09:15:00Z"), Fa3Error);
    Fa3Invoice exempt = kCases[2].make();
    exempt.exemption_basis.clear();
    EXPECT_THROW(fa3_xml(exempt, "2026-02-03T09:15:00Z"), Fa3Error);
}

}  // namespace
}  // namespace sklad::exchange
