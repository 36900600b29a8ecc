// Two copies adding the same contractor at the same moment, as real processes on one folder.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "contractors/lookup.h"
#include "contractors_fixture.h"

namespace sklad::testing {
namespace {

using AddProcessTest = ContractorTest;

constexpr int kCodes = 40;

std::string pad8(std::string s) {
    s.resize(8, ' ');
    return s;
}
std::string code(int i) { return pad8("R" + std::to_string(i)); }

// A copy: opens zo afresh, waits for the start file, then adds every code once; its exit status is
// the number of codes it added.
[[noreturn]] void adding_copy(int copy, bool same_nip) {
    reset_workareas();
    const CatalogueTable& t = catalogue_tables("zo");
    DBSELECTAREA(t.area);
    if (!NET_USE(t.file, t.alias, false, 5)) _exit(100);
    ORDLISTADD("zo");
    ORDLISTADD("zo_nip");
    K_KONTRAHENCI = 1;
    J_BLOKUJ_N = same_nip ? "T" : "N";
    while (!std::filesystem::exists("start")) std::this_thread::yield();
    int added = 0;
    for (int i = 0; i < kCodes; ++i) {
        // The NIP test gives each copy its own code and both the same number.
        const std::string c = same_nip ? pad8("N" + std::to_string(i) + "C" + std::to_string(copy)) : code(i);
        const std::string nip = same_nip ? "123-456-32-" + std::string(i < 10 ? "0" : "") + std::to_string(i) : "";
        for (;;) {
            ZO_ZER();
            memvar_put("M_ODB", c);
            memvar_put("M_NODB", "KOPIA " + std::to_string(copy));
            memvar_put("M_REGON", nip);
            const AppendResult r = append_contractor(c, nip);
            if (r == AppendResult::Busy) continue;
            if (r == AppendResult::Added) ++added;
            break;
        }
    }
    DBCLOSEALL();
    _exit(added);
}

int run_two_copies(bool same_nip) {
    DBCLOSEALL();
    std::vector<pid_t> kids;
    for (int copy = 1; copy <= 2; ++copy) {
        const pid_t pid = fork();
        if (pid == 0) adding_copy(copy, same_nip);
        kids.push_back(pid);
    }
    std::ofstream("start") << "x";
    int added = 0;
    for (pid_t k : kids) {
        int status = 0;
        waitpid(k, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= kCodes) << status;
        added += WEXITSTATUS(status);
    }
    std::filesystem::remove("start");
    return added;
}

TEST_F(AddProcessTest, TwoCopiesAddingTheSameCodeEndWithOneRecord) {
    EXPECT_EQ(run_two_copies(false), kCodes);
    for (int i = 0; i < kCodes; ++i) EXPECT_EQ(count_code("zo", code(i)), 1) << code(i);
}

TEST_F(AddProcessTest, TwoCopiesAddingTheSameBlockedTaxNumberEndWithOneRecord) {
    EXPECT_EQ(run_two_copies(true), kCodes);
    table::Table t("zo.dbf", table::OpenMode::ReadOnly);
    std::map<std::string, int> per_number;
    for (t.go_top(); !t.eof(); t.skip(1))
        if (!t.deleted()) ++per_number[std::get<std::string>(t.get("REGON"))];
    EXPECT_EQ(per_number.size(), static_cast<std::size_t>(kCodes));
    for (const auto& [nip, n] : per_number) EXPECT_EQ(n, 1) << nip;
}

}  // namespace
}  // namespace sklad::testing
