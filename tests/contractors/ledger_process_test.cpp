// Two copies paying and pairing for the same contractor at once, as real processes on one folder:
// after every round the ledger's invariant holds and no package shares its stamp with another.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "contractors/ledger.h"
#include "contractors_fixture.h"

namespace sklad::testing {
namespace {

constexpr int kRounds = 12;
constexpr int kInvoices = 2 * kRounds + 6;

const std::string kAlfa = "ALFA    ";

void wait_for(const std::string& file) {
    while (!std::filesystem::exists(file))
        std::this_thread::yield();
}

// Opens the ledger's tables shared with their orders, as a starting copy does.
bool open_ledger() {
    for (const char* alias : {"zo", "zd", "zp", "zf", "fa_N", "fa_nx"}) {
        const CatalogueTable& t = catalogue_tables(alias);
        const auto indexes = t.indexes(table::parse_table_definition(t.layout(t.file, {})).fields);
        DBSELECTAREA(t.area);
        if (!NET_USE(t.file, t.alias, false, 5)) return false;
        for (const IndexFile& i : indexes)
            ORDLISTADD(i.file);
    }
    DBSELECTAREA(1);
    return NET_USE("firma", "firma", false, 5);
}

// The first open invoice entry of ALFA as the copy sees it now; RD empty when there is none.
Entry first_open_invoice() {
    SelectedArea back;
    DBSELECTAREA("fa_N");
    ORDSETFOCUS(2);
    for (bool f = DBSEEK(Value("O" + kAlfa)); f && !EOF() && field_text("ODB") == kAlfa; DBSKIP(1)) {
        const Entry e = read_entry();
        if (e.RD == "FV ") return e;
    }
    return {};
}

// A copy: each round draws a receipt number, records the receipt of 10.00 and pairs it with the
// first open invoice, both copies aiming at the same one; its exit status is its pairings.
[[noreturn]] void paying_copy(int copy) {
    reset_workareas();
    if (!open_ledger()) _exit(200);
    int pairings = 0;
    for (int round = 0; round < kRounds; ++round) {
        wait_for("go" + std::to_string(round));
        long number = 0;
        while ((number = draw_cash_counter("KP")) == 0) {
        }
        Entry kp;
        kp.R_P = "R";
        kp.RD = "KP ";
        kp.NRD = std::string(8 - std::to_string(number).size(), ' ') + std::to_string(number);
        kp.DATA = DATE();
        kp.MAG = "0";
        kp.KTO = "O";
        kp.ODB = kAlfa;
        kp.SPZ = "G";
        kp.OBMA = Decimal(10);
        std::vector<Entry> one{kp};
        while (!add_open_entries("O", kAlfa, one)) {
        }
        for (;;) {
            const Entry fv = first_open_invoice();
            if (fv.RD.empty()) _exit(201);
            // Gone (the other copy paired it) or busy: again with the ledger as it is now.
            if (pair_entries("O", kAlfa, {fv, one.front()}).done) break;
        }
        ++pairings;
        std::ofstream("done" + std::to_string(round) + "-" + std::to_string(copy)) << "x";
    }
    DBCLOSEALL();
    _exit(pairings);
}

using LedgerProcessTest = ContractorTest;

TEST_F(LedgerProcessTest, TwoCopiesPayingAndPairingKeepTheLedgerWhole) {
    open("fa_nx");
    open_firm();
    customer("ALFA", "ALFA HURT");
    for (int i = 1; i <= kInvoices; ++i) {
        Entry fv;
        fv.R_P = "F";
        fv.RD = "FV ";
        fv.NRD = pad(std::to_string(i), 8);
        fv.DATA = Date::from_ymd(2024, 1, 10);
        fv.MAG = "1";
        fv.KTO = "O";
        fv.ODB = kAlfa;
        fv.OBWN = Decimal(10);
        std::vector<Entry> one{fv};
        ASSERT_TRUE(add_open_entries("O", kAlfa, one));
    }
    ASSERT_EQ(check_settlements(), std::vector<std::string>{});
    DBCLOSEALL();

    std::vector<pid_t> kids;
    for (int copy = 1; copy <= 2; ++copy) {
        const pid_t pid = fork();
        if (pid == 0) paying_copy(copy);
        kids.push_back(pid);
    }
    for (int round = 0; round < kRounds; ++round) {
        std::ofstream("go" + std::to_string(round)) << "x";
        for (int copy = 1; copy <= 2; ++copy)
            wait_for("done" + std::to_string(round) + "-" + std::to_string(copy));
        reset_workareas();
        ASSERT_TRUE(open_ledger());
        ASSERT_EQ(check_settlements(), std::vector<std::string>{}) << "round " << round;
        // Every package is one invoice and one receipt: a shared stamp would join two pairings.
        std::map<std::string, std::multiset<std::string>> packages;
        DBSELECTAREA("fa_nx");
        for (DBGOTOP(); !EOF(); DBSKIP(1))
            packages[FD("R_DATA").dtos() + field_text("R_CZAS")].insert(field_text("RD"));
        EXPECT_EQ(packages.size(), static_cast<std::size_t>(2 * (round + 1))) << "round " << round;
        for (const auto& [stamp, kinds] : packages)
            EXPECT_EQ(kinds, (std::multiset<std::string>{"FV ", "KP "})) << stamp;
        DBCLOSEALL();
    }
    int pairings = 0;
    for (pid_t k : kids) {
        int status = 0;
        waitpid(k, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        pairings += WEXITSTATUS(status);
    }
    EXPECT_EQ(pairings, 2 * kRounds);
    EXPECT_EQ(stored_field("zo", "ALFA", "OBWN"), std::to_string(10 * (kInvoices - 2 * kRounds)));
    EXPECT_EQ(stored_field("zo", "ALFA", "OBMA"), "0");
    // Every receipt got a number of its own, and the counter kept up with the draws.
    table::Table nx("fa_nx.dbf", table::OpenMode::ReadOnly);
    std::set<std::string> numbers;
    for (nx.go_top(); !nx.eof(); nx.skip(1))
        if (!nx.deleted() && std::get<std::string>(nx.get("RD")) == "KP ")
            numbers.insert(std::get<std::string>(nx.get("NRD")));
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(2 * kRounds));
    table::Table firma("firma.dbf", table::OpenMode::ReadOnly);
    firma.go_top();
    EXPECT_EQ(std::get<Decimal>(firma.get("KP")), Decimal(2 * kRounds));
}

} // namespace
} // namespace sklad::testing
