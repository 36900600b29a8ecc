#pragma once
// Running the real sklad-admin from a test, in the test's data folder.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace sklad::testing {

// sklad-admin with `args` (a shell word list) in the working folder: its exit status and output.
inline std::pair<int, std::string> run_admin(const std::string& args) {
    const std::string command = std::string(SKLAD_ADMIN_PATH) + " " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return {-1, "popen failed"};
    std::string out;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p) != nullptr) out += buf.data();
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace sklad::testing
