#pragma once
// The program's entry: the command line, the console, the start-up sequence and the main menu.

#include <string>
#include <string_view>
#include <vector>

namespace sklad {

// What the command line asked for: the program takes at most one argument.
struct CommandLine {
    bool ok = true;
    std::string argument;  // empty when none was given
    std::string error;     // why the command line was refused
};

CommandLine parse_command_line(const std::vector<std::string>& args);

// The start-up, the main menu and the end of work on the installed console; the exit code.
int sklad_start(std::string_view argument);

// Resets the document buffer: kind "SD ", no contractor, today's dates.
void reset_document();

// Runs the program in the terminal; returns the process exit code.
int sklad_main(const std::vector<std::string>& args);

}  // namespace sklad
