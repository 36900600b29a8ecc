// Document kinds: prefix matching of codes, the keyword table, the kinds table at the opening of a
// period and the counters of a new period.
#include "data/kinds.h"

#include "catalogue_fixture.h"
#include "data/kinds_table.h"
#include "golden.h"
#include "session/settings.h"

using namespace sklad;
using namespace sklad::catalogue_fixture;

namespace {

using Row = std::vector<std::pair<std::string, Value>>;

// Wraps a string as a character Value for the row literals.
Value t(std::string s) { return Value(std::move(s)); }

// Only the code, description, class letters and cuv are set; every other field keeps its default.
Kind kind(std::string rd, std::string opis, char r_p, char s_z, char cuv = 'U') {
    Kind k;
    k.rd = std::move(rd);
    k.opis = std::move(opis);
    k.r_p = r_p;
    k.s_z = s_z;
    k.cuv = cuv;
    return k;
}

TEST(KindCodes, ComparedByPrefixAndReservedPrefixesRefused) {
    struct Case {
        const char* rd;
        const char* prefix;
        bool is;
    };
    const Case cases[] = {
        {"FV ", "F", true},   {"FE ", "F", true},    {"FZ ", "F  ", true}, {"WZU", "WZ", true},
        {"WZ ", "WZ ", true}, {"W  ", "WZ", false},  {"PZ ", "F", false},  {"FV ", "", false},
        {"ZAM", "ZAM", true}, {"ZA ", "ZAM", false},
    };
    // The prefix is compared without its trailing blanks, so "F  " matches "FZ ". An empty prefix
    // matches nothing, and a prefix longer than the code's filled part, as "WZ" against "W  ",
    // fails.
    for (const Case& c : cases) EXPECT_EQ(code_is(c.rd, c.prefix), c.is) << c.rd << " / " << c.prefix;

    // is_receipt_kind matches against the J_SD setting as a prefix.
    J_SD = "SD ";
    EXPECT_TRUE(is_receipt_kind("SD "));
    EXPECT_TRUE(is_receipt_kind("SDX")) << "the receipt kind is a prefix too";
    EXPECT_FALSE(is_receipt_kind("S  "));

    const std::pair<const char*, const char*> reserved[] = {
        {"KPX", "KP"}, {"KW ", "KW"}, {"PPT", "PP"}, {"NOU", "NO"}, {"BDW", "BDW"},
        {"BD ", ""},   {"K  ", ""},   {"PZ ", ""},   {"N  ", ""},   {"FV ", ""},
    };
    // Codes starting KP, KW, PP, NO or BDW are reserved and reserved_prefix names the one hit. "BD
    // " is free because only BDW is reserved.
    for (const auto& [rd, prefix] : reserved) EXPECT_EQ(reserved_prefix(rd), prefix) << rd;
    EXPECT_EQ(reserved_message("KPX"), "KPX zarezerwowane dla innych celow");

    // Codes are uppercased, left-trimmed and cut or padded to three characters.
    EXPECT_EQ(kind_code("fv"), "FV ");
    EXPECT_EQ(kind_code(" pz"), "PZ ");
    EXPECT_EQ(kind_code("WZUX"), "WZU");

    // The list holds whole codes between commas, so "FZ " is skipped but "F  " is not, and a blank
    // code never is.
    M_RD_POMIN = ",FZ,PA,";
    EXPECT_TRUE(is_skipped_kind("FZ "));
    EXPECT_FALSE(is_skipped_kind("F  ")) << "whole codes between commas";
    EXPECT_FALSE(is_skipped_kind("   "));
}

TEST(KindKeywords, TheTableAnswersWithTheClassEachSwitchIsBoundTo) {
    struct Case {
        Kind k;
        Keyword w;
        bool has;
    };
    // Keywords are read from the description with case kept. Some count only in a class:
    // consignment for sale kinds, receipt for moves, the euro mark for R/S. EXPORT means currency
    // on a sale but import on a purchase. The advance invoice needs the trailing blank.
    const Case cases[] = {
        {kind("FV ", "FAKTURA [ZW]", 'R', 'S'), Keyword::Exempt, true},
        {kind("FV ", "FAKTURA DYSK", 'R', 'S'), Keyword::Disk, true},
        {kind("FV ", "FAKTURA DISK", 'R', 'S'), Keyword::Disk, true},
        {kind("FV ", "FAKTURA disk", 'R', 'S'), Keyword::Disk, false},  // case matters
        {kind("FV ", "FAKTURA KOMIS", 'R', 'S'), Keyword::Consignment, true},
        {kind("FV ", "VAT MARZA", 'R', 'S'), Keyword::Consignment, true},
        {kind("PZ ", "ZAKUP KOMIS", 'P', 'Z'), Keyword::Consignment, false},  // sale kinds only
        {kind("MM ", "PARAGON", 'M', 'D'), Keyword::Receipt, true},
        {kind("SD ", "PARAGON", 'R', 'S'), Keyword::Receipt, false},  // moves only
        {kind("FE ", "[EUR]", 'R', 'S'), Keyword::Euro, true},
        {kind("FK ", "[EUR]", 'K', 'S'), Keyword::Euro, false},  // RS only
        {kind("FE ", "EXPORT", 'R', 'S'), Keyword::Currency, true},
        {kind("PZ ", "EXPORT", 'P', 'Z'), Keyword::Currency, false},
        {kind("PZ ", "EXPORT", 'P', 'Z'), Keyword::Import, true},  // EXPORT on a purchase records the total
        {kind("FE ", "EXPORT", 'R', 'S'), Keyword::Import, false},
        {kind("PZ ", "ROLNIK", 'P', 'Z'), Keyword::Farmer, true},
        {kind("FV ", "ROLNIK", 'R', 'S'), Keyword::Farmer, false},
        {kind("FV ", "ZERUJ1.NRD", 'R', 'S'), Keyword::ResetEachPeriod, true},
        {kind("FZ ", "FAKTURA ZALICZKOWA ", 'R', 'S'), Keyword::AdvanceInvoice, true},
        {kind("FZ ", "FAKTURA ZALICZKOWA", 'R', 'S'), Keyword::Advance, false},  // the blank belongs to it
        {kind("FV ", "FV \xA3", 'R', 'S'), Keyword::RightOne, true},
    };
    for (const Case& c : cases) EXPECT_EQ(has(c.k, c.w), c.has) << c.k.rd << " " << c.k.opis;

    // own_symbol takes the text after the \xF1 byte up to a blank, at most 10 characters. The
    // reason follows '#'. SPZ= accepts P but not X, and TEZ= needs a number.
    EXPECT_EQ(own_symbol("FAKTURA \xF1" "ABC DEF"), "ABC");
    EXPECT_EQ(own_symbol("\xF1" "0123456789XYZ"), "0123456789") << "at most 10";
    EXPECT_EQ(own_symbol("FAKTURA"), "");
    EXPECT_EQ(correction_reason("KOREKTA #ZWROT TOWARU"), "ZWROT TOWARU");
    EXPECT_FALSE(correction_reason("KOREKTA").has_value());
    EXPECT_EQ(forced_payment("SPZ=P"), 'P');
    EXPECT_FALSE(forced_payment("SPZ=X").has_value());
    EXPECT_EQ(forced_term("TEZ=45 DNI"), 45);
    EXPECT_FALSE(forced_term("TEZ=").has_value());
}

TEST(KindClass, LettersAndPriceMode) {
    Kind k = kind("FV ", "", 'R', 'S', 'U');
    // is_class compares the given letters with r_p, s_z and cuv in turn, so "RS" and "RSU" both
    // fit.
    EXPECT_TRUE(k.is_class("RS"));
    EXPECT_TRUE(k.is_class("RSU"));
    EXPECT_FALSE(k.is_class("KS"));
    EXPECT_FALSE(k.gross()) << "a sale kind with NB blank is net";
    k.nb = 'B';
    EXPECT_TRUE(k.gross());
    Kind pz = kind("PZ ", "", 'P', 'Z', 'C');
    pz.nb = 'B';
    // NB 'B' gives gross prices only on sale kinds, so the purchase stays net.
    EXPECT_FALSE(pz.gross()) << "only sale kinds price gross";
    pz.kto = 'D';
    // KTO 'D' picks alias zd and any other letter tried gives zo. Warehouse '0' proposes none.
    EXPECT_EQ(pz.contractor_alias(), "zd");
    pz.kto = 'X';
    EXPECT_EQ(pz.contractor_alias(), "zo");
    pz.mag = '0';
    EXPECT_EQ(pz.proposed_warehouse(), "");
    pz.mag = '2';
    EXPECT_EQ(pz.proposed_warehouse(), "2");
}

// Reads RD of every live record straight through the table class in record order, without work
// areas or index, so the order checked is the physical one.
std::vector<std::string> codes_of(const std::string& path) {
    std::vector<std::string> codes;
    table::Table slow(table_file(path));
    for (uint32_t r = 1; r <= slow.dbf().count(); ++r) {
        slow.go_to(r);
        if (!slow.deleted()) codes.push_back(std::get<std::string>(slow.get("RD")));
    }
    return codes;
}

// On a fresh folder INIT_NTX writes the working set in its own order, and no working-set code is
// reserved.
TEST_F(CatalogueTest, ANewDataFolderGetsTheWorkingSetOfKinds) {
    ASSERT_TRUE(INIT_NTX());
    std::vector<std::string> expected;
    for (const NewKind& k : working_set()) expected.emplace_back(k.rd);
    EXPECT_EQ(codes_of("24\\01\\slow"), expected);
    const std::optional<Kind> fv = find_kind("FV");
    ASSERT_TRUE(fv);
    EXPECT_TRUE(fv->is_class("RSU"));
    EXPECT_EQ(fv->kto, 'O');
    EXPECT_EQ(fv->proposed_warehouse(), "1");
    EXPECT_TRUE(find_kind("SD")->gross());
    for (const NewKind& k : working_set()) EXPECT_EQ(reserved_prefix(k.rd), "") << k.rd;
}

TEST_F(CatalogueTest, TheOpeningTidiesTheKindsAndAddsTheAdvanceKinds) {
    ASSERT_TRUE(INIT_NTX());
    restart();
    DBSELECTAREA(9);
    ASSERT_TRUE(NET_USE("24\\01\\slow", "slow", true, 1));
    // Only FV is kept. The rest of the working set is deleted before the odd codes " PX" and blank
    // are added.
    for (DBGOTOP(); !EOF(); DBSKIP())
        if (field_text("RD") != "FV ") DBDELETE();  // the firm keeps only FV
    DBCLOSEAREA();
    add_records("24\\01\\slow", {Row{{"RD", t(" PX")}, {"OPIS", t("PRZYJECIE X")}},
                                 Row{{"RD", t("   ")}, {"OPIS", t("BEZ KODU")}}});
    // With FV_ZAL.TXT present, the opening is expected to append the advance kinds FZ and ZAM
    // after the existing codes.
    touch("FV_ZAL.TXT");
    restart();
    ASSERT_TRUE(INIT_NTX());
    EXPECT_EQ(codes_of("24\\01\\slow"), (std::vector<std::string>{"FV ", "PX ", "FZ ", "ZAM"}))
        << "left-trimmed, the empty code gone, the working set not brought back";
    const std::optional<Kind> fz = find_kind("FZ");
    ASSERT_TRUE(fz);
    EXPECT_TRUE(fz->is_class("RSU"));
    EXPECT_EQ(fz->nb, 'B');
    EXPECT_EQ(fz->opis.substr(0, 18), "FAKTURA ZALICZKOWA");
    EXPECT_TRUE(find_kind("ZAM")) << "found through the rebuilt index";
}

TEST_F(CatalogueTest, CountersComeBackFromTheOldKindsTableOfARepeatedClose) {
    ASSERT_TRUE(INIT_NTX());
    // A kind marked ZERUJ1.NRD is numbered per period and starts here at 3.
    add_records("24\\01\\slow", {Row{{"RD", t("ZR ")}, {"OPIS", t("ZERUJ1.NRD")}, {"NRD", Value(Decimal(3))}}});
    // The month close left the period's kinds as they were before it copied them over.
    restart();
    // The copy stands for the kinds table as it was before a repeated month close. FV is raised to
    // 57 and PZ lowered to 0 in it, while the live PZ is set to 12.
    fs::copy_file(table_file("24\\01\\slow"), table_file("24\\01\\slow_old"));
    DBSELECTAREA(9);
    ASSERT_TRUE(NET_USE("24\\01\\slow_old", "slow_old", true, 1));
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        if (field_text("RD") == "FV ") FIELDPUT("NRD", Decimal(57));
        if (field_text("RD") == "PZ ") FIELDPUT("NRD", Decimal(0));
        if (field_text("RD") == "ZR ") FIELDPUT("NRD", Decimal(40));
    }
    DBCLOSEAREA();
    DBSELECTAREA(9);
    ASSERT_TRUE(NET_USE("24\\01\\slow", "slow", true, 1));
    for (DBGOTOP(); !EOF(); DBSKIP())
        if (field_text("RD") == "PZ ") FIELDPUT("NRD", Decimal(12));
    DBCLOSEAREA();
    ASSERT_TRUE(INIT_NTX());
    bool told = false;
    // Scans every screen captured during waits for the checking message.
    for (const auto& screen : hc.backend().waits())
        told = told || sklad::testing::screen_text(screen).find("Sprawdzam nrd w slow") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_EQ(find_kind("FV")->nrd, 57) << "raised to the old counter";
    EXPECT_EQ(find_kind("PZ")->nrd, 12) << "never lowered";
    // ZR keeps 3 despite 40 in the old copy.
    EXPECT_EQ(find_kind("ZR")->nrd, 3) << "a kind numbered per period keeps its own";
    EXPECT_FALSE(table_exists("24\\01\\slow_old")) << "the copy is erased";
}

TEST(KindCounters, WhatANewPeriodRestarts) {
    table_fixture::ScratchFolder dir(true);
    struct Case {
        const char* rd;
        const char* opis;
        const char* month;
        const char* monthly;
        const char* carried;
        bool marker;
        bool restarts;
    };
    // January restarts every kind. Later months restart only with J_ZER_NRD "T", and never orders
    // or advance invoices. With J_WZ_PRZEN "T", WZU and WR keep counting while WZ restarts. A
    // ZERUJ1.NRD kind restarts only while that file exists.
    const Case cases[] = {
        {"FV ", "FAKTURA", "01", "N", "N", false, true},  // January: every kind
        {"ZAM", "ZAMOWIENIE", "01", "T", "T", false, true},
        {"FV ", "FAKTURA", "03", "N", "N", false, false},
        {"FV ", "FAKTURA", "03", "T", "N", false, true},  // monthly numbering
        {"ZAM", "ZAMOWIENIE", "03", "T", "N", false, false},
        {"FZ ", "FAKTURA ZALICZKOWA ", "03", "T", "N", false, false},
        {"WZ ", "WYDANIE", "03", "T", "N", false, true},
        {"WZU", "WYDANIE", "03", "T", "T", false, false},  // notes carried into the new month
        {"WR ", "WYDANIE", "03", "T", "T", false, false},
        {"ZR ", "ZERUJ1.NRD", "03", "N", "N", true, true},
        {"ZR ", "ZERUJ1.NRD", "03", "N", "N", false, false},  // without the marker file
    };
    for (const Case& c : cases) {
        J_ZER_NRD = c.monthly;
        J_WZ_PRZEN = c.carried;
        // The marker file in the working folder is created or removed for each case.
        if (c.marker) touch("ZERUJ1.NRD");
        else fs::remove("ZERUJ1.NRD");
        EXPECT_EQ(counter_restarts(kind(c.rd, c.opis, 'R', 'S'), c.month), c.restarts)
            << c.rd << " " << c.month << " J_ZER_NRD=" << c.monthly << " J_WZ_PRZEN=" << c.carried;
    }
    // Puts the session settings changed above back before the next test.
    RESET_SESSION();
}

TEST_F(CatalogueTest, TheMonthCloseResetsTheCountersOfTheNewPeriodsCopy) {
    ASSERT_TRUE(INIT_NTX());
    add_records("24\\01\\slow", {Row{{"RD", t("ZAM")}, {"OPIS", t("ZAMOWIENIE")}, {"NRD", Value(Decimal(9))}}});
    DBSELECTAREA(9);
    ASSERT_TRUE(DBSEEK(Value(std::string("FV "))));
    ASSERT_TRUE(REC_LOCK(1));
    FIELDPUT("NRD", Decimal(41));
    DBUNLOCK();
    fs::create_directories("24/02");
    fs::copy_file(table_file("24\\01\\slow"), table_file("24\\02\\slow"));
    J_ZER_NRD = "T";
    // With J_ZER_NRD "T", February's copy restarts FV from 41 to 0 but leaves ZAM at 9. January's
    // table, read by find_kind, still holds 41.
    ASSERT_TRUE(reset_kind_counters("24\\02\\slow", "02"));
    table::Table copy(table_file("24\\02\\slow"));
    std::map<std::string, Decimal> counters;
    for (uint32_t r = 1; r <= copy.dbf().count(); ++r) {
        copy.go_to(r);
        counters[std::get<std::string>(copy.get("RD"))] = std::get<Decimal>(copy.get("NRD"));
    }
    EXPECT_EQ(counters["FV "], Decimal(0));
    EXPECT_EQ(counters["ZAM"], Decimal(9)) << "orders keep their numbering";
    EXPECT_EQ(find_kind("FV")->nrd, 41) << "the closing period keeps its own";
}

}  // namespace
