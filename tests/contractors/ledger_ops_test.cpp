// Changes of the shared ledger: pairing into the journal, appending entries, the locks taken
// first; the invariant check after each.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "contractors/ledger.h"
#include "contractors_fixture.h"
#include "session/data.h"
#include "session/settings.h"

namespace sklad::testing {
namespace {

// Dereferences the parse result without checking it, so every literal passed in must parse.
Decimal num(const char* s) {
    return *Decimal::parse(s);
}

// Drives the ledger functions directly, without the screen, and checks the stored totals, the open
// entries in fa_n and the pairing journal fa_nx.
class LedgerTest : public ContractorTest {
  protected:
    void SetUp() override {
        ContractorTest::SetUp();
        open("fa_nx");
        customer("ALFA", "ALFA HURT");
    }
    // An open entry of ALFA written as a posting would, with the totals raised to match.
    Entry open_entry(const char* rd, const char* nrd, const char* wn, const char* ma) {
        Entry e;
        e.RD = rd;
        e.NRD = pad(nrd, 8);
        e.DATA = Date::from_ymd(2024, 1, 10);
        e.MAG = "1";
        e.KTO = "O";
        e.ODB = pad("ALFA", 8);
        e.OBWN = num(wn);
        e.OBMA = num(ma);
        std::vector<Entry> one{e};
        // EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros need a void function.
        EXPECT_TRUE(add_open_entries("O", e.ODB, one));
        // Returns the element held in the vector after the call, not e, so what later calls
        // receive is the entry as add_open_entries left it.
        return one.front();
    }
    // Compensates the marked entries of ALFA as F10 would; the open KO entry.
    Entry compensate_all(const std::vector<Entry>& marked) {
        Marks m;
        // Each marked entry is counted with weight 1 before the plan is built from the counts and
        // the entries.
        for (const Entry& e : marked)
            count_mark(m, e, 1);
        auto [paired, carried] =
            compensation_entries(compensation_plan(m, marked), compensation_reference(marked, DATE()), "O",
                                 pad("ALFA", 8), DATE());
        // The carried KO entry returned is the one left open, which the undo tests look up again.
        EXPECT_TRUE(compensate("O", pad("ALFA", 8), marked, paired, carried).done);
        return carried;
    }
    // Deleted records stay in the file, so only records without the deleted flag count as live.
    static int live(const std::string& alias) {
        table::Table t(alias + ".dbf", table::OpenMode::ReadOnly);
        int n = 0;
        for (t.go_top(); !t.eof(); t.skip(1))
            if (!t.deleted()) ++n;
        return n;
    }
    static long firm_field_number(const char* name) {
        table::Table t("firma.dbf", table::OpenMode::ReadOnly);
        t.go_top();
        return static_cast<long>(std::get<Decimal>(t.get(name)).to_int());
    }
    // Each pairing package shares one R_DATA and R_CZAS stamp, so the number of distinct stamps
    // among live journal records is the number of packages.
    static std::set<std::string> stamps() {
        table::Table t("fa_nx.dbf", table::OpenMode::ReadOnly);
        std::set<std::string> s;
        for (t.go_top(); !t.eof(); t.skip(1))
            if (!t.deleted())
                s.insert(std::get<Date>(t.get("R_DATA")).dtos() + std::get<std::string>(t.get("R_CZAS")));
        return s;
    }
};

TEST_F(LedgerTest, PairingMovesTheMarkedEntriesUnderOneStampAndLowersTheTotals) {
    const Entry fv = open_entry("FV ", "1", "100.00", "0"), kp = open_entry("KP ", "1", "0", "100.00");
    open_entry("FV ", "2", "40.00", "0");
    // 100 + 40 = 140 on the debit side before any pairing.
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "140");
    EXPECT_TRUE(check_settlements().empty());

    const PairResult r = pair_entries("O", fv.ODB, {fv, kp});
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.missing, 0);
    EXPECT_EQ(live("fa_n"), 1);
    EXPECT_EQ(live("fa_nx"), 2);
    EXPECT_EQ(stamps().size(), 1u);
    // The pairing takes the 100 from debit and credit alike, leaving the 40.00 invoice: 140 - 100
    // = 40 and 100 - 100 = 0.
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "40");
    EXPECT_EQ(stored_field("zo", "ALFA", "OBMA"), "0");
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
}

TEST_F(LedgerTest, APairingWithAnEntryAlreadyGoneMovesNothing) {
    const Entry fv = open_entry("FV ", "1", "100.00", "0"), kp = open_entry("KP ", "1", "0", "100.00"),
                kp2 = open_entry("KP ", "2", "0", "100.00");
    // Another copy paired the invoice with the first receipt meanwhile.
    ASSERT_TRUE(pair_entries("O", fv.ODB, {fv, kp}).done);
    // fv already left fa_n with the first pairing, so one of the two entries is missing and the
    // whole pairing is refused.
    const PairResult r = pair_entries("O", fv.ODB, {fv, kp2});
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.missing, 1);
    EXPECT_EQ(live("fa_n"), 1) << "the second receipt stays open";
    EXPECT_EQ(live("fa_nx"), 2);
    EXPECT_EQ(stored_field("zo", "ALFA", "OBMA"), "100");
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
}

TEST_F(LedgerTest, TwoPairingsInOneSecondGetTheirOwnStamps) {
    // Three pairings run back to back within the same second; each must still get its own stamp.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        const Entry fv = open_entry("FV ", n.c_str(), "10.00", "0"),
                    kp = open_entry("KP ", n.c_str(), "0", "10.00");
        ASSERT_TRUE(pair_entries("O", fv.ODB, {fv, kp}).done);
    }
    EXPECT_EQ(stamps().size(), 3u) << "the clock stood still: each package takes the next free second";
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
}

TEST_F(LedgerTest, CompensationPairsWhatBalancesAndCarriesTheDifference) {
    const Entry fv = open_entry("FV ", "123", "100.00", "0"), kp = open_entry("KP ", "7", "0", "99.99");
    const std::vector<Entry> marked{fv, kp};
    Marks m;
    for (const Entry& e : marked)
        count_mark(m, e, 1);
    const CompensationPlan plan = compensation_plan(m, marked);
    auto [paired, carried] =
        compensation_entries(plan, compensation_reference(marked, DATE()), "O", fv.ODB, DATE());
    const PairResult r = compensate("O", fv.ODB, marked, paired, carried);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(live("fa_nx"), 3) << "the invoice, the receipt and the first KO entry";
    EXPECT_EQ(live("fa_n"), 1) << "the KO entry of 0.01 stays open";
    // 100.00 - 99.99 = 0.01 stays open on the debit side as the new KO entry.
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "0.01");
    EXPECT_EQ(stored_field("zo", "ALFA", "OBMA"), "0");
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
}

TEST_F(LedgerTest, ClosingToADateCarriesTheNetAsOneBalanceEntry) {
    auto dated = [&](const char* rd, const char* nrd, int day, const char* wn, const char* ma, const char* kurs = "0") {
        Entry e;
        e.RD = rd;
        e.NRD = pad(nrd, 8);
        e.DATA = Date::from_ymd(2024, 1, day);
        e.MAG = "1";
        e.KTO = "O";
        e.ODB = pad("ALFA", 8);
        e.OBWN = num(wn);
        e.OBMA = num(ma);
        e.KURS = num(kurs);
        std::vector<Entry> one{e};
        ASSERT_TRUE(add_open_entries("O", e.ODB, one));
    };
    dated("FV ", "1", 5, "100.00", "0");
    dated("KP ", "1", 8, "0", "30.00");
    // At rate 4 the 25.00 counts as 100.00 in the totals, e.g. 70 + 100 = 170 in the first case.
    dated("FE ", "2", 12, "25.00", "0", "4");  // 100.00 at home
    dated("KP ", "2", 20, "0", "240.00");
    struct Case {
        int day;
        bool invoice_first;  // an invoice of 70.00 on the 25th added before closing
        std::size_t moved;
        const char* balance;  // the SAL entry's debit/credit, "" when none
        const char* totals;
        int open;
    };
    // Traced in order: to the 10th FV 1 and KP 1 net 70; to the 12th that 70 and the FE's 100 make
    // 170; to the 20th 170 against 240 leaves 70 owed; to the 31st that 70 against the new 70.00
    // invoice nets 0; a last run finds nothing.
    const Case cases[] = {
        {10, false, 2, "70/0", "170/240", 3},   // the net of what moved stays open as a debit
        {12, false, 2, "170/0", "170/240", 2},  // the earlier balance entry moves on with a currency entry
        {20, false, 2, "0/70", "0/70", 1},      // now the firm owes: the balance on the credit side
        {31, true, 2, "", "0/0", 0},            // a net of 0 leaves no balance entry
        {31, false, 0, "", "0/0", 0},           // nothing left to close
    };
    // Counts only closings that moved something, since only those add a package and a stamp.
    int packages = 0;
    for (const Case& c : cases) {
        if (c.invoice_first) dated("FV ", "3", 25, "70.00", "0");
        const ClosingResult r = close_settlements_to("O", pad("ALFA", 8), Date::from_ymd(2024, 1, c.day));
        const std::string at = "closing to " + std::to_string(c.day);
        EXPECT_EQ(r.moved.size(), c.moved) << at;
        if (!r.moved.empty()) {
            EXPECT_TRUE(r.pairing.done) << at;
            ++packages;
        }
        // An empty RD on the returned balance means no balance entry was made.
        const std::string balance = r.balance.RD.empty() ? "" : r.balance.OBWN.to_plain() + "/" + r.balance.OBMA.to_plain();
        EXPECT_EQ(balance, c.balance) << at;
        EXPECT_EQ(stored_field("zo", "ALFA", "OBWN") + "/" + stored_field("zo", "ALFA", "OBMA"), c.totals) << at;
        EXPECT_EQ(live("fa_n"), c.open) << at;
        EXPECT_EQ(stamps().size(), static_cast<std::size_t>(packages)) << at;
        EXPECT_EQ(check_settlements(), std::vector<std::string>{}) << at;
    }
}

TEST_F(LedgerTest, TheUndoOfACompensationTakesThePackageOutAndRestoresItsEntries) {
    const Entry fv = open_entry("FV ", "1", "100.00", "0"), kp = open_entry("KP ", "1", "0", "99.99");
    const Entry ko = compensate_all({fv, kp});
    // A second compensation of the same day and class: millions, whose mirrors differ only past
    // the width of nine characters.
    const Entry big = open_entry("FV ", "2", "3000000.00", "0"),
                pay = open_entry("KP ", "2", "0", "1000000.00");
    // 3000000 - 1000000 leaves a KO of 2000000; the next pair leaves 5000000 - 1000000 = 4000000.
    const Entry big_ko = compensate_all({big, pay});
    const Entry big2 = open_entry("FV ", "3", "5000000.00", "0"),
                pay2 = open_entry("KP ", "3", "0", "1000000.00");
    const Entry big2_ko = compensate_all({big2, pay2});
    ASSERT_EQ(check_settlements(), std::vector<std::string>{});

    const std::optional<Package> p = find_package(big2_ko);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->entries.size(), 3u);
    // Each compensation package holds the invoice, the receipt and the first KO entry, three in
    // all.
    EXPECT_EQ(p->net, num("4000000.00")) << "the package of the second million compensation";
    EXPECT_EQ(find_package(ko)->net, num("0.01"));
    Entry not_ko = fv;
    // fv is no KO entry, so no package is found for it.
    EXPECT_FALSE(find_package(not_ko).has_value());

    EXPECT_EQ(undo_compensation(big_ko), UndoOutcome::Undone);
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
    // The undo restores the 3000000 invoice and the 1000000 receipt to fa_n, and the 2000000 KO
    // entry leaves the total.
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "7000000.01") << "0.01 + 3 000 000 + 4 000 000 open";
    EXPECT_EQ(stored_field("zo", "ALFA", "OBMA"), "1000000");
    EXPECT_FALSE(find_package(big_ko).has_value()) << "the package left the journal";
    EXPECT_EQ(undo_compensation(big_ko), UndoOutcome::NotFound) << "undone once only";
    // Three packages of three make nine journal records; removing one leaves six.
    EXPECT_EQ(live("fa_nx"), 6);

    // A package whose net differs from its open KO entry: the entry follows the package.
    Entry stale = ko;
    // Raising the open KO entry from 0.01 to 0.02 lifts the debit total by the same 0.01.
    ASSERT_TRUE(correct_compensation(stale, num("0.02")));
    EXPECT_EQ(stale.OBWN, num("0.02"));
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "7000000.02");
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});

    // The six remaining journal records of ALFA are deleted and counted in the result.
    EXPECT_EQ(delete_pairings("O", pad("ALFA", 8)), 6);
    EXPECT_EQ(live("fa_nx"), 0);
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
}

TEST_F(LedgerTest, ThePeriodRebuildAppliesThePackagesAgainAndKeepsTheCopysContractors) {
    // The period as it was: three packages in the journal, one of them a compensation.
    const Entry fv1 = open_entry("FV ", "1", "100.00", "0"), kp1 = open_entry("KP ", "1", "0", "100.00");
    ASSERT_TRUE(pair_entries("O", fv1.ODB, {fv1, kp1}).done);
    const Entry fv2 = open_entry("FV ", "2", "50.00", "0"), kp2 = open_entry("KP ", "2", "0", "50.00");
    ASSERT_TRUE(pair_entries("O", fv2.ODB, {fv2, kp2}).done);
    compensate_all({open_entry("FV ", "3", "100.00", "0"), open_entry("KP ", "3", "0", "99.99")});
    // The close emptied the open entries and the totals; the contractor file has its own story.
    DBSELECTAREA("fa_N");
    // Every record of fa_N is deleted under a table lock, and recompute_contractor then brings the
    // stored totals back into line with the now empty entries.
    ASSERT_TRUE(FIL_LOCK(1));
    for (DBGOTOP(); !EOF(); DBSKIP(1)) DBDELETE();
    DBUNLOCK();
    ASSERT_TRUE(recompute_contractor("O", pad("ALFA", 8)));
    // GAMMA exists in the working zo only, with no entries, and is expected to be gone after the
    // rebuild.
    customer("GAMMA", "GAMMA BEZ OBROTOW");
    // The rebuild reads the period 24\02, whose zo_ copy is created here with a new name for ALFA
    // and a contractor BETA.
    HH = "24\\02";
    std::filesystem::create_directories("24/02");
    ASSERT_TRUE(TWORZ(catalogue_tables("zo").layout("24\\02\\zo_", {}), true, 1));
    {
        table::Table copy("24/02/zo_.dbf", table::OpenMode::Exclusive);
        for (const auto& [code, name] : {std::pair{"ALFA", "ALFA NOWA NAZWA"}, std::pair{"BETA", "BETA SP"}}) {
            ASSERT_TRUE(copy.append_blank());
            copy.put("ODB", Value(pad(code, 8)));
            copy.put("NODB", Value(std::string(name)));
            copy.put("TEL", Value(std::string("123")));
        }
        copy.commit();
    }

    // The documents replayed: the second receipt is no longer among them.
    ASSERT_TRUE(ZO_FN_KOR([&] {
        for (const char* n : {"1", "2", "3"}) open_entry("FV ", n, n == std::string("2") ? "50.00" : "100.00", "0");
        open_entry("KP ", "1", "0", "100.00");
        open_entry("KP ", "3", "0", "99.99");
    }));
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
    // 50.00 from the second invoice, whose package dissolved, plus the 0.01 KO entry of the
    // compensation.
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "50.01") << "the second invoice and the compensation's mirror";
    EXPECT_EQ(stored_field("zo", "ALFA", "OBMA"), "0");
    EXPECT_EQ(live("fa_n"), 2);
    // The first package's two records plus the compensation's three.
    EXPECT_EQ(live("fa_nx"), 5) << "the package of the second receipt dissolved";
    EXPECT_EQ(stored_field("zo", "ALFA", "NODB"), "ALFA NOWA NAZWA");
    EXPECT_EQ(stored_field("zo", "BETA", "TEL"), "123") << "a contractor only the copy has is appended";
    EXPECT_EQ(count_code("zo", "GAMMA"), 0);
}

TEST_F(LedgerTest, DeletingAnEntryLowersTheTotalsByItAndTheRecomputationRestoresDrift) {
    const Entry fv = open_entry("FV ", "1", "100.00", "0");
    open_entry("FV ", "2", "40.00", "0");
    // Another copy adds an entry after this copy's list was built: the list's sums are stale.
    open_entry("FV ", "3", "5.00", "0");
    // 100 + 40 + 5 = 145; deleting the 100.00 entry lowers the stored total by that entry to 45,
    // whatever sums a stale list held.
    EXPECT_EQ(delete_open_entry(fv), DeleteOutcome::Deleted);
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "45");
    EXPECT_EQ(delete_open_entry(fv), DeleteOutcome::NotFound);
    Entry blank_number = fv;
    blank_number.RD = "   ";
    blank_number.NRD = std::string(8, ' ');
    // With RD and NRD blank the entry cannot be looked up by number.
    EXPECT_EQ(delete_open_entry(blank_number), DeleteOutcome::NoNumber);
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});

    DBSELECTAREA("zo");
    ORDSETFOCUS(1);
    ASSERT_TRUE(DBSEEK(pad("ALFA", 8)));
    ASSERT_TRUE(REC_LOCK(1));
    // The stored totals are overwritten with 7 and 3 so check_settlements reports drift, which
    // recompute_contractor then repairs from the entries.
    FIELDPUT("OBWN", num("7"));
    FIELDPUT("OBMA", num("3"));
    DBUNLOCK();
    EXPECT_FALSE(check_settlements().empty());
    EXPECT_TRUE(recompute_contractor("O", pad("ALFA", 8)));
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "45");
    EXPECT_EQ(stored_field("zo", "ALFA", "OBMA"), "0");
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
}

TEST_F(LedgerTest, CashCountersAreDrawnFromTheRecordAsItIsNow) {
    open_firm();
    EXPECT_EQ(draw_cash_counter("KP"), 1);
    EXPECT_EQ(draw_cash_counter("KP"), 2);
    // JF_KP mirrors the last number drawn.
    EXPECT_EQ(JF_KP, 2);
    {
        // Another copy draws meanwhile: this copy's mirror is stale.
        table::Table t("firma.dbf", table::OpenMode::Shared);
        t.go_top();
        ASSERT_TRUE(t.lock_record());
        // The record is set to 10 behind this copy's back, so the next draw gives 11, read from
        // the record and not from JF_KP.
        t.put("KP", Value(Decimal(10)));
        t.unlock();
    }
    EXPECT_EQ(draw_cash_counter("KP"), 11);
    // Each counter field has its own series: KW starts at 1.
    EXPECT_EQ(draw_cash_counter("KW"), 1);
    EXPECT_EQ(firm_field_number("KP"), 11);
}

TEST_F(LedgerTest, ReceiptAndNoteNumbersAreCheckedAgainstTheHeaders) {
    open_firm();
    open("dowod");
    auto header = [](const char* rd, int n) {
        const std::string nrd = std::to_string(n);
        add("dowod", {{"RD", std::string(rd)}, {"NRD", std::string(8 - nrd.size(), ' ') + nrd}});
    };
    auto set_counter = [](const char* field, int n) {
        table::Table t("firma.dbf", table::OpenMode::Shared);
        t.go_top();
        ASSERT_TRUE(t.lock_record());
        t.put(field, Value(Decimal(n)));
        t.unlock();
    };
    header("KP ", 3);
    header("KP ", 4);
    header("KP ", 5);
    header("NOO", 1);
    header("NOU", 2);
    header("KW ", 10);
    struct Case {
        const char* field;
        const char* rd;
        int counter;
        bool kp_nrd;
        long drawn;
        const char* why;
    };
    // Traces: counter 2 tries 3, 4 and 5, all used by KP headers, and gives 6; with the marker 9
    // simply becomes 10; a debit note holds 1 and a credit note 2, so counter 1 skips 2 and gives
    // 3; KW gives 10 though a KW header 10 exists.
    const Case cases[] = {
        {"KP", "KP ", 2, false, 6, "3 is used: up to the first free number"},
        {"KP", "KP ", 9, false, 6, "6 to 9 were deleted: the series goes on after 5"},
        {"KP", "KP ", 9, true, 10, "KP_NRD.TXT keeps the counter's number"},
        {"KP", "KP ", 0, false, 1, "the first number stays"},
        {"KP", "KP1", 2, false, 3, "a second desk's kind is not checked"},
        {"NO", "NOU", 1, false, 3, "a debit note holds 1 and a credit note 2: one series"},
        {"KW", "KW ", 9, false, 10, "payments rely on the counter alone"},
    };
    for (const Case& c : cases) {
        set_counter(c.field, c.counter);
        // The error_code overload of remove does not throw when kp_nrd.txt is absent.
        std::error_code ec;
        // Only the marker's existence matters; it is removed after each case so it affects only
        // that case.
        if (c.kp_nrd) std::ofstream("kp_nrd.txt") << "x";
        EXPECT_EQ(draw_cash_counter(c.field, c.rd), c.drawn) << c.why;
        EXPECT_EQ(firm_field_number(c.field), c.drawn) << "the counter takes it: " << c.why;
        std::filesystem::remove("kp_nrd.txt", ec);
    }
}

TEST_F(LedgerTest, TheWholeRecomputationRunsOnlyWithEveryOtherCopyOut) {
    open_firm();
    open_entry("FV ", "1", "100.00", "0");
    // An entry for NOWY, a code not in zd, and below an entry with no contractor code; the rebuild
    // is expected to append the one and drop the other.
    add("fa_N", {{"RD", std::string("FV ")},
                 {"NRD", pad("2", 8)},
                 {"KTO", std::string("D")},
                 {"ODB", pad("NOWY", 8)},
                 {"OBMA", num("30")}});
    add("fa_N",
        {{"RD", std::string("FV ")}, {"NRD", pad("3", 8)}, {"KTO", std::string("O")}, {"OBWN", num("9")}});
    // Commits everything before fork so the child process starts from the data written to disk.
    DBCOMMITALL();
    const pid_t pid = fork();
    // The files "running" and "gone" pass signals between the processes; _exit ends the child
    // without running the test framework's shutdown.
    if (pid == 0) { // another copy running: it holds the firm table open
        table::Table t("firma.dbf", table::OpenMode::Shared);
        std::ofstream("running") << "x";
        while (!std::filesystem::exists("gone"))
            std::this_thread::yield();
        _exit(0);
    }
    while (!std::filesystem::exists("running"))
        std::this_thread::yield();
    // While the other copy holds firma open, the whole recomputation refuses and changes nothing.
    EXPECT_FALSE(TOTAL_ALT_F2());
    EXPECT_EQ(count_code("zd", "NOWY"), 0) << "nothing changed";
    std::ofstream("gone") << "x";
    waitpid(pid, nullptr, 0);

    // The start-up question with the marker: Yes rebuilds, No puts the marker aside.
    HH = "24\\01";
    // Only the marker's existence matters; with it, startup_totals_question asks and "T" answers.
    std::ofstream("ctrl_f2.txt") << "x";
    type("T");
    startup_totals_question();
    EXPECT_TRUE(shown("24\\01: uzgodnic fa_n ?"));
    EXPECT_EQ(stored_field("zd", "NOWY", "OBMA"), "30") << "a contractor only the entries know is appended";
    EXPECT_EQ(live("fa_n"), 2) << "the entry without a code is gone";
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
    type("N");
    startup_totals_question();
    // Answering "N" renames the marker to ctrl_f2.tx_, so CTRL_F2.TXT no longer exists.
    EXPECT_TRUE(std::filesystem::exists("ctrl_f2.tx_"));
    EXPECT_FALSE(FILE_X("CTRL_F2.TXT"));
}

TEST_F(LedgerTest, TheCheckNamesDriftedTotalsAndUnbalancedPackages) {
    open_entry("FV ", "1", "100.00", "0");
    DBSELECTAREA("zo");
    ORDSETFOCUS(1);
    ASSERT_TRUE(DBSEEK(pad("ALFA", 8)));
    ASSERT_TRUE(REC_LOCK(1));
    // 90 against the 100.00 of the open entry is the first fault.
    FIELDPUT("OBWN", num("90"));
    DBUNLOCK();
    // A journal record of 5.00 on the debit side with nothing opposite is a package that does not
    // balance, the second fault.
    add("fa_nx", {{"KTO", std::string("O")},
                  {"ODB", pad("ALFA", 8)},
                  {"OBWN", num("5")},
                  {"R_DATA", Date::from_ymd(2024, 1, 2)},
                  {"R_CZAS", std::string("10:00:00")}});
    const std::vector<std::string> faults = check_settlements();
    // The totals fault comes before the package fault in the list.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "O ALFA: OBWN 90.00 <> 100.00");
    EXPECT_EQ(faults[1], "Pakiet 20240102 10:00:00 nie bilansuje sie: 5.00 <> 0.00");
}

// A copy holding the fa_N table lock until told to let go.
TEST_F(LedgerTest, ABusyLedgerChangesNothing) {
    // The child process locks the fa_n table and keeps it until the file "release" appears; it
    // exits with 1 if it cannot take the lock.
    const Entry fv = open_entry("FV ", "1", "100.00", "0"), kp = open_entry("KP ", "1", "0", "100.00");
    DBCOMMITALL();
    const pid_t pid = fork();
    if (pid == 0) {
        table::Table t("fa_n.dbf", table::OpenMode::Shared);
        if (!t.lock_table()) _exit(1);
        std::ofstream("locked") << "x";
        while (!std::filesystem::exists("release"))
            std::this_thread::yield();
        _exit(0);
    }
    while (!std::filesystem::exists("locked"))
        std::this_thread::yield();
    // Both the pairing and the append give up while the lock is held, and the message is shown.
    EXPECT_FALSE(pair_entries("O", fv.ODB, {fv, kp}).done);
    std::vector<Entry> more{kp};
    EXPECT_FALSE(add_open_entries("O", fv.ODB, more));
    EXPECT_TRUE(shown("Rozrachunki zajete - sprobuj pozniej"));
    std::ofstream("release") << "x";
    int status = 0;
    waitpid(pid, &status, 0);
    // A zero exit status shows the child really held the lock.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The two entries are still open, the journal is empty and the total is unchanged: the busy
    // ledger kept its state.
    EXPECT_EQ(live("fa_n"), 2);
    EXPECT_EQ(live("fa_nx"), 0);
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), "100");
    EXPECT_EQ(check_settlements(), std::vector<std::string>{});
}

} // namespace
} // namespace sklad::testing
