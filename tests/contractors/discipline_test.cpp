/*
 * Tests the sales discipline checks on customers in zo and entries in fa_N: the credit limit, the
 * late payer, the sales block and the debt indicator. The check_ functions return what they found,
 * while the confirm_ functions show a message, sound tones and accept a password on the headless
 * console. Rights come from M_PRAWA, 20 positions where N denies. The cases show that right 15
 * skips a check unless J_BLOKOWAC is "T", that right 1 lets a found case go on, and that some
 * payment kinds are exempt.
 */
#include "contractors/discipline.h"

#include "contractors_fixture.h"

namespace sklad::testing {
namespace {

// Days fall in January 2024 unless a month is given; the console's today is 2024-01-15.
Date day(int d, int m = 1) { return Date::from_ymd(2024, m, d); }

class DisciplineTest : public ContractorTest {
  protected:
    // A settlement entry of customer `code`: a debit `amount` due on `due` by `spz`.
    static void entry(const std::string& code, const std::string& amount, Date due, const std::string& spz = "P") {
        // Each entry is a customer ("O") debit on an FV document: TERMIN is its due date and SPZ
        // its payment kind.
        add("fa_N", {{"KTO", std::string("O")}, {"ODB", code}, {"RD", std::string("FV ")},
                     {"OBWN", table_fixture::num(amount)}, {"TERMIN", due}, {"SPZ", spz}});
    }
};

TEST_F(DisciplineTest, TheCreditLimitAsATable) {
    struct Case {
        const char* name;
        const char* limit;
        const char* balance;  // BOWN; the credit side holds 0
        const char* value;
        const char* payment;
        std::string rights;
        const char* blokowac;
        bool checked;
        const char* excess;
        const char* available;
        bool allowed;
    };
    // A blank rights string grants every right; rights_without puts N at each denied position.
    const std::string all(20, ' ');
    const std::string no_1_15 = rights_without({1, 15});
    const std::string no_15 = rights_without({15});
    // With a limit of 1000 and a balance of 800, a further 300 exceeds the limit by 100 and leaves
    // 200 available. A value of 200 lands exactly on the limit, excess 0, and is allowed without
    // rights. When the check does not run, excess and available both come back 0.
    const Case cases[] = {
        {"exceeded, full rights go on", "1000", "800", "300", "P", all, "T", true, "100", "200", true},
        {"exceeded, no rights", "1000", "800", "300", "P", no_1_15, "N", true, "100", "200", false},
        {"exceeded, right 1 only", "1000", "800", "300", "P", no_15, "N", true, "100", "200", true},
        {"exactly at the limit", "1000", "800", "200", "P", no_1_15, "N", true, "0", "200", true},
        {"a limit of 0 never blocks", "0", "800", "300", "P", no_1_15, "T", false, "0", "0", true},
        {"cash is exempt", "1000", "800", "300", "G", no_1_15, "T", false, "0", "0", true},
        {"free of charge is exempt", "1000", "800", "300", "B", no_1_15, "T", false, "0", "0", true},
        {"N is exempt", "1000", "800", "300", "N", no_1_15, "T", false, "0", "0", true},
        {"right 15 without J_BLOKOWAC", "1000", "800", "300", "P", all, "N", false, "0", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The static counter gives every case a new code, K1, K2 and so on, so no case reads
        // another case's customer.
        static int n = 0;
        const std::string code = "K" + std::to_string(++n);
        customer(code, "KLIENT", {{"KREDYT", table_fixture::num(c.limit)}, {"BOWN", table_fixture::num(c.balance)}});
        M_PRAWA = c.rights;
        J_BLOKOWAC = c.blokowac;
        // Only payment P is checked in these cases; G, B and N are exempt even with no rights.
        const CreditLimit r = check_credit_limit(code, table_fixture::num(c.value), c.payment);
        EXPECT_EQ(r.checked, c.checked);
        EXPECT_EQ(r.excess, table_fixture::num(c.excess));
        EXPECT_EQ(r.available, table_fixture::num(c.available));
        EXPECT_EQ(r.allowed, c.allowed);
    }
}

TEST_F(DisciplineTest, TheCreditLimitMessagesAndThePassword) {
    customer("K1", "KLIENT", {{"KREDYT", table_fixture::num("1000")}, {"BOWN", table_fixture::num("800")}});
    M_PRAWA = rights_without({1, 15});
    pause(2);  // the message runs out
    keys("Esc Esc Esc");  // the password prompt is left
    // Without rights 1 and 15, the 300 that exceeds the limit is refused once the password prompt
    // is escaped.
    EXPECT_FALSE(confirm_credit_limit("K1", table_fixture::num("300"), "P"));
    // Leftover keys are dropped so that they cannot answer the prompts of the next call.
    backend->queue.clear_queue();
    EXPECT_TRUE(shown("Przekroczony kredyt kupiecki"));
    EXPECT_GE(tones(), 2u);
    pause(2);
    type("TUMP");  // the supervisor's password lets the line go on
    keys("Enter");
    // With the password the same excess is let through, and the message says so.
    EXPECT_TRUE(confirm_credit_limit("K1", table_fixture::num("300"), "P"));
    backend->queue.clear_queue();
    EXPECT_TRUE(shown("Wyjątkowo nie blokuję"));
    // 100 on a balance of 800 against 1000 stays within the limit, so it goes on and shows the 200
    // still available.
    EXPECT_TRUE(confirm_credit_limit("K1", table_fixture::num("100"), "P"));
    EXPECT_TRUE(shown("Dostępny kredyt: 200.00"));
}

TEST_F(DisciplineTest, TheLatePayerAsATable) {
    struct Case {
        const char* name;
        Date due;
        const char* spz;
        const char* amount;
        int grace;  // the customer's KARENCJA
        int setting;  // J_KARENCJA
        Date document;
        bool late;
    };
    // Due on the 1st with 10 grace days ends on the 11th, before the 15th, so late. Due on the 6th
    // ends on the 16th: not late on the 15th, but late against a document dated the 20th. With no
    // grace days the setting counts instead: 1 + 20 is not late, 1 + 5 is. Kinds K, G, B and H, a
    // zero debit and an empty due date are never late.
    const Case cases[] = {
        {"due + grace before today", day(1), "P", "100", 10, 10, day(15), true},
        {"due + grace is tomorrow", day(6), "P", "100", 10, 10, day(15), false},
        {"... but before a later document date", day(6), "P", "100", 10, 10, day(20), true},
        {"the setting stands in for no grace days", day(1), "P", "100", 0, 20, day(15), false},
        {"the setting: late", day(1), "P", "100", 0, 5, day(15), true},
        {"offsetting is exempt", day(1), "K", "100", 10, 10, day(15), false},
        {"cash is exempt", day(1), "G", "100", 10, 10, day(15), false},
        {"free of charge is exempt", day(1), "B", "100", 10, 10, day(15), false},
        {"deferred cash is exempt", day(1), "H", "100", 10, 10, day(15), false},
        {"no debit", day(1), "P", "0", 10, 10, day(15), false},
        {"no due date", Date(), "P", "100", 10, 10, day(15), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "L" + std::to_string(++n);
        // KARENCJA is the customer's own grace in days; J_KARENCJA stands in when it is 0.
        customer(code, "KLIENT", {{"KARENCJA", Decimal(c.grace)}});
        entry(code, c.amount, c.due, c.spz);
        J_KARENCJA = c.setting;
        EXPECT_EQ(late_payer(code, c.document), c.late);
    }
}

// A and B share a REGON, so B's overdue entry makes A late. C has another number and no entries.
TEST_F(DisciplineTest, ALatePayerIsFoundThroughAnotherCustomerWithTheSameTaxNumber) {
    customer("A", "FIRMA A", {{"REGON", std::string("1234563218")}});
    customer("B", "FIRMA A ODDZIAL", {{"REGON", std::string("1234563218")}});
    customer("C", "INNA", {{"REGON", std::string("5260250274")}});
    entry("B", "100", day(1));
    EXPECT_TRUE(late_payer("A", day(15)));
    EXPECT_FALSE(late_payer("C", day(15)));
}

TEST_F(DisciplineTest, TheLatePayerCheckAndItsRights) {
    customer("A", "FIRMA", {{"OBWN", table_fixture::num("100")}, {"KARENCJA", Decimal(10)}});
    // Z's OBWN is matched by OBMA, so its overdue entry is never checked.
    customer("Z", "ZAPLACONE", {{"OBWN", table_fixture::num("100")}, {"OBMA", table_fixture::num("100")}});
    entry("A", "100", day(1));
    entry("Z", "100", day(1));
    struct Case {
        const char* code;
        std::string rights;
        const char* blokowac;
        const char* payment;
        bool checked, late, allowed;
    };
    // Payment G is still checked and found late but goes on. With every right the check runs only
    // when J_BLOKOWAC is "T", and right 1 then lets it go on.
    const Case cases[] = {
        {"A", rights_without({1, 15}), "N", "P", true, true, false},
        {"A", rights_without({1, 15}), "N", "G", true, true, true},
        {"A", rights_without({15}), "N", "P", true, true, true},
        {"A", std::string(20, ' '), "N", "P", false, false, true},  // right 15, no J_BLOKOWAC
        {"A", std::string(20, ' '), "T", "P", true, true, true},
        {"Z", rights_without({1, 15}), "N", "P", false, false, true},  // the period is paid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.rights + " " + c.blokowac + " " + c.payment);
        M_PRAWA = c.rights;
        J_BLOKOWAC = c.blokowac;
        const LatePayer r = check_late_payer(c.code, c.payment, day(15));
        EXPECT_EQ(r.checked, c.checked);
        EXPECT_EQ(r.late, c.late);
        EXPECT_EQ(r.allowed, c.allowed);
    }
    M_PRAWA = rights_without({1, 15});
    J_BLOKOWAC = "N";
    pause(5);  // the banner's pause and the message run out
    keys("Esc Esc Esc");
    // With neither right, confirming A on payment P is refused once the message and the password
    // prompt are left.
    EXPECT_FALSE(confirm_late_payer("A", "P", day(15)));
    backend->queue.clear_queue();
    EXPECT_TRUE(shown("Klient nie placi w terminie(1)"));
    EXPECT_TRUE(confirm_late_payer("A", "G", day(15))) << "cash goes on";
}

TEST_F(DisciplineTest, TheSalesBlockAndTheDebtIndicator) {
    // SPZ "*" blocks sales, and right 1 may override it. SPZ ":" blocks even with right 1.
    customer("S", "ZABLOKOWANY", {{"SPZ", std::string("*")}, {"OBWN", table_fixture::num("50")}});
    customer("C", "ZABLOKOWANY NA STALE", {{"SPZ", std::string(":")}, {"OBMA", table_fixture::num("20")}});
    customer("E", "ROWNO", {{"OBWN", table_fixture::num("20")}, {"OBMA", table_fixture::num("20")}});
    struct Case {
        const char* code;
        const char* payment;
        bool right1;
        bool blocked, overridable;
    };
    // Payments G and C pass even a blocked customer, and a customer with no SPZ mark is never
    // blocked.
    const Case cases[] = {
        {"S", "P", false, true, false}, {"S", "P", true, true, true},  {"C", "P", true, true, false},
        {"S", "G", false, false, false}, {"S", "C", false, false, false}, {"E", "P", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + c.payment + (c.right1 ? " right 1" : ""));
        M_PRAWA = c.right1 ? std::string(20, ' ') : rights_without({1});
        const SalesBlock b = check_sales_block(c.code, c.payment);
        EXPECT_EQ(b.blocked, c.blocked);
        EXPECT_EQ(b.overridable, c.overridable);
    }
    // The mark follows the balance: OBWN above OBMA gives D, OBMA above OBWN gives W, each with
    // that amount. An even or unknown customer gets a blank.
    EXPECT_EQ(debt_indicator("S").mark, 'D');
    EXPECT_EQ(debt_indicator("S").amount, table_fixture::num("50"));
    EXPECT_EQ(debt_indicator("C").mark, 'W');
    EXPECT_EQ(debt_indicator("C").amount, table_fixture::num("20"));
    EXPECT_EQ(debt_indicator("E").mark, ' ');
    EXPECT_EQ(debt_indicator("NIEMA").mark, ' ');
}

}  // namespace
}  // namespace sklad::testing
