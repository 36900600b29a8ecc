// The printouts of the contractor screen: the list, the envelope and the tax-number reports.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "contractors/ledger.h"
#include "contractors_fixture.h"
#include "printing/druk.h"
#include "printing/pliki.h"
#include "printing/wydruk.h"

namespace sklad::testing {
namespace {

// Helpers that run a printout into a file and read it back line by line for substring checks.
class PrintTest : public ContractorTest {
  protected:
    // Runs a registered printout into a file and gives its lines, trailing blanks dropped.
    static std::vector<std::string> printed(const std::string& procedure, std::vector<Value> args = {}) {
        // The path is written in the program's own backslash form, and lines_of turns it into a
        // host path before reading.
        EXPECT_TRUE(print_to_file(procedure, "rob\\test.prn", args));
        return lines_of("rob\\test.prn");
    }
    // Reads in binary so CR bytes stay visible and are stripped along with trailing spaces. Each
    // line is then converted to UTF-8 so expectations can hold Polish letters.
    static std::vector<std::string> lines_of(const std::string& file) {
        std::ifstream in(program_path_on_host(file), std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, which empties
            // the line.
            line.erase(line.find_last_not_of(" \r") + 1);
            out.push_back(to_utf8(line));
        }
        return out;
    }
    // True when any line contains the text anywhere, not only at its start.
    static bool has_line(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// select_on puts the pointer on BETA, yet the unfiltered list prints ALFA first, and afterwards
// the pointer is back on BETA. Under the filter the numbering restarts, so BETA becomes 1.
TEST_F(PrintTest, TheContractorListFollowsTheFilter) {
    customer("ALFA", "ALFA HURT", {{"KODB", std::string("00-950")}, {"MODB", std::string("WARSZAWA")},
                                   {"UODB", std::string("DLUGA 5")}});
    customer("BETA", "BETA DETAL", {{"MODB", std::string("KRAKOW")}});
    select_on(1, "BETA");
    std::vector<std::string> all = printed("Druk_Zo");
    EXPECT_TRUE(has_line(all, "KATALOG KONTRAHENTOW"));
    EXPECT_TRUE(has_line(all, "  LP|KOD     |NAZWA"));
    EXPECT_TRUE(has_line(all, "   1|ALFA    |ALFA HURT"));
    EXPECT_TRUE(has_line(all, "|00-950|WARSZAWA            |DLUGA 5"));
    EXPECT_TRUE(has_line(all, "   2|BETA    |BETA DETAL"));
    EXPECT_EQ(field_text("ODB"), "BETA    ") << "the pointer comes back";

    DBSETFILTER([] { return field_text("MODB").starts_with("KRAKOW"); }, "krakow");
    std::vector<std::string> filtered = printed("Druk_Zo");
    DBCLEARFILTER();
    EXPECT_FALSE(has_line(filtered, "ALFA HURT"));
    EXPECT_TRUE(has_line(filtered, "   1|BETA    |BETA DETAL"));
}

// The argument picks the address. 1 prints the street and the postcode with the city, and 2 prints
// the MIEJSCE delivery place instead.
TEST_F(PrintTest, TheEnvelopeGoesToTheSeatOrTheDeliveryPlace) {
    customer("ALFA", "ALFA HURT", {{"KODB", std::string("00-950")}, {"MODB", std::string("WARSZAWA")},
                                   {"UODB", std::string("DLUGA 5")}, {"MIEJSCE", std::string("MAGAZYN, RADOM")}});
    select_on(1, "ALFA");
    const std::vector<std::string> seat = printed("ZO_KOPERTA", {Value(Decimal(1))});
    EXPECT_TRUE(has_line(seat, "DLUGA 5"));
    EXPECT_TRUE(has_line(seat, "00-950 WARSZAWA"));
    const std::vector<std::string> delivery = printed("ZO_KOPERTA", {Value(Decimal(2))});
    EXPECT_TRUE(has_line(delivery, "MAGAZYN, RADOM"));
    EXPECT_FALSE(has_line(delivery, "DLUGA 5"));
}

// ALFA's 123-456-32-18 and ALFA-D's 1234563218 count as the same number, so the repeat report
// lists both the customer and the supplier. The bad-number report lists ZLY for its checksum. It
// skips OBCY, whose digits fail the same way, because its NIP_KRAJ is DE, and it skips the good
// ALFA.
TEST_F(PrintTest, TheTaxNumberReportsOverAllClasses) {
    customer("ALFA", "ALFA", {{"REGON", std::string("123-456-32-18")}});
    customer("ZLY", "ZLY NUMER", {{"REGON", std::string("1234563219")}});
    add("zd", {{"ODB", std::string("ALFA-D")}, {"NODB", std::string("ALFA JAKO DOSTAWCA")},
               {"REGON", std::string("1234563218")}, {"BOMA", table_fixture::num("40")}});
    add("zp", {{"ODB", std::string("OBCY")}, {"NODB", std::string("OBCY")}, {"NIP_KRAJ", std::string("DE")},
               {"REGON", std::string("1234563219")}});
    select_on(1, "ALFA");
    keys("2 Esc");  // repeated numbers, then the preview is left
    nip_tools();
    // spool_file names the file where nip_tools wrote the chosen report, and it is read the same
    // way as the printed files.
    const std::vector<std::string> repeated = lines_of(spool_file());
    EXPECT_TRUE(has_line(repeated, "POWTORKI NIPu posortowane wg. pola NIP"));
    EXPECT_TRUE(has_line(repeated, " O  |ALFA    |"));
    EXPECT_TRUE(has_line(repeated, " D  |ALFA-D  |"));
    EXPECT_TRUE(has_line(repeated, "40.00")) << "the supplier's balance as Saldo Ma";
    EXPECT_TRUE(has_line(repeated, " F  - Pozostałe rozrachunki"));

    keys("3 Esc");
    nip_tools();
    const std::vector<std::string> bad = lines_of(spool_file());
    EXPECT_TRUE(has_line(bad, "Niepoprawny NIP"));
    EXPECT_TRUE(has_line(bad, " O  |ZLY     |"));
    EXPECT_FALSE(has_line(bad, "OBCY")) << "a foreign number is not ours to check";
    EXPECT_FALSE(has_line(bad, "|ALFA    |"));
    EXPECT_EQ(SELECT(), contractor_class(1).area) << "the screen's table stays selected";
}

TEST_F(PrintTest, TheCurrencyListPrintsEachEntrysRateAndHomeAmounts) {
    customer("ALFA", "ALFA HURT", {{"MODB", std::string("WARSZAWA")}, {"REGON", std::string("5260001246")}});
    auto entry = [](const char* rd, int day, const char* wn, const char* ma, const char* kurs, const char* waluta) {
        Entry e;
        e.RD = rd;
        e.NRD = "       1";
        e.DATA = Date::from_ymd(2024, 1, day);
        e.MAG = "1";
        e.KTO = "O";
        e.ODB = pad("ALFA", 8);
        e.OBWN = table_fixture::num(wn);
        e.OBMA = table_fixture::num(ma);
        e.KURS = table_fixture::num(kurs);
        e.WALUTA = waluta;
        return e;
    };
    std::vector<Entry> entries{entry("FV ", 12, "100.00", "0", "0", ""), entry("FE ", 5, "25.00", "0", "4.123456", "EUR"),
                               entry("KP ", 14, "0", "50.00", "0", "")};
    ASSERT_TRUE(add_open_entries("O", pad("ALFA", 8), entries));
    const std::vector<std::string> lines = printed("FA_N_WAL", {Value(std::string("O")), Value(pad("ALFA", 8))});
    EXPECT_TRUE(has_line(lines, "ALFA ALFA HURT WARSZAWA NIP: 5260001246"));
    // In date order: the euro invoice first, converted at its rate.
    const auto first = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("05.01.2024"); });
    ASSERT_NE(first, lines.end());
    EXPECT_TRUE(first->starts_with("05.01.2024|FE -       1|")) << *first;
    EXPECT_TRUE(has_line({*first}, "|      25.00|             EUR    4.123456      103.09")) << *first;
    EXPECT_TRUE((first + 1)->starts_with("12.01.2024|FV ")) << *(first + 1);
    const std::string razem = *std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("RAZEM"); });
    const std::string saldo = *std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("SALDO"); });
    EXPECT_NE(razem.find("125.00|       50.00"), std::string::npos) << razem;
    EXPECT_NE(razem.find("203.09       50.00"), std::string::npos) << razem;
    EXPECT_NE(saldo.find("153.09"), std::string::npos) << "the home balance, as the totals hold it: " << saldo;
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "203.09");
}

}  // namespace
}  // namespace sklad::testing
