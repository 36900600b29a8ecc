/*
 * Checks that parse_command_line accepts no argument or one, keeping the single one as the
 * argument, and that sklad_main returns nonzero when given two.
 */
#include <gtest/gtest.h>

#include "shell/start.h"

using namespace sklad;

TEST(CommandLine, TakesNoneOrOneArgument) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string argument;
    } cases[] = {
        {{}, true, ""},
        {{"999"}, true, "999"},
        {{"1", "2"}, false, ""},
    };
    for (const auto& c : cases) {
        CommandLine cl = parse_command_line(c.args);
        EXPECT_EQ(cl.ok, c.ok) << testing::PrintToString(c.args);
        EXPECT_EQ(cl.argument, c.argument);
    }
    EXPECT_NE(sklad_main({"a", "b"}), 0);
}
