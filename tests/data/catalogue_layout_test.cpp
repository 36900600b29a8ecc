// Marker files and existing fields switch optional layout groups and the stock-card orders; an
// older layout is upgraded with every record kept.
#include "catalogue_fixture.h"
#include "session/data.h"
#include "session/memvar.h"

using namespace sklad;
using namespace sklad::catalogue_fixture;

namespace {

// Shorthand over find_field; the marker test checks a field against nullptr before it reads that
// field's width.
const FieldDef* field(const Fields& fields, std::string_view name) { return find_field(fields, name); }

// Reads orders 1, 2, 3 and so on until the first empty key, so the list is exactly as long as the
// number of orders the stock cards have. It leaves the "as" area selected.
std::vector<std::string> as_keys() {
    DBSELECTAREA("as");
    std::vector<std::string> keys;
    for (int order = 1; !INDEXKEY(order).empty(); ++order) keys.push_back(INDEXKEY(order));
    return keys;
}

}  // namespace

TEST_F(CatalogueTest, MarkerFilesSwitchTheStockCardOrders) {
    struct Case {
        std::vector<const char*> markers;
        std::vector<std::string> keys;
        // The value I_AS_GRUPA must hold afterwards. It is 0 in every case without AS_GRUPA.TXT or
        // AS_CENA.TXT. In the other cases it equals the number of orders: 3 with three keys, 5
        // with five.
        int group_order;
    } cases[] = {
        {{}, {"mag+indeks", "nazwa"}, 0},
        {{"KOD13.TXT"}, {"mag+indeks", "DESCEND(kod13)", "nazwa"}, 0},
        {{"KOD13.TXT", "BUTY.TXT"}, {"mag+indeks", "DESCEND(kod13)", "indeks+mag"}, 0},
        {{"AS_GRUPA.TXT"}, {"mag+indeks", "nazwa", "t_w_o_k+mag+indeks"}, 3},
        {{"KOD13.TXT", "AS_GRUPA.TXT", "AS_ATEST.TXT"},
         {"mag+indeks", "DESCEND(kod13)", "nazwa", "t_w_o_k+mag+indeks", "atest+mag+indeks"},
         5},
        {{"AS_CENA.TXT"}, {"mag+indeks", "nazwa", "mag+STR(cena2,7,2)"}, 3},
        {{"SUR.TXT"}, {"mag+indeks", "nazwa", "mag+sur+DTOS(data_pz)+STR(RECNO(),6)"}, 0},
        {{"SUR.TXT", "SUR_MAG.TXT"}, {"mag+indeks", "nazwa", "sur+mag+indeks"}, 0},
    };
    for (const Case& c : cases) {
        // The label is the last marker, so a failing case can be named; the empty case gets its
        // own label.
        SCOPED_TRACE(c.markers.empty() ? "no markers" : c.markers.back());
        for (const char* m : c.markers) touch(m);
        // The restart comes before the rebuild, so the markers are present when the start reads
        // them.
        restart();
        ASSERT_TRUE(INIT_NTX());
        EXPECT_EQ(as_keys(), c.keys);
        EXPECT_EQ(I_AS_GRUPA, c.group_order);
        // Each case removes its markers so they do not carry into the next case.
        for (const char* m : c.markers) fs::remove(m);
        // a field the cards have keeps its group when the marker goes; start each case afresh
        reset_workareas();
        // The whole 24 folder is deleted, so no field added by the previous case survives. The
        // areas are reset first, and take_firm is called again before the next case's restart.
        fs::remove_all("24");
        take_firm();
    }
}

// One card is written before bar codes are switched on; the rebuild that adds the field must carry
// that card over.
TEST_F(CatalogueTest, BarCodesAddedToAnInstallationKeepTheCardsAndMoveTheNameOrder) {
    ASSERT_TRUE(INIT_NTX());
    add_records("24\\01\\as", {{{"MAG", Value(std::string("1"))}, {"INDEKS", Value(std::string("MAKA"))},
                                {"NAZWA", Value(std::string("Maka pszenna"))}, {"ILOSC", Value(num("12.5"))}}});
    touch("KOD13.TXT");
    touch("KOD16.TXT");
    restart();
    ASSERT_TRUE(INIT_NTX());
    // With KOD13.TXT and KOD16.TXT both present, bar codes are on and their width is 16.
    EXPECT_TRUE(JEST_KOD13);
    EXPECT_EQ(LEN_KOD13, 16);
    // The bar-code order takes second place, and the name order moves from second to third.
    EXPECT_EQ(as_keys()[1], "DESCEND(kod13)");
    EXPECT_EQ(as_keys()[2], "nazwa");
    DBSELECTAREA("as");
    // One card in, one card out: the upgrade neither drops nor doubles it.
    ASSERT_EQ(LASTREC(), 1);
    DBGOTO(1);
    EXPECT_EQ(trimmed(field_text("NAZWA")), "Maka pszenna");
    EXPECT_EQ(field_number("ILOSC"), num("12.5"));
    // the document lines follow the cards with their own bar-code field
    DBSELECTAREA("dow");
    // FIELDPOS counts from 1 while DBSTRUCT is indexed from 0, hence the minus one. The dow field
    // follows the card width of 16.
    EXPECT_EQ(DBSTRUCT()[static_cast<std::size_t>(FIELDPOS("KOD13") - 1)].width, 16);

    // The marker gone, the cards keep their bar codes at the next rebuild.
    fs::remove("KOD13.TXT");
    // Only KOD16.TXT remains. JEST_KOD13 stays true because the cards already have the field.
    restart();
    ASSERT_TRUE(INIT_NTX());
    EXPECT_TRUE(JEST_KOD13);

    // Twenty-digit codes: the next start of a lone copy widens them before opening.
    touch("KOD20.TXT");
    restart();
    // INIT_DBF is used rather than INIT_NTX: the widening happens on the plain opening of a lone
    // copy.
    ASSERT_TRUE(INIT_DBF());
    // KOD20.TXT wins over KOD16.TXT, which is still present.
    EXPECT_EQ(LEN_KOD13, 20);
    DBSELECTAREA("as");
    DBGOTO(1);
    EXPECT_EQ(trimmed(field_text("NAZWA")), "Maka pszenna");
}

// WWW set to "3" acts as the repair argument. The rebuild must take the records of slow_2 into
// slow and then set the file aside.
TEST_F(CatalogueTest, TheRepairArgumentRebuildsEveryTableAndTakesInItsSecondPart) {
    ASSERT_TRUE(INIT_NTX());
    DBSELECTAREA("slow");
    const long kinds = LASTREC();  // the working set of a new folder
    add_records("24\\01\\slow", {{{"RD", Value(std::string("FX "))}}}, false, 9);
    DBCREATE("24\\01\\slow_2", {{"RD", FieldType::Character, 3, 0}, {"OPIS", FieldType::Character, 20, 0}});
    add_records("24\\01\\slow_2", {{{"RD", Value(std::string("PA "))}, {"OPIS", Value(std::string("Paragon"))}}});
    // The variable is set before the restart so that the start sees it.
    memvar_new("WWW", Value(std::string("3")));
    restart();
    // The result is kept and WWW is cleared before the assertion. A failing ASSERT returns at once
    // and would otherwise leave the argument set.
    const bool rebuilt = INIT_NTX();
    memvar_new("WWW", Value(std::string()));
    ASSERT_TRUE(rebuilt);
    DBSELECTAREA("slow");
    // Two more than the starting set: the FX record added directly, plus PA taken in from slow_2.
    EXPECT_EQ(LASTREC(), kinds + 2);
    // Found through slow's rd order, so the taken-in record is indexed as well as copied.
    EXPECT_TRUE(DBSEEK(Value(std::string("PA "))));
    EXPECT_EQ(trimmed(field_text("OPIS")), "Paragon");
    // The second part stays on disk, renamed to the .db_ extension.
    EXPECT_FALSE(fs::exists("24/01/slow_2.dbf"));
    EXPECT_TRUE(fs::exists("24/01/slow_2.db_"));
}

// Without a marker the ST field is 30 wide; ST99.TXT and ST2.TXT set 99 and 2. An argument to
// TWORZ_FIRMA sets the width directly.
TEST_F(CatalogueTest, TheFirmTableHasAsManyWorkstationSlotsAsItsMarkerSays) {
    struct Case {
        const char* marker;
        int slots;
    } cases[] = {{nullptr, 30}, {"ST99.TXT", 99}, {"ST2.TXT", 2}};
    reset_workareas();
    for (const Case& c : cases) {
        if (c.marker) touch(c.marker);
        TWORZ_FIRMA();
        EXPECT_EQ(find_field(fields_on_disk("firma"), "ST")->width, c.slots);
        // Only one marker is present at a time, so each width comes from its own case.
        if (c.marker) fs::remove(c.marker);
    }
    // No marker is present here; the width of 5 comes from the argument alone.
    TWORZ_FIRMA(5);
    EXPECT_EQ(find_field(fields_on_disk("firma"), "ST")->width, 5);
}

// Seven markers are read by one start, so their effects must combine without cancelling each
// other.
TEST_F(CatalogueTest, MarkerFilesSwitchOptionalGroupsAndWidths) {
    for (const char* m : {"PARTIA.TXT", "PARTIA10.TXT", "VAT_13_5.TXT", "NODB2.TXT", "UODB35.TXT", "DD_CENA.TXT", "KOD_QR.TXT"})
        touch(m);
    ASSERT_TRUE(INIT_NTX());
    const Fields as = fields_on_disk("24\\01\\as");
    // PARTIA.TXT adds the batch group. PARTIA10.TXT sets the PARTIA field to 10 wide.
    ASSERT_NE(field(as, "PARTIA4"), nullptr);
    EXPECT_EQ(field(as, "PARTIA")->width, 10);
    EXPECT_EQ(field(as, "PODATEK0")->width, 4);
    EXPECT_NE(field(as, "PARTIA_SL"), nullptr);
    DBSELECTAREA("zo");
    // UODB35.TXT widens UODB to 35 in zo only. zd keeps 25, as the check below shows.
    EXPECT_EQ(DBSTRUCT()[static_cast<std::size_t>(FIELDPOS("UODB") - 1)].width, 35);
    // NODB2.TXT adds a second name line placed after the first.
    EXPECT_GT(FIELDPOS("NODB2"), FIELDPOS("NODB1"));
    EXPECT_GT(FIELDPOS("KOD_POD"), 0);
    DBSELECTAREA("zd");
    EXPECT_EQ(DBSTRUCT()[static_cast<std::size_t>(FIELDPOS("UODB") - 1)].width, 25);
    // Area 4 holds the entry table. With DD_CENA.TXT its key gains the price as STR(cena,10,2).
    DBSELECTAREA(4);
    EXPECT_EQ(INDEXKEY(1), "mag+indeks+STR(cena,10,2)+lp");
    // The batch width of 10 reaches the entry table too.
    EXPECT_EQ(DBSTRUCT()[static_cast<std::size_t>(FIELDPOS("PARTIA") - 1)].width, 10);
    EXPECT_EQ(ALIAS(14), "DD_QR");
    // KOD_QR.TXT brings two QR areas, in areas 14 and 15.
    EXPECT_EQ(ALIAS(15), "DOW_QR");  // the marker makes the QR table, which is then opened
    DBSELECTAREA(15);
    // The key ends in STR(RECNO(),6), so lines with the same rd+nrd+mag+indeks stay apart.
    EXPECT_EQ(INDEXKEY(1), "rd+nrd+mag+indeks+STR(RECNO(),6)");
}

// Tables are built in an older layout before the first start. The rebuild must widen them and add
// fields without losing data.
TEST_F(CatalogueTest, AnOlderLayoutIsUpgradedWithEveryRecordKept) {
    fs::create_directories("24/01");
    // Lines of an older program: no CENA_B, a narrow name, one deleted line.
    DBCREATE("24\\01\\dow", {{"RD", FieldType::Character, 3, 0},
                             {"NRD", FieldType::Character, 8, 0},
                             {"LP", FieldType::Character, 3, 0},
                             {"NAZWA", FieldType::Character, 20, 0},
                             {"ILOSC", FieldType::Numeric, 12, 3},
                             {"DATA", FieldType::Date, 8, 0}});
    std::vector<std::vector<std::pair<std::string, Value>>> lines;
    for (int i = 1; i <= 5; ++i)
        lines.push_back({{"RD", Value(std::string("FV "))},
                         {"NRD", Value(std::string("       ") + std::to_string(i))},
                         {"LP", Value(std::string("  1"))},
                         {"NAZWA", Value(std::string("Towar ") + std::to_string(i))},
                         {"ILOSC", Value(Decimal(i * 1000))},
                         {"DATA", Value(Date::from_ymd(2024, 1, i))}});
    add_records("24\\01\\dow", lines, true);
    // Customers whose town is wider than today's layout, without E_MAIL; a deleted one stays.
    DBCREATE("24\\01\\zo", {{"ODB", FieldType::Character, 8, 0},
                            {"MODB", FieldType::Character, 30, 0},
                            {"OBWN", FieldType::Numeric, 12, 2}});
    add_records("24\\01\\zo", {{{"ODB", Value(std::string("K1"))},
                                {"MODB", Value(std::string("Konstantynow Lodzki - Zachod"))},
                                {"OBWN", Value(num("1234567.89"))}},
                               {{"ODB", Value(std::string("K2"))}}},
                true);

    ASSERT_TRUE(INIT_NTX());
    DBSELECTAREA("dow");
    // dow leaves the deleted line behind, while zo keeps its deleted customer. The two tables are
    // upgraded differently.
    EXPECT_EQ(LASTREC(), 4);  // the deleted line is left out
    EXPECT_GT(FIELDPOS("CENA_B"), 0);
    // NAZWA is widened from 20 to 30, and every name still reads back whole.
    EXPECT_EQ(DBSTRUCT()[static_cast<std::size_t>(FIELDPOS("NAZWA") - 1)].width, 30);
    for (int i = 1; i <= 4; ++i) {
        DBGOTO(i);
        EXPECT_EQ(trimmed(field_text("NAZWA")), "Towar " + std::to_string(i));
        EXPECT_EQ(field_number("ILOSC"), Decimal(i * 1000));
        EXPECT_EQ(FD("DATA"), Date::from_ymd(2024, 1, i));
    }
    DBSELECTAREA("zo");
    EXPECT_GT(FIELDPOS("E_MAIL"), 0);
    EXPECT_EQ(DBSTRUCT()[static_cast<std::size_t>(FIELDPOS("MODB") - 1)].width, 30);  // never narrowed
    EXPECT_EQ(LASTREC(), 2);                                                          // the deleted one kept
    DBGOTO(1);
    EXPECT_EQ(trimmed(field_text("MODB")), "Konstantynow Lodzki - Zachod");
    // The amount survives the copy to the cent.
    EXPECT_EQ(field_number("OBWN"), num("1234567.89"));
    DBGOTO(2);
    EXPECT_TRUE(DELETED());
    // No staging file is left beside the upgraded table.
    EXPECT_FALSE(fs::exists("24/01/dow.new"));
}
