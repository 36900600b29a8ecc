#pragma once
// One HTTP exchange over libcurl. A transport failure (no connection, a time-out) throws
// HttpError; any answer, whatever its status, is returned.

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace sklad::exchange {

class HttpError : public std::runtime_error {
  public:
    HttpError(const std::string& what, bool timed_out) : std::runtime_error(what), timed_out_(timed_out) {}
    bool timed_out() const { return timed_out_; }

  private:
    bool timed_out_;
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

// `headers` are whole lines ("Authorization: Bearer ..."). Nothing of the request is ever printed
// or logged: it may carry the firm's token.
HttpResponse http_request(const std::string& method, const std::string& url, const std::string& body,
                          const std::vector<std::string>& headers, std::chrono::milliseconds timeout);

}  // namespace sklad::exchange
