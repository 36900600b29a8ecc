// The register check of a tax number, with a script of the test's own in place of the program.
#include "contractors/nip_register.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "contractors_fixture.h"
#include "platform/text/basic.h"
#include "ui/format.h"

namespace sklad::testing {
namespace {

namespace fs = std::filesystem;
using platform::text::ascii_upper;

// A shell script runs as the register program, and its answer goes into the file named by its
// fourth argument. A mode word that matches no branch, such as nothing, leaves that file
// unwritten.
class NipRegisterTest : public ContractorTest {
  protected:
    void SetUp() override {
        ContractorTest::SetUp();
        // The answer is chosen by mode.txt; the arguments are written one a line to args.txt.
        std::ofstream("register check.sh") << "printf '%s\\n' \"$@\" > args.txt\n"
                                               "case \"$(cat mode.txt)\" in\n"
                                               "  valid) printf 'T\\nCzynny podatnik VAT\\n' > \"$4\" ;;\n"
                                               "  invalid) printf 'N\\n' > \"$4\" ;;\n"
                                               "  garbage) printf 'xq7\\n' > \"$4\" ;;\n"
                                               "  late) sleep 3; printf 'T\\n' > \"$4\" ;;\n"
                                               "  failed) printf 'T\\n' > \"$4\"; exit 3 ;;\n"
                                               "esac\n";
        // The script's path holds a space, so it is quoted for sh. set_command stores the whole
        // command line in vat.ini.
        set_command("sh \"" + (fs::current_path() / "register check.sh").string() + "\"");
    }
    // Writes a vat.ini with a single key and CRLF line ends, replacing any earlier one.
    static void set_command(const std::string& command) {
        std::ofstream("vat.ini") << "[System]\r\nNipCommand=" << command << "\r\n";
    }
    static std::vector<std::string> args() {
        std::vector<std::string> out;
        std::ifstream in("args.txt");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

// The 800 ms limit is shorter than the 3 s sleep of late. failed writes a valid answer but exits
// with 3. Both must therefore give NotVerified.
TEST_F(NipRegisterTest, OnlyAnAnswerInTimeFromAProgramThatEndedWellDecides) {
    struct Case {
        const char* mode;
        RegisterAnswer expected;
    };
    const Case cases[] = {
        {"valid", RegisterAnswer::Valid},         {"invalid", RegisterAnswer::Invalid},
        {"garbage", RegisterAnswer::NotVerified}, {"nothing", RegisterAnswer::NotVerified},
        {"late", RegisterAnswer::NotVerified},    {"failed", RegisterAnswer::NotVerified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::ofstream("mode.txt") << c.mode;
        // A stale answer of an earlier check is never taken for this one's.
        fs::create_directories("rob");
        std::ofstream(fs::path("rob") / ("NIP" + STR2(STACJA) + ".TXT")) << "T\n";
        const RegisterCheck r = check_nip_register("PL", "123-456-32-18", "12 1020 0000", std::chrono::milliseconds(800));
        EXPECT_EQ(r.answer, c.expected) << r.text;
    }
}

// The country, number and account reach the program as separate arguments, keeping only letters
// and digits. P L becomes PL, the number keeps its digits plus the letters of touch and pwned, and
// the account becomes PL6110901014. The missing pwned files show that no shell ran on the text.
TEST_F(NipRegisterTest, TheProgramGetsPlainArgumentsNeverAShell) {
    std::ofstream("mode.txt") << "valid";
    const RegisterCheck r = check_nip_register("P L", "123-456 32 18; touch pwned $(touch pwned2)", "PL 61 1090/1014", std::chrono::seconds(5));
    EXPECT_EQ(r.answer, RegisterAnswer::Valid);
    EXPECT_EQ(r.text, "Czynny podatnik VAT");
    const std::vector<std::string> a = args();
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0], "NIP");
    EXPECT_EQ(a[1], "PL");
    EXPECT_EQ(a[2], "1234563218touchpwnedtouchpwned2");
    // The answer file is passed by absolute path, and its name is compared in upper case.
    EXPECT_TRUE(fs::path(a[3]).is_absolute());
    EXPECT_EQ(ascii_upper(fs::path(a[3]).filename().string()), "NIP" + STR2(STACJA) + ".TXT");
    EXPECT_EQ(a[4], "PL6110901014");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
}

// An empty command and a path to no program both end as NotVerified rather than as an error.
TEST_F(NipRegisterTest, NoProgramMeansNotVerified) {
    for (const std::string& command : {std::string(""), std::string("/nie/ma/takiego/programu")}) {
        SCOPED_TRACE(command);
        set_command(command);
        EXPECT_EQ(check_nip_register("PL", "1234563218", "").answer, RegisterAnswer::NotVerified);
    }
}

}  // namespace
}  // namespace sklad::testing
