#pragma once
// A fresh working folder as workstation 7 of computer KASA1, on the headless console, with a
// terminal device (a pseudo-terminal in raw mode) as the workstation's printer, named in this
// computer's own configuration, so that printouts can be read back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/engine.h"
#include "data/settings_file.h"
#include "platform/table/workarea_fixture.h"
#include "session/data.h"
#include "session/printing.h"
#include "ui/app_screen.h"

namespace sklad::testing {

namespace fs = std::filesystem;

class PrintingTest : public AppScreenTest {
  protected:
    ::table_fixture::ScratchFolder dir{true};

    void SetUp() override {
        reset_workareas();
        RESET_SESSION();
        ::setenv("COMPUTERNAME", "KASA1", 1);
        // No print server answers here: a test that reaches one by mistake fails at once.
        ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
        STACJA = 7;
        PLIK = "rob\\wydruk07.prn";
        HH = "24\\01";
        J_PAPIER = 10;
        fs::create_directories("rob");
        open_printer_device();
        ::setenv("XDG_CONFIG_HOME", (dir.path() / "cfg").c_str(), 1);
        set_printer(printer());
        write("vat.ini", "[System]\r\n");
    }
    void TearDown() override {
        SETKEY(K_ALT_Z, {});
        reset_workareas();
        ::unsetenv("COMPUTERNAME");
        ::unsetenv("CUPS_SERVER");
        ::unsetenv("XDG_CONFIG_HOME");
        stop_draining = true;
        if (drain.joinable()) drain.join();
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }

    // This computer's configuration (~/.config/sklad/sklad.ini) with these lines in [System].
    void local_config(const std::string& lines) {
        write((dir.path() / "cfg/sklad/sklad.ini").string(), "[System]\r\n" + lines);
    }
    // The workstation's printer as this computer's configuration names it; "" leaves it to vat.ini.
    void set_printer(const std::string& name) {
        if (name.empty())
            fs::remove(dir.path() / "cfg/sklad/sklad.ini");
        else
            local_config("PrinterName=" + name + "\r\n");
    }

    // The device standing for the printer, and what reached it (once it stops arriving).
    std::string printer() const { return device_path; }
    std::string printed() {
        settle();
        const std::lock_guard<std::mutex> hold(arrived_lock);
        return arrived;
    }
    void clear_printed() {
        settle();
        const std::lock_guard<std::mutex> hold(arrived_lock);
        arrived.clear();
    }

    static void write(const std::string& name, const std::string& bytes) {
        fs::path p(name);
        if (p.has_parent_path()) fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool exists(const std::string& name) { return fs::exists(name); }

    // Row 17, where message windows write, is recorded when the next wait meets this key; the key
    // after it ends the message's wait.
    std::vector<std::string> messages;
    void note_message() {
        SETKEY(K_ALT_Z, [this] { messages.push_back(trim(hc.text(17, 31, 41))); });
        hc.keys("Alt-Z Alt-Q");
    }
    // A pseudo-terminal without line processing, its output read all the time (a printout larger
    // than the terminal's buffer would otherwise stop the writer).
    int master = -1, slave = -1;
    std::string device_path;
    std::mutex arrived_lock;
    std::string arrived;
    std::atomic<bool> stop_draining{false};
    std::atomic<long> drained{0};
    std::thread drain;

    void open_printer_device() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        device_path = ::ptsname(master);
        slave = ::open(device_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(slave, 0);
        termios raw{};
        ASSERT_EQ(::tcgetattr(slave, &raw), 0);
        ::cfmakeraw(&raw);
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
        drain = std::thread([this] {
            char buf[4096];
            while (!stop_draining) {
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
                // Read under the lock, so bytes taken from the terminal are never in neither place.
                const std::lock_guard<std::mutex> hold(arrived_lock);
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n <= 0) continue;
                arrived.append(buf, static_cast<std::size_t>(n));
                drained += n;
            }
        });
    }
    // Until nothing waits in the terminal and nothing has arrived for a while: the terminal hands
    // written bytes over later, and later still on a loaded machine.
    void settle() {
        int quiet = 0;
        for (int i = 0; i < 500 && quiet < 5; ++i) {
            int waiting = 0;
            const long before = drained;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            {
                const std::lock_guard<std::mutex> hold(arrived_lock);
                ::ioctl(master, FIONREAD, &waiting);
            }
            quiet = waiting == 0 && drained == before ? quiet + 1 : 0;
        }
    }

    static std::string trim(std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    // A line "Key:   value" of pdfinfo's output: the value.
    static std::string info_field(const std::string& info, const std::string& key) {
        std::istringstream lines(info);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(key + ":")) return line.substr(line.find_first_not_of(' ', key.size() + 1));
        return "(none)";
    }

    // A spool file of `n` lines "wiersz 001 ..." (CR LF between lines, as QOUT writes them).
    static std::string numbered_lines(int n, const std::string& tail = "") {
        std::string out;
        for (int i = 1; i <= n; ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "wiersz %03d", i);
            out += std::string(i > 1 ? "\r\n" : "") + buf + tail;
        }
        return out;
    }
};

}  // namespace sklad::testing
