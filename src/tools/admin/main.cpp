// sklad-admin: the administrator's companion of the program, over the program's own routines.
//   sklad-admin demo FOLDER [--cards N] [--contractors N] [--seed S]
//   sklad-admin check FOLDER [MM.YY]
//   sklad-admin print FOLDER KIND NUMBER [--period MM.YY] [--pdf FILE | --printer DEST]
// Exit status: 0 when everything holds, 1 when the check found faults, 2 on a usage error or a
// folder that cannot be read.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "admin/admin_console.h"
#include "admin/demo.h"
#include "admin/folder_check.h"
#include "admin/print_document.h"
#include "platform/text/cp852.h"

namespace {

// Printed to stdout for --help, and to stderr after every usage error.
constexpr const char* kUsage =
    "usage: sklad-admin COMMAND ...\n"
    "\n"
    "  demo FOLDER [--cards N] [--contractors N] [--seed S]\n"
    "                         a new data folder with a firm, its operators (passwords printed\n"
    "                         once), stock cards and contractors; refuses a folder with files\n"
    "  check FOLDER [MM.YY]   check the settlements and every index of a period (default: the firm's\n"
    "                         current one); read only, safe while copies of the program run\n"
    "  print FOLDER KIND NUMBER [--period MM.YY] [--pdf FILE | --printer DEST]\n"
    "                         print a stored document with the program's own printout (sales\n"
    "                         invoices) to a PDF file or a CUPS destination (default: the\n"
    "                         default destination)\n"
    "  --help                 this text\n"
    "\n"
    "Exit status: 0 all is well, 1 the check found faults or the document was not printed,\n"
    "2 a wrong command line or a folder that cannot be read.\n";

// Returns 2 so that a caller can return its result directly as the exit status.
int usage_error(const std::string& why) {
    std::cerr << "sklad-admin: " << why << "\n\n" << kUsage;
    return 2;
}

// The program's routines report in code page 852; the terminal gets UTF-8.
std::string out(const std::string& cp852) { return platform::text::to_utf8(cp852); }

int run_check(const std::vector<std::string>& args) {
    // args[0] is "check", so two words mean no period and three mean a period is given.
    if (args.size() < 2 || args.size() > 3) return usage_error("check needs a FOLDER and at most a period");
    // check_folder takes no folder argument, so the folder must be entered first and everything it
    // reads is relative to it.
    if (::chdir(args[1].c_str()) != 0) {
        std::cerr << "sklad-admin: cannot enter " << args[1] << "\n";
        return 2;
    }
    // An empty period string stands for the firm's current period.
    const sklad::FolderCheck check = sklad::check_folder(args.size() == 3 ? args[2] : "");
    if (!check.error.empty()) {
        std::cerr << "sklad-admin: " << out(check.error) << "\n";
        return 2;
    }
    for (const std::string& f : check.failures) std::cout << out(f) << "\n";
    std::cout << sklad::check_summary(check) << std::endl;
    // Each failure is printed on its own line before the summary. Exit 1 means at least one
    // failure.
    return check.failures.empty() ? 0 : 1;
}

// A whole number option value within [low, high]; nullopt when it is not one.
std::optional<long long> number_option(const std::string& text, long long low, long long high) {
    // Only digits are accepted, so signs and spaces are refused. At most 9 digits keeps stoll
    // within range: "1234567890" is refused before conversion.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return std::nullopt;
    const long long v = std::stoll(text);
    if (v < low || v > high) return std::nullopt;
    return v;
}

int run_demo(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage_error("demo needs a FOLDER");
    sklad::DemoOptions o;
    // Options are read in pairs starting at args[2]. An option in last place has no value and is
    // refused.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& opt = args[i];
        if (i + 1 >= args.size()) return usage_error(opt + " needs a value");
        const std::string& value = args[++i];
        std::optional<long long> v;
        // A value outside an option's range leaves v empty and falls to "bad option". For example,
        // "--cards 0" is refused because the range starts at 1.
        if (opt == "--cards" && (v = number_option(value, 1, 1000000))) o.cards = static_cast<int>(*v);
        else if (opt == "--contractors" && (v = number_option(value, 1, 9999))) o.contractors = static_cast<int>(*v);
        else if (opt == "--seed" && (v = number_option(value, 0, 4000000000LL))) o.seed = static_cast<unsigned>(*v);
        else return usage_error("bad option " + opt + " " + value);
    }
    const std::filesystem::path folder = args[1];
    std::error_code e;
    // The error_code forms do not throw. A folder that exists and holds any entry is refused,
    // while an existing empty folder is used.
    if (std::filesystem::exists(folder, e) && !std::filesystem::is_empty(folder, e)) {
        std::cerr << "sklad-admin: " << folder.string() << " is not empty: the demo makes a new data folder\n";
        return 2;
    }
    // Making a folder that already exists is not an error here. A real failure shows in e, or in
    // the chdir that follows.
    std::filesystem::create_directories(folder, e);
    if (e || ::chdir(folder.c_str()) != 0) {
        std::cerr << "sklad-admin: cannot make " << folder.string() << "\n";
        return 2;
    }
    // The bar is drawn only when stderr is a terminal, so redirected output gets no
    // carriage-return lines.
    const bool bar = ::isatty(2) != 0;
    int shown = -1;
    const sklad::DemoResult r = sklad::make_demo_folder(o, [&](int done, int total) {
        // Example: 37 of 200 done gives 18%, drawn as 3 '#' and 17 spaces within the 20-wide bar.
        // A total of 0 counts as 100%.
        const int percent = total > 0 ? done * 100 / total : 100;
        // The bar is redrawn only when the whole percent changes, not on every progress call.
        if (!bar || percent == shown) return;
        shown = percent;
        std::cerr << "\r[" << std::string(static_cast<std::size_t>(percent / 5), '#')
                  << std::string(static_cast<std::size_t>(20 - percent / 5), ' ') << "] " << percent << "%" << std::flush;
    });
    // Ends the bar's line so the report does not start on it.
    if (bar) std::cerr << "\n";
    if (!r.error.empty()) {
        std::cerr << "sklad-admin: " << r.error << " (see bledy.txt in the folder)\n";
        // A failed demo exits 1 here, not 2.
        return 1;
    }
    std::cout << "Period " << r.period << ": " << r.cards << " stock cards, " << r.contractors << " contractors.\n"
              << "Operators (the passwords are shown only now):\n";
    for (const sklad::DemoOperator& p : r.operators)
        std::cout << "  " << p.number << "  " << p.name << "  " << p.password << "\n";
    return 0;
}

int run_print(const std::vector<std::string>& args) {
    // print FOLDER KIND NUMBER: args[2] is the kind, args[3] is the number, and options start at
    // args[4].
    if (args.size() < 4) return usage_error("print needs a FOLDER, a KIND and a NUMBER");
    std::string period;
    sklad::PrintTarget target;
    // Each option takes the next word as its value. The --pdf path is made absolute before the
    // chdir below, so a relative name still refers to the caller's directory.
    for (std::size_t i = 4; i < args.size(); ++i) {
        const std::string& o = args[i];
        if (i + 1 >= args.size()) return usage_error(o + " needs a value");
        if (o == "--period") period = args[++i];
        else if (o == "--pdf") target.pdf = std::filesystem::absolute(args[++i]).string();
        else if (o == "--printer") target.printer = args[++i];
        else return usage_error("unknown option " + o);
    }
    // Both targets empty is allowed; the usage text says that means the default destination.
    if (!target.pdf.empty() && !target.printer.empty()) return usage_error("--pdf and --printer exclude each other");
    if (::chdir(args[1].c_str()) != 0) {
        std::cerr << "sklad-admin: cannot enter " << args[1] << "\n";
        return 2;
    }
    // An empty period is passed through when --period was not given.
    const sklad::PrintResult r = sklad::print_document(period, args[2], args[3], target);
    if (!r.error.empty()) {
        std::cerr << "sklad-admin: " << r.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // args holds the words after the program name, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage_error("no command given");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << kUsage;
        return 0;
    }
    const sklad::AdminConsole console;
    // An exception from any command ends the run with exit status 2.
    try {
        if (args[0] == "demo") return run_demo(args);
        if (args[0] == "check") return run_check(args);
        if (args[0] == "print") return run_print(args);
    } catch (const std::exception& e) {
        std::cerr << "sklad-admin: " << e.what() << "\n";
        return 2;
    }
    // Reached only when no command name matched.
    return usage_error("unknown command " + args[0]);
}
