/*
 * Runs one real copy of the program on a folder as a child process and reads back what it
 * reported. The constructor forks and starts station_driver with two pipes, one feeding the
 * child's standard input and one carrying its standard output back. read_report collects tagged
 * lines up to READY into a Report. Commands are then written one per line, and reap turns the
 * child's end into a status. Once reaped, pid_ is -1, so the destructor kills and waits only for a
 * child still running.
 */
#pragma once
// A real copy on a folder: the station driver (built next to the test runner) started as a child
// process, with what it reported after its registration.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sklad::testing {

class Station {
  public:
    // workstation_number stays -1 until a STACJA line is read; the driver itself reports 0 when
    // the copy had to end.
    struct Report {
        int workstation_number = -1;
        bool rebuild_indexes = false;
        std::vector<std::string> messages;
        std::string row20, row21;
        // An exact match against a whole message, not a substring.
        bool shown(const std::string& text) const {
            for (const std::string& m : messages)
                if (m == text) return true;
            return false;
        }
    };

    // Starts the driver; `wait` reads its report before returning.
    Station(const std::filesystem::path& folder, const std::string& argument = "",
            std::vector<std::pair<std::string, std::string>> env = {}, bool wait = true) {
        // in carries commands to the child's standard input; out carries its standard output back
        // to the parent.
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
        // The driver is looked up in the directory of the running test binary through
        // /proc/self/exe, so it must be built there and this works only where /proc exists.
        const std::string driver = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "station_driver").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            // Variables are set after the fork, so only the child and the driver it starts see
            // them.
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            const std::string dir = folder.string();
            // An empty argument passes nothing, so the driver sees only the folder.
            if (argument.empty())
                ::execl(driver.c_str(), driver.c_str(), dir.c_str(), static_cast<char*>(nullptr));
            else
                ::execl(driver.c_str(), driver.c_str(), dir.c_str(), argument.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The parent's ends are wrapped in FILE streams; send flushes after every line so the
        // child sees each command at once.
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
        // With wait false the constructor returns before any report, so several copies can be
        // started before one is read.
        if (wait) read_report();
    }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;
    ~Station() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
    }

    // Reads the lines up to READY.
    const Report& read_report() {
        // The loop ends at READY or at the end of the child's output. Each tag is tested as a
        // prefix, and after cuts it off, so "STACJA 3" gives 3. Unknown lines are skipped, and
        // messages add up across calls because report_ is never cleared.
        for (std::string line; next_line(line) && line != "READY";) {
            auto after = [&](const char* tag) { return line.substr(std::string(tag).size()); };
            if (line.rfind("MSG ", 0) == 0) report_.messages.push_back(after("MSG "));
            if (line.rfind("ROW20 ", 0) == 0) report_.row20 = after("ROW20 ");
            if (line.rfind("ROW21 ", 0) == 0) report_.row21 = after("ROW21 ");
            if (line.rfind("INDEKSOWAC ", 0) == 0) report_.rebuild_indexes = after("INDEKSOWAC ") == "1";
            if (line.rfind("STACJA ", 0) == 0) report_.workstation_number = std::stoi(after("STACJA "));
        }
        return report_;
    }
    const Report& report() const { return report_; }
    int workstation_number() const { return report_.workstation_number; }

    // Releases the workstation in order; the exit status.
    int release() { return command("out"); }
    // Ends without releasing anything, as a crash would.
    int quit() { return command("quit"); }
    // Waits for a key, then is sent `signal`; the exit status.
    int end_by(int signal) {
        send("wait");
        ::kill(pid_, signal);
        return reap();
    }
    void kill9() {
        ::kill(pid_, SIGKILL);
        reap();
    }

  private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
    Report report_;

    // Returns false only at end of input with nothing read, so a last line without a newline is
    // still returned once.
    bool next_line(std::string& line) {
        line.clear();
        for (int c; (c = std::fgetc(from_)) != std::char_traits<char>::eof();) {
            if (c == '\n') return true;
            line += static_cast<char>(c);
        }
        return !line.empty();
    }
    void send(const char* text) {
        std::fprintf(to_, "%s\n", text);
        std::fflush(to_);
    }
    int command(const char* text) {
        send(text);
        return reap();
    }
    // A normal exit gives its code; a child ended by a signal gives 128 plus the signal, e.g.
    // SIGKILL (9) gives 137.
    int reap() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

}  // namespace sklad::testing
