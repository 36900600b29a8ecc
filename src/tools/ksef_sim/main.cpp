// ksef-sim --nip NIP --token TOKEN [--port N]
// Serves a stand-in for the KSeF API 2.0 on 127.0.0.1 (base address http://127.0.0.1:N/v2) and
// prints "port N" once it listens. For the tests and for training an operator without the ministry.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/ksef_sim/api.h"
#include "tools/ksef_sim/server.h"

int main(int argc, char** argv) {
    std::string nip, token;
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--nip")) nip = argv[i + 1];
        else if (!std::strcmp(argv[i], "--token")) token = argv[i + 1];
        else if (!std::strcmp(argv[i], "--port")) port = std::atoi(argv[i + 1]);
    }
    if (nip.empty() || token.empty()) {
        std::fprintf(stderr, "usage: ksef-sim --nip NIP --token TOKEN [--port N]\n");
        return 2;
    }
    try {
        ksef_sim::Api api(nip, token);
        ksef_sim::Server server(port);
        std::printf("port %d\n", server.port());
        std::fflush(stdout);
        server.serve([&api](const ksef_sim::Request& r) { return api.handle(r); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ksef-sim: %s\n", e.what());
        return 1;
    }
}
