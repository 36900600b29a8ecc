/*
 * Sends one HTTP request through libcurl and returns the status and body. libcurl's global state
 * is set up once per process. Each call makes its own easy handle and header list, and unique_ptrs
 * free both on every path, throws included. The body gathers through `collect`; the status is read
 * only after a transfer without a transport error.
 */
#include "exchange/http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace sklad::exchange {

namespace {

// Returning exactly size*n tells libcurl every byte was taken; any other count would abort the
// transfer.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpResponse http_request(const std::string& method, const std::string& url, const std::string& body,
                          const std::vector<std::string>& headers, std::chrono::milliseconds timeout) {
    global_init();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw HttpError("libcurl cannot start", false);
    curl_slist* list = nullptr;
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> list_guard(list, curl_slist_free_all);
    HttpResponse r;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The verb is set as given; a body is attached only for POST, with its size given so that
    // strlen is not used.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "POST") {
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    // The one limit bounds both the connection and the whole exchange.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    // Keeps libcurl from using signals for time-outs, which matters when called from threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    CURLcode rc = curl_easy_perform(c);
    // Only CURLE_OPERATION_TIMEDOUT marks the error as a time-out.
    if (rc != CURLE_OK) {
        // The message names the host and the failure, never the request's headers or body.
        throw HttpError(std::string(curl_easy_strerror(rc)) + (*error ? std::string(": ") + error : ""),
                        rc == CURLE_OPERATION_TIMEDOUT);
    }
    // Any status counts as an answer: a 400 comes back with its body rather than as an exception.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    return r;
}

}  // namespace sklad::exchange
