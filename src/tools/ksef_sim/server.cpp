/*
 * Accepts TCP connections on loopback and handles each one in its own detached thread. That thread
 * reads a single HTTP/1.1 request, passes it to the handler, writes the response with Connection:
 * close and closes the socket. Parsing keeps the method, the path without its query string, header
 * names in lowercase, and a body read up to Content-Length.
 */
#include "tools/ksef_sim/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>
#include <thread>

namespace ksef_sim {

namespace {

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        case 503: return "Service Unavailable";
        // Other statuses, such as the 500 built in serve, get the generic phrase Status.
        default: return "Status";
    }
}

bool read_request(int fd, Request& req) {
    std::string data;
    char buf[65536];
    std::size_t head_end;
    // Reading stops once the blank line ending the headers arrives; a closed connection, or more
    // than about 1 MiB without that line, gives up.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0 || data.size() > (1u << 20)) return false;
        data.append(buf, static_cast<std::size_t>(n));
    }
    std::size_t line_end = data.find("\r\n");
    std::string line = data.substr(0, line_end);
    // Method and path lie before the first and the last space, so "GET /v2/x?a=1 HTTP/1.1" yields
    // GET and, once the query is cut, /v2/x.
    auto sp1 = line.find(' '), sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return false;
    req.method = line.substr(0, sp1);
    req.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
    req.path = req.path.substr(0, req.path.find('?'));
    std::size_t pos = line_end + 2;
    while (pos < head_end) {
        std::size_t e = data.find("\r\n", pos);
        std::string h = data.substr(pos, e - pos);
        auto colon = h.find(':');
        if (colon != std::string::npos) {
            std::string name = h.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = h.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // Leading spaces are removed from values, and a repeated header keeps its last value.
            req.headers[name] = value;
        }
        pos = e + 2;
    }
    std::size_t length = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end()) {
        // Only digits are accepted, and the 64 MiB cap is checked while the digits are added up,
        // so a long digit string cannot wrap the value.
        for (char c : it->second)
            if (c < '0' || c > '9' || length > (64u << 20)) return false;
            else length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    if (length > (64u << 20)) return false;
    // Body bytes that arrived along with the headers count toward the length, and bytes beyond it
    // stay in the body.
    req.body = data.substr(head_end + 4);
    while (req.body.size() < length) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        req.body.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

void write_all(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        // MSG_NOSIGNAL makes a peer that has gone away return an error instead of raising SIGPIPE;
        // on any error the rest of the response is dropped.
        ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

Server::Server(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The socket binds to loopback only; port 0 lets the kernel choose, and getsockname then reads
    // back the port actually assigned.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 64) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

void Server::serve(Handler handler) {
    for (;;) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        // Each connection's thread holds its own copy of the handler, so the handler must cope
        // with concurrent calls.
        std::thread([c, handler] {
            Request req;
            // A request that cannot be read gets no response, and the socket is simply closed.
            if (read_request(c, req)) {
                Response r;
                try {
                    r = handler(req);
                } catch (const std::exception& e) {
                    r = {500, "application/json", std::string("{\"title\":\"simulator fault\",\"detail\":\"") + e.what() + "\"}"};
                }
                std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
                // A 204 goes out with no body and without Content-Type and Content-Length headers.
                if (r.status != 204) out += "Content-Type: " + r.content_type + "\r\nContent-Length: " + std::to_string(r.body.size()) + "\r\n";
                out += "Connection: close\r\n\r\n";
                if (r.status != 204) out += r.body;
                write_all(c, out);
            }
            ::close(c);
        }).detach();
    }
}

}  // namespace ksef_sim
