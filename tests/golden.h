#pragma once
// Whole screens compared with readable 25-row text files kept beside the tests (the folder golden/
// of the test's folder): one row a line, as UTF-8, trailing blanks dropped. When a change of a
// screen is intended, run the test with SKLAD_UPDATE_GOLDEN=1 in the environment: the files are
// written anew instead of compared, and the diff shows what changed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/cp852.h"

namespace sklad::testing {

// 25 rows of code page 852 bytes as the golden files hold them.
inline std::string screen_text(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) {
        std::string line;
        for (char c : row) platform::text::append_utf8(line, platform::text::to_display(static_cast<unsigned char>(c)));
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

// `file` is relative to tests/ ("shell/golden/main_menu.txt").
inline void expect_golden_screen(const std::vector<std::string>& rows, const std::string& file) {
    const std::string path = std::string(SKLAD_TESTS_DIR) + "/" + file;
    const std::string shown = screen_text(rows);
    const char* update = std::getenv("SKLAD_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << shown;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing; SKLAD_UPDATE_GOLDEN=1 writes it";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(shown, expected.str()) << "the screen differs from " << path;
}

}  // namespace sklad::testing
