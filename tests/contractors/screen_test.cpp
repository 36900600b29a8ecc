// The contractor screen DBU_ZO of each class, its add, edit and delete, and the picker ZO_HELP.
#include <fstream>
#include <iterator>

#include "contractors/lookup.h"
#include "contractors_fixture.h"
#include "printing/pliki.h"
#include "printing/wydruk.h"
#include "golden.h"

namespace sklad::testing {
namespace {

// Contractor fixture used by the screen tests, with a helper that fills all three contractor
// tables.
class ScreenTest : public ContractorTest {
  protected:
    static void fill_classes();
};

// Fills customers ALFA and BETA in zo, supplier HURTOWNI in zd and person KOWALSKI in zp. ALFA
// carries most of the form's fields, so the golden screens and the picker see them filled.
void ScreenTest::fill_classes() {
    ContractorTest::customer("ALFA", "ALFA HURT SP. Z O.O.",
                             {{"NODB1", std::string("ODDZIAL POLNOC")}, {"KODB", std::string("00-950")},
                              {"MODB", std::string("WARSZAWA")}, {"UODB", std::string("DLUGA 5")},
                              {"NIP_KRAJ", std::string("PL")}, {"REGON", std::string("123-456-32-18")},
                              {"TRASA", std::string("POLNOC")}, {"SPZ", std::string("P")}, {"TEZ", Decimal(14)},
                              {"KREDYT", Decimal(5000)}, {"RABAT", table_fixture::num("2.5")},
                              {"MIEJSCE", std::string("MAGAZYN PRZY DWORCU")}, {"MIEJSCE2", std::string("RAMPA 3")},
                              {"BOWN", table_fixture::num("1200")}, {"OBMA", table_fixture::num("200")}});
    // BETA has only a period balance, and its name contains no "HURT", so the search and filter
    // tests can tell it apart from ALFA and GAMMA.
    ContractorTest::customer("BETA", "BETA DETAL", {{"BOMA", table_fixture::num("350.5")}});
    ContractorTest::add("zd", {{"ODB", std::string("HURTOWNI")}, {"NODB", std::string("HURTOWNIA ZBOZ")},
                               {"MODB", std::string("KALISZ")}, {"OBMA", table_fixture::num("99.99")}});
    ContractorTest::add("zp", {{"ODB", std::string("KOWALSKI")}, {"NODB", std::string("KOWALSKI JAN")},
                               {"TEL", std::string("601 202 303")}, {"E_MAIL", std::string("jan@example.com")}});
}

// For classes 1 to 3, the first screen at which DBU_ZO waits for a key is compared with that
// class's golden file.
TEST_F(ScreenTest, EachClassHasItsScreen) {
    fill_classes();
    struct Case {
        int klass;
        const char* golden;
    };
    for (const Case& c : {Case{1, "customers"}, Case{2, "suppliers"}, Case{3, "employees"}}) {
        SCOPED_TRACE(c.golden);
        // K_KONTRAHENCI picks which class, and so which table and layout, DBU_ZO shows.
        K_KONTRAHENCI = c.klass;
        // The waits of earlier loop passes are still in the queue, so the index taken here points
        // at this call's first wait.
        const std::size_t before = backend->queue.waits().size();
        // The queued Esc ends DBU_ZO at that first wait.
        keys("Esc");
        EXPECT_TRUE(DBU_ZO());
        ASSERT_GT(backend->queue.waits().size(), before);
        expect_golden_screen(backend->queue.waits()[before], std::string("contractors/golden/") + c.golden + ".txt");
    }
}

TEST_F(ScreenTest, CtrlTabShowsTheEmailLineAndTheDocumentKeepsItsVariables) {
    fill_classes();
    K_KONTRAHENCI = 1;
    // These variables belong to a document being entered, and the form uses the same names, so
    // DBU_ZO must put them back when it ends.
    M_ODB = "DOKUMENT";  // a document being entered shares the form's variables
    M_NODB = std::string(50, 'N');
    keys("Ctrl-Tab Esc");
    EXPECT_TRUE(DBU_ZO());
    // After Ctrl-Tab, screen row 12 starts with the e-mail label.
    EXPECT_EQ(row(12).substr(0, 7), "e_mail:");
    EXPECT_EQ(M_ODB, "DOKUMENT") << "the screen gives the document's variables back";
    EXPECT_EQ(M_NODB, std::string(50, 'N'));
}

TEST_F(ScreenTest, TheDenialTokensOfTheClasses) {
    struct Case {
        int klass;
        const char* tokens;
        bool denied;
    };
    // A token "-R" followed by a letter in M_PRAWA2 denies one class. O denies class 1 but not
    // class 2; D denies class 2; P and ? deny class 3; F and * deny class 4; * does not deny class
    // 5.
    const Case cases[] = {{1, "-RO", true}, {2, "-RO", false}, {2, "-RD", true}, {3, "-RP", true},
                          {4, "-RF", true}, {4, "-R*", true},  {3, "-R?", true}, {5, "-R*", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.klass) + c.tokens);
        K_KONTRAHENCI = c.klass;
        M_PRAWA2 = c.tokens;
        backend->messages.clear();
        // A denied call is expected to return false without waiting for a key, so Esc is queued
        // only for the allowed cases.
        if (!c.denied) keys("Esc");
        EXPECT_EQ(DBU_ZO(), !c.denied);
        EXPECT_EQ(shown("Brak praw -R"), c.denied);
    }
}

TEST_F(ScreenTest, DeleteOnlyWhatIsSettled) {
    struct Case {
        const char* name;
        FieldValues fields;
        bool deleted;
    };
    // Deletion is allowed only with no balance, no period turnover and no next-period amounts.
    // Equal debit and credit still count as settled: BOWN 10 against OBNAMA 10 is deleted.
    const Case cases[] = {
        {"settled", {}, true},
        {"a balance", {{"BOWN", table_fixture::num("10")}}, false},
        {"balance 0 but period turnover", {{"OBWN", table_fixture::num("10")}, {"BOMA", table_fixture::num("10")}}, false},
        {"amounts for the next period", {{"POMA", table_fixture::num("5")}}, false},
        {"debit and credit even", {{"BOWN", table_fixture::num("10")}, {"OBNAMA", table_fixture::num("10")}}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own code (D1 to D5); D1, the settled one, becomes record 1.
        const std::string code = "D" + std::to_string(++n);
        customer(code, "DO SKASOWANIA", c.fields);
        select_on(1, code);
        backend->messages.clear();
        keys("Enter");  // "CHCESZ  SKASOWAC  POZYCJE  ?" - yes
        delete_contractor();
        // Drops any queued key the call left unread, so it cannot reach the next case.
        backend->queue.clear_queue();
        EXPECT_EQ(count_code("zo", code), c.deleted ? 0 : 1);
        // The refusal message appears exactly when the record stays.
        EXPECT_EQ(shown("NIE MASZ PRAWA"), !c.deleted);
    }
    // The deleted record carries its stamp.
    table::Table t("zo.dbf", table::OpenMode::ReadOnly);
    // Record 1 is D1. It remains in the file marked deleted, and its NR_INI is stamped "S".
    t.go_to(1);
    EXPECT_TRUE(t.deleted());
    EXPECT_EQ(std::get<std::string>(t.get("NR_INI")), "S");
}

TEST_F(ScreenTest, AddACustomerThroughTheScreen) {
    fill_classes();
    K_KONTRAHENCI = 1;
    // F5 starts an add. The code and name are typed into the first two fields, and Ctrl-W saves
    // the new record.
    keys("F5");
    type("NOWY");
    keys("Enter");
    type("NOWA FIRMA");
    keys("Ctrl-W");
    // An existing code shows that contractor and appends nothing.
    keys("F5");
    type("ALFA");
    keys("Enter Esc");
    EXPECT_TRUE(DBU_ZO());
    // The new record is stamped "N" with the current day, and typing the existing ALFA added no
    // second ALFA.
    EXPECT_EQ(count_code("zo", "NOWY"), 1);
    EXPECT_EQ(stored_field("zo", "NOWY", "NODB"), "NOWA FIRMA");
    EXPECT_EQ(stored_field("zo", "NOWY", "NR_INI"), "N");
    EXPECT_EQ(stored_field("zo", "NOWY", "DATA_INI"), "20240115");
    EXPECT_EQ(count_code("zo", "ALFA"), 1);
}

TEST_F(ScreenTest, EditChangesTheCodeOnlyWhenAllowedAndFree) {
    fill_classes();
    // J_ZM_INDEK "T" allows the code to be edited; Ctrl-Y moves to the code field.
    J_ZM_INDEK = "T";
    select_on(1, "BETA");
    keys("Ctrl-Y");
    type("ALFA");  // taken
    keys("Enter");
    pause(2);
    keys("Ctrl-W");
    EDIT_ZO();
    // A code already taken is refused with a message, and neither record changes.
    EXPECT_TRUE(shown("MASZ JUZ TAKI KOD"));
    EXPECT_EQ(count_code("zo", "BETA"), 1);
    EXPECT_EQ(count_code("zo", "ALFA"), 1);

    select_on(1, "BETA");
    keys("Ctrl-Y");
    type("GAMMA");
    keys("Enter Ctrl-W");
    EDIT_ZO();
    // A free code renames the record: the name is kept and the record is stamped "A".
    EXPECT_EQ(stored_field("zo", "GAMMA", "NODB"), "BETA DETAL");
    EXPECT_EQ(stored_field("zo", "GAMMA", "NR_INI"), "A");

    // With settlement entries the code stays: the first field read is the name.
    add("fa_N", {{"KTO", std::string("O")}, {"ODB", std::string("GAMMA")}, {"OBWN", Decimal(1)}});
    select_on(1, "GAMMA");
    type("X");
    keys("Ctrl-W");
    EDIT_ZO();
    EXPECT_EQ(stored_field("zo", "GAMMA", "NODB"), "XBETA DETAL");
}

TEST_F(ScreenTest, ADuplicateTaxNumberIsRefusedWhenBlocked) {
    customer("ALFA", "ALFA", {{"REGON", std::string("123-456-32-18")}});
    // With J_BLOKUJ_N "T", appending a tax number another contractor already has returns NipTaken
    // and adds nothing; with "N" the same append succeeds.
    J_BLOKUJ_N = "T";
    select_on(1, "ALFA");
    ZO_ZER();
    // Codes are passed padded to 8 characters, as they are stored.
    memvar_put("M_ODB", std::string("DRUGA   "));
    memvar_put("M_NODB", std::string("DRUGA ALFA"));
    memvar_put("M_REGON", std::string("123-456-32-18"));
    EXPECT_EQ(append_contractor("DRUGA   ", "123-456-32-18"), AppendResult::NipTaken);
    EXPECT_EQ(count_code("zo", "DRUGA"), 0);
    J_BLOKUJ_N = "N";
    EXPECT_EQ(append_contractor("DRUGA   ", "123-456-32-18"), AppendResult::Added);
    EXPECT_EQ(count_code("zo", "DRUGA"), 1);
}

TEST_F(ScreenTest, SearchAndFilterByTheFilledForm) {
    fill_classes();
    customer("GAMMA", "GAMMA HURT", {{"MODB", std::string("KRAKOW")}});
    select_on(1, "GAMMA");
    // The form is filled with an empty code and "HURT" as the name. SZUKAJ_ZO starts from the top,
    // so it finds ALFA even though GAMMA is current.
    keys("Enter");  // no code
    type("HURT");   // a name that contains it
    keys("Ctrl-W");
    SZUKAJ_ZO();
    EXPECT_EQ(field_text("ODB"), "ALFA    ") << "the first match from the top";

    select_on(1, "GAMMA");
    // With nothing typed, no search runs and the record stays GAMMA.
    keys("Enter Ctrl-W");  // nothing typed: no search
    SZUKAJ_ZO();
    EXPECT_EQ(field_text("ODB"), "GAMMA   ");

    keys("Enter");
    type("NIE MA TAKIEJ");
    keys("Ctrl-W");
    SZUKAJ_ZO();
    // After a failed search the record pointer stays where it was, on ALFA.
    EXPECT_TRUE(shown("NIE ZNALAZŁEM"));
    EXPECT_EQ(field_text("ODB"), "ALFA    ");

    // The filter prints the matching contractors and is removed afterwards.
    select_on(1, "BETA");
    keys("Enter");
    type("HURT");
    keys("Ctrl-W Esc");  // the preview is left
    // FILTR_ZO prints only the contractors matching the form to the spool file. The file is read
    // as raw bytes and searched for names. Afterwards the filter is cleared and the pointer is
    // back on BETA.
    FILTR_ZO();
    std::ifstream in(program_path_on_host(spool_file()), std::ios::binary);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(printed.find("ALFA HURT"), std::string::npos);
    EXPECT_NE(printed.find("GAMMA HURT"), std::string::npos);
    EXPECT_EQ(printed.find("BETA DETAL"), std::string::npos);
    EXPECT_EQ(DBFILTER(), "");
    EXPECT_EQ(field_text("ODB"), "BETA    ");
}

TEST_F(ScreenTest, ThePickerFillsTheHeaderVariables) {
    fill_classes();
    // The picker lists from the top, so Down selects the second row, BETA.
    keys("Down Enter");  // the list starts at the top: ALFA, BETA
    ASSERT_TRUE(ZO_HELP('O'));
    // A pick returns true and queues Enter, so the document's code field is accepted.
    EXPECT_EQ(INKEY(0), K_ENTER) << "the code field is accepted";
    EXPECT_EQ(M_ODB, "BETA    ");
    keys("Up Enter");
    ASSERT_TRUE(ZO_HELP('O'));
    EXPECT_EQ(INKEY(0), K_ENTER) << "the code field is accepted";
    EXPECT_EQ(M_ODB, "ALFA    ");
    EXPECT_EQ(table_fixture::text(M_NODB), "ALFA HURT SP. Z O.O.");
    EXPECT_EQ(table_fixture::text(M_NODB1), "ODDZIAL POLNOC");
    // The picker copies the record's fields into the header variables. A field the table lacks is
    // left blank, as NODB2 is here.
    EXPECT_EQ(M_NODB2, std::string(50, ' ')) << "zo has no third line without NODB2.TXT";
    EXPECT_EQ(M_KODB, "00-950");
    EXPECT_EQ(table_fixture::text(M_MODB), "WARSZAWA");
    EXPECT_EQ(table_fixture::text(M_UODB), "DLUGA 5");
    EXPECT_EQ(M_NIP_KRAJ, "PL");
    EXPECT_EQ(table_fixture::text(M_REGON), "123-456-32-18");
    EXPECT_EQ(M_RABAT, table_fixture::num("2.5"));

    // A supplier: no third name line, no discount in its table.
    keys("Enter");
    // Enter picks HURTOWNI, the only supplier. The supplier table has no discount, so M_RABAT
    // becomes 0.
    ASSERT_TRUE(ZO_HELP('D'));
    EXPECT_EQ(INKEY(0), K_ENTER);
    EXPECT_EQ(M_ODB, "HURTOWNI");
    EXPECT_EQ(M_NODB2, std::string(50, ' '));
    EXPECT_EQ(M_RABAT, Decimal(0));

    // F3 shows the whole form and leaves the document's variables; Esc picks nothing.
    keys("F3 Space Esc");
    // Leaving the picker with Esc returns false and keeps the variables of the last pick.
    EXPECT_FALSE(ZO_HELP('O'));
    EXPECT_EQ(M_ODB, "HURTOWNI");
    EXPECT_EQ(table_fixture::text(M_MODB), "KALISZ");

    // No right 8, no supplier picker.
    M_PRAWA = rights_without({8});
    // Without right 8 the supplier picker returns false at once.
    EXPECT_FALSE(ZO_HELP('D'));
}

}  // namespace
}  // namespace sklad::testing
