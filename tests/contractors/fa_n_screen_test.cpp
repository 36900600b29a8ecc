// The settlement list on the headless console: marking and its counters, pairing, compensation
// and its undo, deleting an entry; the ledger's invariant checked after every operation.
#include <filesystem>
#include <fstream>

#include "contractors/fa_n_list.h"
#include "contractors/pending.h"
#include "contractors_fixture.h"
#include "data/operator_log.h"
#include "session/program.h"
#include "golden.h"

namespace sklad::testing {
namespace {

// Dereferences the parse result without checking it, so every literal passed in must parse; the
// tests pass only fixed amounts such as "100.00".
Decimal num(const char* s) {
    return *Decimal::parse(s);
}

// Each test queues keys and typed text first, then run_list opens the list on ALFA and consumes
// them; the assertions read the tables and the recorded screens afterwards.
class SettlementListTest : public ContractorTest {
  protected:
    void SetUp() override {
        ContractorTest::SetUp();
        // fa_nx is opened here in addition to what ContractorTest opens, and HH names the period
        // "24\01" that period_header mirrors as the folder 24/01.
        open("fa_nx");
        HH = "24\\01";
        customer("ALFA", "ALFA HURT");
    }
    // An open entry of ALFA as a posting leaves it, the totals raised to match.
    void entry(const char* rd, const char* nrd, const char* wn, const char* ma, int day = 10, const char* kurs = "0") {
        Entry e;
        e.R_P = "F";
        e.RD = rd;
        // NRD is right-aligned in eight characters: "12" becomes six spaces then "12", which is
        // how the search and receipt expectations show numbers; a number longer than eight
        // characters cannot be built this way.
        e.NRD = std::string(8 - std::string(nrd).size(), ' ') + nrd;
        e.DATA = Date::from_ymd(2024, 1, day);
        e.TERMIN = e.DATA + 14;
        e.MAG = "1";
        e.TRESC = "ODBIORCA " + std::string(nrd);
        e.KTO = "O";
        e.ODB = pad("ALFA", 8);
        e.SPZ = "P";
        e.OBWN = num(wn);
        e.OBMA = num(ma);
        e.KURS = num(kurs);
        // Only a positive rate marks the entry as a EUR one; the default "0" leaves WALUTA as the
        // Entry default.
        if (e.KURS > Decimal(0)) e.WALUTA = "EUR";
        std::vector<Entry> one{e};
        // ASSERT_TRUE in a void helper returns only from the helper, so the calling test continues
        // after a failed add.
        ASSERT_TRUE(add_open_entries("O", e.ODB, one));
    }
    void TearDown() override {
        // Dumps every message and the last keyboard wait's screen before the base TearDown runs,
        // while backend is still in use.
        if (HasFailure()) {
            for (auto& m : messages()) std::cerr << "MSG " << m << "\n";
            if (!backend->queue.waits().empty()) std::cerr << screen_text(backend->queue.waits().back());
        }
        ContractorTest::TearDown();
    }
    // F2 on ALFA with the keys pushed before.
    void run_list() {
        // FA_N_ROZLICZANIE runs on whatever area 1 is positioned on, so ALFA is selected first;
        // the empty check_settlements result is the ledger invariant every test re-checks after
        // the list closes.
        select_on(1, "ALFA");
        EXPECT_TRUE(FA_N_ROZLICZANIE());
        EXPECT_EQ(check_settlements(), std::vector<std::string>{});
    }
    // Deleted records stay in the file, so counting records without the deleted() test would
    // include entries already paired or removed.
    static int live(const std::string& file) {
        table::Table t(file + ".dbf", table::OpenMode::ReadOnly);
        int n = 0;
        for (t.go_top(); !t.eof(); t.skip(1))
            if (!t.deleted()) ++n;
        return n;
    }
    static long firm_field_number(const char* name) {
        table::Table t("firma.dbf", table::OpenMode::ReadOnly);
        t.go_top();
        // std::get throws if the field does not hold a Decimal.
        return static_cast<long>(std::get<Decimal>(t.get(name)).to_int());
    }
    // A stock document header of ALFA in the period folder 24\01, as posting leaves it.
    static void period_header(const char* rd, const char* nrd, int day, const char* netto, const char* vat,
                              FieldValues more = {}) {
        std::filesystem::create_directories("24/01");
        // The table is created only on first use; later calls append to the same file, so several
        // headers can accumulate in one test.
        if (!std::filesystem::exists("24/01/dowod.dbf")) {
            ASSERT_TRUE(TWORZ(catalogue_tables("dowod").layout("24\\01\\dowod", {}), true, 1));
        }
        table::Table t("24/01/dowod.dbf", table::OpenMode::Exclusive);
        ASSERT_TRUE(t.append_blank());
        // The fixed fields are written into `more` after the caller's extras, so they override
        // extras of the same name; fields outside this list, such as MAG, KURS or ODBIORC1, pass
        // through from the caller.
        more["RD"] = std::string(rd);
        more["NRD"] = std::string(8 - std::string(nrd).size(), ' ') + nrd;
        more["DATA"] = Date::from_ymd(2024, 1, day);
        more["KTO"] = std::string("O");
        more["ODB"] = pad("ALFA", 8);
        more["NETTO"] = num(netto);
        more["VAT"] = num(vat);
        for (const auto& [f, v] : more) t.put(f, v);
        t.commit();
    }
    // Some keyboard wait showed `text`.
    bool on_screen(const std::string& text) const {
        // Every wait is scanned, not only the last, so text shown on an earlier screen of the run
        // also counts.
        for (const auto& w : backend->queue.waits())
            if (screen_text(w).find(text) != std::string::npos) return true;
        return false;
    }
    // The first header of the working folder's dowod, its fields trimmed and joined by "|".
    static std::string header_fields(std::initializer_list<const char*> fields) {
        // Reads the working folder's dowod.dbf, not the period folder that period_header writes
        // to.
        table::Table t("dowod.dbf", table::OpenMode::ReadOnly);
        t.go_top();
        std::string out;
        // The first field gets no separator, giving for example "KP|       1|ALFA HURT".
        for (const char* f : fields) out += (out.empty() ? "" : "|") + as_text(t.get(f));
        return out;
    }
    static std::string totals() {
        // As the expectations show, the stored values come back without trailing zeros, e.g.
        // "140/0" or "100/99.99".
        return stored_field("zo", "ALFA", "OBWN") + "/" + stored_field("zo", "ALFA", "OBMA");
    }
};

TEST_F(SettlementListTest, TheListShowsTheEntriesTheTotalsAndTheMarkedBalance) {
    entry("FV ", "12", "100.00", "0", 5);
    entry("KP ", "3", "0", "30.00", 8);
    entry("FV ", "14", "1234567.89", "0", 9);
    keys("Up Space Esc");
    // Counting the waits before the run makes the following assertion prove that this run reached
    // a keyboard wait, so back() is a screen of this run.
    const std::size_t before = backend->queue.waits().size();
    run_list();
    ASSERT_GT(backend->queue.waits().size(), before);
    // The screen after Space, waiting for Esc: the receipt marked, its balance on row 23.
    expect_golden_screen(backend->queue.waits().back(), "contractors/golden/settlement_list.txt");
    // 100.00 + 1234567.89 = 1234667.89 on the debit side and 30 on the credit side: all three
    // entries are still open.
    EXPECT_EQ(totals(), "1234667.89/30") << "Esc on an unbalanced selection changes nothing";
}

TEST_F(SettlementListTest, F10PairsABalancedSelectionAndSaysWhenThereIsTooLittle) {
    entry("FV ", "1", "100.00", "0", 10);
    entry("KP ", "1", "0", "100.00", 11);
    entry("FV ", "2", "40.00", "0", 12);
    // A single marked entry cannot balance, so F10 leaves the message; the pause lets that screen
    // be reached before Esc closes the list.
    keys("Space F10");
    pause();
    keys("Esc");
    run_list();
    EXPECT_TRUE(shown("ZAZNACZ COS JESZCZE"));
    EXPECT_EQ(live("fa_n"), 3);

    // From the expectations, these two marks fall on FV 1 and KP 1, 100.00 against 100.00; the
    // 40.00 invoice stays open, so 3 open entries become 1 and the journal gets 2.
    keys("Up Space Up Space F10");
    run_list();
    EXPECT_EQ(live("fa_n"), 1);
    EXPECT_EQ(live("fa_nx"), 2);
    EXPECT_EQ(totals(), "40/0");

    // Esc on a balanced selection asks before pairing.
    entry("KP ", "2", "0", "40.00");
    // "+" marks the entries at once, here the invoice and receipt of 40.00 each; being balanced,
    // Esc asks first and "T" answers it, emptying fa_n and the totals.
    keys("+ Esc");
    type("T");
    run_list();
    EXPECT_EQ(live("fa_n"), 0);
    EXPECT_EQ(totals(), "0/0");
}

TEST_F(SettlementListTest, WithTheMarkerThePairingAddsTheStatementNumberToTheInvoiceHeader) {
    entry("FV ", "1", "100.00", "0", 10);
    entry("KP ", "1", "0", "100.00", 11);
    // Only the file's existence matters; its content is a placeholder.
    std::ofstream("nr_wb.txt") << "x";
    period_header("FV ", "1", 10, "81.30", "18.70", {{"ODBIORC1", std::string("ABC")}});
    keys("+ F10");
    type("WB 12");
    keys("Enter");
    run_list();
    EXPECT_EQ(live("fa_n"), 0);
    table::Table t("24/01/dowod.dbf", table::OpenMode::ReadOnly);
    t.go_top();
    const std::string text = std::get<std::string>(t.get("ODBIORC1"));
    // The fixed-width field is trimmed of trailing spaces; the expected text is the earlier "ABC",
    // a 0xFF byte, then the typed "WB 12".
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), "ABC\xFFWB 12");
}

TEST_F(SettlementListTest, CompensationCarriesTheDifferenceAndItsUndoRestoresThePackage) {
    entry("FV ", "123", "100.00", "0");
    entry("KP ", "7", "0", "99.99");
    keys("+ F10");
    type("T");
    run_list();
    // 100.00 - 99.99 = 0.01 is carried as a new KO entry on the debit side; the invoice, the
    // receipt and the first KO entry make the three journal records.
    EXPECT_EQ(live("fa_n"), 1) << "the KO entry of 0.01";
    EXPECT_EQ(live("fa_nx"), 3);
    EXPECT_EQ(totals(), "0.01/0");

    // Alt-F8 on the open KO entry: shown, then undone.
    keys("Alt-F8");
    // pause(2) covers the two waits before the question that "T" answers.
    pause(2);
    type("T");
    keys("Esc");
    run_list();
    EXPECT_EQ(live("fa_n"), 2);
    EXPECT_EQ(live("fa_nx"), 0) << "the package left the journal with the undo";
    EXPECT_EQ(totals(), "100/99.99");

    // With the undo done no KO entry remains open, so Alt-F8 on the current entry ends in the
    // message checked below.
    keys("Alt-F8");
    pause();
    keys("Esc");
    run_list();
    EXPECT_TRUE(shown("To nie wyglada na kompensate"));
}

TEST_F(SettlementListTest, F3RecordsTheReceiptThatBalancesTheMarkedEntriesAndF10PairsIt) {
    open_firm();
    open("dowod");
    {
        // The block holds a SelectedArea while area 1 is moved onto ALFA and its record edited
        // under a record lock.
        SelectedArea back;
        select_on(1, "ALFA");
        ASSERT_TRUE(REC_LOCK(1));
        // These branch and address fields of ALFA are what the receipt header is expected to carry
        // over below.
        for (const auto& [f, v] : FieldValues{{"NODB1", std::string("ODDZIAL POLNOC")},
                                              {"UODB", std::string("POLNA 1")},
                                              {"KODB", std::string("00-950")},
                                              {"MODB", std::string("WARSZAWA")},
                                              {"REGON", std::string("5260001246")}})
            FIELDPUT(f, v);
        DBCOMMIT();
        DBUNLOCK();
    }
    entry("FV ", "12", "100.00", "0", 10);
    entry("FV ", "13", "25.50", "0", 11);
    keys("F3");
    pause();
    keys("Esc");
    run_list();
    // F3 with nothing marked ends at the message and records nothing.
    EXPECT_TRUE(shown("ZAZNACZ COS")) << "nothing marked";

    // Both invoices marked, "DOWOD KP" chosen: the receipt of 125.50 joins the selection.
    keys("+ F3 Enter");
    pause();  // the receipt's printout
    keys("F10");
    run_list();
    EXPECT_EQ(live("fa_n"), 0);
    EXPECT_EQ(live("fa_nx"), 3);
    EXPECT_EQ(totals(), "0/0");
    table::Table nx("fa_nx.dbf", table::OpenMode::ReadOnly);
    std::string receipt;
    for (nx.go_top(); !nx.eof(); nx.skip(1))
        if (std::get<std::string>(nx.get("RD")) == "KP ")
            receipt = std::get<std::string>(nx.get("NRD")) + " " + as_text(nx.get("OBMA")) + " " +
                      std::get<std::string>(nx.get("TRESC"));
    // NRD is the first number drawn from the KP counter, right-aligned in eight; TRESC is a
    // 17-character field, so the purpose "FV-12,FV-13" is padded with six spaces.
    EXPECT_EQ(receipt, "       1 125.5 FV-12,FV-13      ");
    EXPECT_EQ(firm_field_number("KP"), 1);
    // The header carries the contractor's name from the customer record, the branch fields set
    // above and the purpose in full in ODBIORCA.
    EXPECT_EQ(header_fields({"RD", "NRD", "NODB", "NODB1", "UODB", "KODB", "MODB", "REGON", "KWOTA", "SPZ",
                             "ODBIORCA"}),
              "KP|       1|ALFA HURT|ODDZIAL POLNOC|POLNA 1|00-950|WARSZAWA|5260001246|125.5|G|FV-12,FV-13")
        << "the whole purpose, not the entry's 17 characters";
}

TEST_F(SettlementListTest, F3TransferOrderAsksForSplitPaymentWhenThePaidInvoicesCarryVat) {
    open("dowod");
    entry("FZ ", "5", "0", "123.00", 10);
    period_header("FZ ", "5", 10, "100.00", "23.00");
    // Esc in the second box records nothing and clears the marks.
    keys("+ F3 Enter Esc Esc");
    run_list();
    // NETTO 100.00 and VAT 23.00 on the invoice's period header are what make the list ask this
    // question.
    EXPECT_TRUE(on_screen("1b. Mechanizm PP"));
    EXPECT_EQ(live("fa_n"), 1);
    EXPECT_EQ(live("dowod"), 0);

    // Split payment chosen: the unnumbered transfer order balances the invoice and F10 pairs both.
    keys("+ F3 Enter Down Enter");
    pause();  // the bank form
    keys("F10");
    run_list();
    EXPECT_EQ(live("fa_n"), 0);
    EXPECT_EQ(live("fa_nx"), 2);
    EXPECT_EQ(totals(), "0/0");
    // The order has no number, and ODBIORCA takes the invoice entry's text, which entry() builds
    // as "ODBIORCA " plus the number.
    EXPECT_EQ(header_fields({"RD", "NRD", "SPZ", "KWOTA", "ODBIORCA"}), "PP||P|123|ODBIORCA 5");

    // With MPP.--- the transfer order is plain without asking.
    std::ofstream("mpp.---") << "x";
    entry("FZ ", "5", "0", "123.00", 10);
    keys("+ F3 Enter");
    pause();
    keys("Esc");
    type("N");  // "ROZLICZYC ?": the selection is balanced now
    run_list();
    EXPECT_EQ(live("fa_n"), 2) << "the invoice and its transfer order";
    // dowod now holds both orders: the split-payment one from before and this plain one.
    EXPECT_EQ(live("dowod"), 2);
}

TEST_F(SettlementListTest, TheSplitVatIsThatOfTheMarkedStockDocumentsHeaders) {
    auto marked = [](const char* rd, const char* nrd, const char* mag, const char* wn, const char* ma) {
        Entry e;
        e.RD = rd;
        e.NRD = std::string(8 - std::string(nrd).size(), ' ') + nrd;
        e.DATA = Date::from_ymd(2024, 1, 10);
        e.MAG = mag;
        e.KTO = "O";
        e.ODB = pad("ALFA", 8);
        e.OBWN = num(wn);
        e.OBMA = num(ma);
        return e;
    };
    // The result expected below is 23.00 + (-4.60) = 18.40: FZ 7 has no header and adds nothing,
    // and KW 8 adds nothing although a header with its RD, NRD and MAG exists.
    period_header("FZ ", "5", 10, "100.00", "23.00");
    period_header("KZ ", "6", 10, "-20.00", "-4.60");  // a correction lowering the purchase
    period_header("KW ", "8", 10, "0", "9.00", {{"MAG", std::string("0")}});
    EXPECT_EQ(marked_invoices_vat({marked("FZ ", "5", "1", "0", "123.00"), marked("KZ ", "6", "1", "24.60", "0"),
                                   marked("FZ ", "7", "1", "0", "50.00"),  // no header
                                   marked("KW ", "8", "0", "9.00", "0")})
                  .to_plain(),
              "18.4");
}

TEST_F(SettlementListTest, InCurrencyModeTabShowsHomeAmountsAndAltF4DerivesTheRateAgain) {
    // Only the file's existence matters; it switches the list to showing currency columns.
    std::ofstream("dolar.txt") << "x";
    entry("FV ", "20", "25000.00", "0", 10, "4");
    // NETTO plus VAT is 25000.00, the invoice amount in EUR.
    period_header("FV ", "20", 10, "20325.20", "4674.80", {{"KURS", num("4")}});
    // M_NR "0" is accepted for the correction, while "7" below is refused.
    M_NR = "0";
    keys("Tab");
    pause();  // the home view, kept on screen
    keys("Alt-F4");
    type("REROZU");
    keys("Enter");
    // From the results, 99999.99 replaces the currency amount: the home value 25000.00 × 4 =
    // 100000.00 over 99999.99 gives about 1.0000001, stored as 1.000000, and 99999.99 at rate 1
    // lies a grosz below 100000.00.
    type("99999.99");
    keys("Enter");
    pause();
    keys("Tab Esc");
    run_list();
    EXPECT_TRUE(on_screen("Wal         Kurs"));
    EXPECT_TRUE(on_screen("EUR      4.000000"));
    // 25000.00 at rate 4 is 100000.00 in the home view that Tab shows.
    EXPECT_TRUE(on_screen("100000.00"));
    EXPECT_TRUE(shown("Poprawilem kurs    1.000000"));
    EXPECT_EQ(stored_field("fa_n", "ALFA", "OBWN") + "@" + stored_field("fa_n", "ALFA", "KURS"), "99999.99@1");
    // The home value at the new rate lost a grosz to rounding: the totals followed it.
    EXPECT_EQ(totals(), "99999.99/0");
    table::Table h("24/01/dowod.dbf", table::OpenMode::ReadOnly);
    h.go_top();
    // The correction also rewrites the rate on the invoice's period header.
    EXPECT_EQ(as_text(h.get("KURS")), "1");
    EXPECT_NE(read_log_text("rerozu/2024_01.txt").find("poprawia kwote walutowa, kurs 4 -> 1"), std::string::npos);

    // Anyone but the administrator is refused.
    M_NR = "7";
    keys("Alt-F4");
    pause();
    keys("Esc");
    run_list();
    EXPECT_TRUE(shown("Brak praw"));
}

TEST_F(SettlementListTest, AltF10ClosesTheSettlementsToTheDateAskedFor) {
    entry("FV ", "1", "100.00", "0", 5);
    entry("KP ", "1", "0", "30.00", 8);
    entry("FV ", "2", "40.00", "0", 20);
    // Leaving the date with Esc, or answering No, closes nothing.
    keys("Alt-F10 Esc");
    pause();
    keys("Alt-F10 Enter");
    type("N");
    pause();
    keys("Esc");
    run_list();
    EXPECT_TRUE(on_screen("ROZLICZENIE SALDEM DO : 31.01.2024")) << "the period's last day proposed";
    EXPECT_TRUE(shown("CZY NA PEWNO ROZLICZYC DO 31.01.2024 ?"));
    EXPECT_TRUE(shown("NIE ROZLICZAM"));
    EXPECT_EQ(live("fa_n"), 3);

    keys("Alt-F10");
    // Typed as day, month and year without separators, shown as 10.01.2024.
    type("10012024");
    keys("Enter");
    type("T");
    keys("Esc");
    run_list();
    // The entries dated up to the 10th net 100.00 - 30.00 = 70.00, carried as one balance entry;
    // with the invoice of the 20th the debit total is 40 + 70 = 110.
    EXPECT_EQ(live("fa_n"), 2) << "the invoice of the 20th and the balance";
    EXPECT_EQ(live("fa_nx"), 3);
    // The first ALFA record found in fa_n is the invoice of the 20th.
    EXPECT_EQ(stored_field("fa_n", "ALFA", "RD") , "FV");
    EXPECT_EQ(totals(), "110/0");
    EXPECT_TRUE(on_screen("SAL-        │SALDO 10.01.2024 │0│ │10.01.2024│     70.00│")) << "the list shows the balance";
}

TEST_F(SettlementListTest, F4CorrectsTheTextOfTheOpenEntry) {
    entry("FV ", "1", "100.00", "0");
    // Ctrl-Y clears the text field before the new text is typed.
    keys("F4 Ctrl-Y");
    type("NOWY TEKST");
    keys("Enter");
    pause();
    keys("Esc");
    run_list();
    EXPECT_TRUE(shown("Poprawilem fa_n"));
    table::Table fa_n("fa_n.dbf", table::OpenMode::ReadOnly);
    fa_n.go_top();
    // TRESC is 17 characters wide, so the ten typed characters are padded with seven spaces.
    EXPECT_EQ(std::get<std::string>(fa_n.get("TRESC")), "NOWY TEKST       ");
}

TEST_F(SettlementListTest, TheSearchForAnUnsettledDocumentTakesTheChosenContractor) {
    customer("BETA", "BETA SP");
    entry("FV ", "7", "100.00", "0");
    {
        Entry e;
        e.RD = "FV ";
        // BETA's document has the same RD and number as ALFA's FV 7, so the search for 7 finds two
        // entries.
        e.NRD = "       7";
        e.DATA = Date::from_ymd(2024, 1, 12);
        e.KTO = "O";
        e.ODB = pad("BETA", 8);
        e.OBMA = num("20.00");
        std::vector<Entry> one{e};
        ASSERT_TRUE(add_open_entries("O", e.ODB, one));
    }
    select_on(1, "ALFA");
    M_ODB = pad("ALFA", 8);
    keys("Enter");
    type("99");
    keys("Enter");
    pause(4);
    EXPECT_TRUE(DBU_FA_N());
    // The searched number is shown right-aligned in eight, as NRD is stored.
    EXPECT_TRUE(shown("NIE znalazłem FV       99"));

    keys("Enter");
    type("7");
    // Of the two hits, Down moves to the second and Enter takes it, and the search leaves BETA as
    // the chosen contractor.
    keys("Enter Down Enter");
    EXPECT_TRUE(DBU_FA_N());
    EXPECT_EQ(M_ODB, pad("BETA", 8));
}

TEST_F(SettlementListTest, CtrlF8DeletesAfterThePasswordAndLowersTheTotalsByTheEntry) {
    entry("FV ", "1", "100.00", "0");
    entry("FV ", "2", "40.00", "0");
    // A wrong password deletes nothing.
    keys("Ctrl-F8");
    type("T");
    type("ZLE");
    keys("Enter");
    type("ZLE");
    keys("Enter");
    pause();
    keys("Esc");
    run_list();
    // Two wrong passwords end in refusal; nothing is deleted.
    EXPECT_TRUE(shown("NIE MASZ PRAWA !!!"));
    EXPECT_EQ(live("fa_n"), 2);

    entry("FV ", "3", "5.00", "0");
    keys("Space Ctrl-F8");
    type("T");
    type("REROZU");
    keys("Enter");
    pause();
    keys("Esc");
    run_list();
    EXPECT_TRUE(shown("Skasowalem"));
    EXPECT_EQ(live("fa_n"), 2);
    // 100 + 40 + 5 = 145 before; 140 after shows that the 5.00 entry was the one deleted.
    EXPECT_EQ(totals(), "140/0") << "lowered by the deleted entry";
    // The deletion is written to the period's log under rerozu.
    EXPECT_NE(read_log_text("rerozu/2024_01.txt").find("kasuje dowod"), std::string::npos);
}

}  // namespace
}  // namespace sklad::testing
