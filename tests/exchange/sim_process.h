/*
 * Runs the KSeF simulator as a child process for one test and gives the tests its settings and
 * control calls. The constructor forks, sends the child's standard output into a pipe and reads
 * its first words, "port N", to learn where it listens; the port stays 0 if that line never comes.
 * settings() points a client at that port with the simulator's NIP and token and short poll
 * timings. mode() posts a JSON mode to /sim/mode, received() reads /sim/received, and the
 * destructor sends SIGTERM and reaps the child.
 */
#pragma once
// The KSeF simulator (build/bin/ksef-sim) as a child process for one test, on a free loopback port.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "exchange/http.h"
#include "exchange/ksef_client.h"

namespace sklad::testing {

inline constexpr const char* kSimNip = "5261040828";
inline constexpr const char* kSimToken = "20260201-EC-SIMULATED-TOKEN-7f3a|nip-5261040828|c0ffee";

class SimProcess {
  public:
    SimProcess() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a test that crashed
            dup2(fds[1], 1);
            close(fds[0]);
            execl(KSEF_SIM, KSEF_SIM, "--nip", kSimNip, "--token", kSimToken, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        if (std::fscanf(out, "port %d", &port_) != 1) port_ = 0;
        std::fclose(out);
    }
    ~SimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Copying is deleted, so one object alone kills and reaps the child.
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v2"; }
    exchange::KsefSettings settings() const {
        exchange::KsefSettings s;
        s.api_url = url();
        s.nip = kSimNip;
        s.token = kSimToken;
        s.timeout = std::chrono::milliseconds(3000);
        // Polls 10 ms apart, up to 50 of them, give a document about half a second to be
        // processed.
        s.poll_interval = std::chrono::milliseconds(10);
        s.poll_attempts = 50;
        return s;
    }
    void mode(const std::string& json) const {
        exchange::http_request("POST", "http://127.0.0.1:" + std::to_string(port_) + "/sim/mode", json, {"Content-Type: application/json"},
                               std::chrono::milliseconds(3000));
    }
    std::string received() const {
        return exchange::http_request("GET", "http://127.0.0.1:" + std::to_string(port_) + "/sim/received", "", {}, std::chrono::milliseconds(3000))
            .body;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace sklad::testing
