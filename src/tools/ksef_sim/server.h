#pragma once
// A small HTTP/1.1 server on loopback: one thread per connection, one request per connection.

#include <functional>
#include <map>
#include <string>

namespace ksef_sim {

struct Request {
    std::string method;
    std::string path;  // without the query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct Response {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
};

using Handler = std::function<Response(const Request&)>;

// Binds 127.0.0.1:port (0: any free port) and returns the port; serve() then never returns.
class Server {
  public:
    explicit Server(int port);
    int port() const { return port_; }
    [[noreturn]] void serve(Handler handler);

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace ksef_sim
