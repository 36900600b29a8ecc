// The save dialog on the headless console: what happens to a number drawn for a document that is
// not stored, what sends the operator back to the lines, the last check before posting, and the
// audit lines. Posting itself is not reached here beyond its call.
#include "documents/save_dialog.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "documents/audit.h"
#include "data/operator_log.h"
#include "documents/header.h"
#include "session/operator.h"
#include "session/settings.h"
#include "totals_fixture.h"

using namespace sklad;
using namespace sklad::totals_fixture;

namespace {

// Tests the save dialog (WYJSCIE, DOW_POPRAWNY and ZAPISZ_DOW) by scripting console answers with
// hc.keys. Each test checks the returned SaveOutcome, the kind's counter, the messages shown, the
// lines left in area 4, and the audit and operator logs. The fixture sets up an FV sale whose
// counter stands at 7 with number 7 already drawn, one card A, and customer K1 paying on account
// (P). A number is given back only when the counter still stands at it and no stored header uses
// it; otherwise the loss is announced.
class SaveDialogTest : public TotalsTest {
  protected:
    void SetUp() override {
        TotalsTest::SetUp();
        M_NR = "3";
        M_NAZWISKO = "KOWALSKI";
        sale("FV ", 7);
        card("A", "23", "10", "12.30");
        // Customer K1 goes into area 3, so the check that the contractor is on file passes.
        add_records("", {Row{{"ODB", t("K1")}, {"NODB", t("KLIENT K1")}}}, false, 3);
        M_ODB = "K1";
        M_NODB = "KLIENT K1";
        M_SPZ = "P";
        M_TEZ = 14;
        // The drawn number equals the counter, the case in which it can be given back.
        M_NRD = nrd(7);
    }
    // A sale kind of the working set (or added) whose counter stands at `counter`, as the header.
    void sale(const std::string& rd, long long counter) {
        // Reuses a kind already in the working set and only moves its counter; otherwise adds the
        // kind with that counter.
        if (find_kind(kind_code(rd)))
            set_counter(rd, counter);
        else
            add_kind(rd, "FAKTURA VAT", 'R', 'S', counter);
        M_RD = kind_code(rd);
        M_NB = "N";
    }
    long lines() {
        // SelectedArea restores the previous area when the count returns.
        const SelectedArea back;
        DBSELECTAREA(4);
        long n = 0;
        for (DBGOTOP(); !EOF(); DBSKIP()) ++n;
        return n;
    }
    std::string audit_text() {
        std::ifstream in(table_file(audit_file(), ""));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SaveDialogTest, AnEmptyNumberedDocumentGivesItsNumberBackOrSaysItIsLost) {
    struct Case {
        long long counter_now;  // where another copy left the counter
        long long counter_after;
        bool lost;
    };
    // At 7 the counter steps back to 6. At 9 another copy has drawn past 7, so the counter stays
    // and 7 is lost.
    for (const Case c : {Case{7, 6, false}, Case{9, 9, true}}) {
        SCOPED_TRACE(c.counter_now);
        set_counter("FV", c.counter_now);
        M_WYDRUKOWANY = true;
        EXPECT_EQ(WYJSCIE(""), SaveOutcome::Leave);
        EXPECT_EQ(counter("FV"), c.counter_after);
        EXPECT_EQ(told("1 Straciles FV-7"), c.lost);
        EXPECT_TRUE(told("ZAPAMIETAM TWOJE KANTY !"));
    }
    // The audit line records kind-number, the value 0.00, the customer and operator number 3.
    EXPECT_NE(audit_text().find("FV-7 0.00 skasowano dla K1 3"), std::string::npos) << audit_text();
}

TEST_F(SaveDialogTest, ANumberAnotherCopyStoredMeanwhileIsNotGivenBack) {
    // The number was only printed here; another copy drew and stored it since.
    add_headers("FV", {7});
    M_WYDRUKOWANY = true;
    EXPECT_EQ(WYJSCIE(""), SaveOutcome::Leave);
    // Giving 7 back here would let the counter draw the stored 7 again.
    EXPECT_EQ(counter("FV"), 7) << "never behind a stored number";
    EXPECT_TRUE(told("1 Straciles FV-7"));
}

TEST_F(SaveDialogTest, AnEmptyUnnumberedDocumentJustCloses) {
    // Without a printed number nothing is given back and no audit file is created.
    EXPECT_EQ(WYJSCIE(""), SaveOutcome::Leave);
    EXPECT_EQ(counter("FV"), 7);
    EXPECT_FALSE(told("Straciles"));
    EXPECT_FALSE(std::filesystem::exists(table_file(audit_file(), "")));
}

TEST_F(SaveDialogTest, APrintedDocumentLeftUnsavedGivesItsNumberBackAndIsRecorded) {
    struct Case {
        long long counter_now, counter_after;
        bool lost;
    };
    // Counter 6: below the printed number (not given back, so lost). Counter 7: given back.
    for (const Case c : {Case{7, 6, false}, Case{6, 6, true}}) {
        SCOPED_TRACE(c.counter_now);
        set_counter("FV", c.counter_now);
        M_WYDRUKOWANY = true;
        // 2 x 10 at 23% is 24.60 gross, the value that appears in the audit line.
        entry("A", "2", "10", "23");
        hc.keys("Enter N");  // finished editing: yes; post it: no
        // The second case uses counter 6, which is below the printed 7, so nothing is given back
        // and 7 is lost.
        EXPECT_EQ(WYJSCIE(""), SaveOutcome::Abandoned);
        EXPECT_EQ(counter("FV"), c.counter_after);
        EXPECT_EQ(told("4 Straciles FV-7"), c.lost);
        EXPECT_EQ(lines(), 0) << "the entry is emptied";
    }
    EXPECT_NE(audit_text().find("FV-7 24.60 wydrukowano, nie zaksiegowano dla K1 3"), std::string::npos) << audit_text();
    EXPECT_TRUE(told("ZAPAMIETAM TWOJE KANTY !!!!"));
}

TEST_F(SaveDialogTest, WithKantyTheOperatorLogGetsTheValueAndWhoDroppedIt) {
    // With J_KANTY on, the drop is also written to OPERATOR.TXT.
    J_KANTY = "T";
    entry("A", "2", "10", "23");
    hc.keys("Enter N");
    EXPECT_EQ(WYJSCIE(""), SaveOutcome::Abandoned);
    const std::string log = read_log_text("OPERATOR.TXT");
    EXPECT_NE(log.find("FV-7 24.60 KLIENT K1"), std::string::npos) << log;
    EXPECT_NE(log.find(" zlikwidowano KOWALSKI"), std::string::npos) << log;
    // The entry is closed by an 80-dash rule.
    EXPECT_NE(log.find(std::string(80, '-')), std::string::npos) << log;
}

TEST_F(SaveDialogTest, WhatSendsTheOperatorBackToTheLines) {
    entry("A", "2", "10", "23");
    // No method of payment.
    M_SPZ = " ";
    // Called with T; no key answers are scripted for this call.
    EXPECT_EQ(WYJSCIE("T"), SaveOutcome::BackToLines);
    EXPECT_TRUE(told("Popraw sposob zaplaty"));
    M_SPZ = "P";
    // "No" to "finished editing?".
    hc.keys("N");
    // Called with an empty argument, the scripted N answers "finished editing?".
    EXPECT_EQ(WYJSCIE(""), SaveOutcome::BackToLines);
    // A contractor missing from its file.
    M_ODB = "NIKT";
    EXPECT_EQ(WYJSCIE("T"), SaveOutcome::BackToLines);
    EXPECT_TRUE(told("POPRAW DOWOD !!!"));
    // None of the three causes discarded the line or drew a number.
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(counter("FV"), 7);
}

TEST_F(SaveDialogTest, ANewPurchaseWithAProvisionalIndexGoesBackToItsLine) {
    add_kind("PZX", "PRZYJECIE", 'P', 'Z', 0);
    M_RD = "PZX";
    // A new kind with counter 0 and an index containing colons makes the check stop at that line
    // and name the index.
    entry("12:45:78", "1", "5", "23");
    EXPECT_EQ(WYJSCIE("T"), SaveOutcome::BackToLines);
    EXPECT_TRUE(told("Wcisnac ALT_F4 i zmienic 12:45:78"));
}

TEST_F(SaveDialogTest, TheLastCheckBeforePosting) {
    struct Case {
        const char* name;
        const char* spz;
        const char* odb;
        bool opening_balance;
        bool passes;
        const char* spz_after;
    };
    const Case cases[] = {
        {"on account, customer on file", "P", "K1", false, true, "P"},
        {"on account, no such customer", "P", "NIKT", false, false, "P"},
        {"cash needs no customer", "G", "NIKT", false, true, "G"},
        {"free of charge needs none", "B", "", false, true, "B"},
        {"opening balance is free of charge", "P", "NIKT", true, true, "B"},
    };
    // An opening balance passes without a customer, and its payment method is forced to B.
    add_kind("BO ", "BILANS OTWARCIA", 'P', 'D', 0);
    for (const Case& c : cases) {
        M_RD = c.opening_balance ? "BO " : "FV ";
        M_SPZ = c.spz;
        M_ODB = c.odb;
        EXPECT_EQ(DOW_POPRAWNY(), c.passes) << c.name;
        EXPECT_EQ(M_SPZ, c.spz_after) << c.name;
    }
    // The warning for an on-account customer missing from the file, and the question shown while
    // settling.
    EXPECT_TRUE(told("Spz<>G a brak odb. w katalogu"));
    EXPECT_TRUE(told("Jak to rozliczyc ?"));
}

TEST_F(SaveDialogTest, AnOperatorWhoMayNotAbandonIsAskedOnlyWhetherToPost) {
    // The setting N together with restricted profile 1 removes the choice to abandon, so N to
    // posting returns to the lines.
    J_SD_POPRA = "N";
    M_PRAWA1 = "T";  // restricted profile 1
    entry("A", "2", "10", "23");
    hc.keys("N");
    EXPECT_EQ(ZAPISZ_DOW(), SaveOutcome::BackToLines);
    EXPECT_TRUE(told("CZY ZAKSIEGOWAC DOWOD ??"));
    EXPECT_TRUE(told("8. Blokada kombinacji przy SD"));
    EXPECT_EQ(lines(), 1);
}

}  // namespace
