/*
 * Reads KSeF's JSON answers. ksef_error_text turns an error body into one line of text and gives
 * "" when it cannot. parse_invoice_status reads an invoice's status and turns every failure into a
 * transient KsefError. Both parse without exceptions first, then catch json exceptions that typed
 * reads raise when a field has another type.
 */
#include "exchange/ksef_answers.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace sklad::exchange {

namespace {

using nlohmann::json;

// The description, then each string detail after "; ": "Invalid" with details ["a", 5, "b"] gives
// "Invalid; a; b".
std::string status_text(const json& status) {
    std::string out = status.value("description", std::string());
    for (const auto& d : status.value("details", json::array()))
        if (d.is_string()) out += "; " + d.get<std::string>();
    return out;
}

// A whole-number field: nullopt when it is there but not a whole number that fits an int (a code
// such as 4.4e20 must not be squeezed into one), `missing` when it is absent.
std::optional<int> int_field(const json& obj, const char* key, int missing = 0) {
    const auto it = obj.find(key);
    if (it == obj.end()) return missing;
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned values are checked apart, since a large one would not fit std::int64_t.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(hi)) return static_cast<int>(v);
    } else if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v >= lo && v <= hi) return static_cast<int>(v);
    }
    return std::nullopt;
}

}  // namespace

// Gives "" for text that is not a JSON object. Each detail becomes "code description (detail)...",
// joined by "; "; a code that is not a whole number prints as 0.
std::string ksef_error_text(const std::string& body) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "";
    std::string out;
    try {
        if (j.contains("exception") && j["exception"].is_object()) {
            for (const auto& d : j["exception"].value("exceptionDetailList", json::array())) {
                if (!d.is_object()) continue;
                if (!out.empty()) out += "; ";
                out += std::to_string(int_field(d, "exceptionCode").value_or(0)) + " " + d.value("exceptionDescription", std::string());
                for (const auto& x : d.value("details", json::array()))
                    if (x.is_string()) out += " (" + x.get<std::string>() + ")";
            }
        } else if (j.contains("title")) {
            // Without `exception`, an answer with `title` gives "title detail".
            out = j.value("title", std::string()) + " " + j.value("detail", std::string());
        }
    } catch (const json::exception&) {
        // A field of another type: the status code alone will have to say it.
    }
    return out;
}

KsefInvoiceStatus parse_invoice_status(const std::string& body) {
    json r = json::parse(body, nullptr, false);
    try {
        // A missing status becomes a json exception, so the one catch below turns every shape
        // fault into KsefError.
        if (r.is_discarded() || !r.is_object() || !r.contains("status") || !r["status"].is_object()) throw json::other_error::create(501, "no status", nullptr);
        KsefInvoiceStatus st;
        const json& s = r["status"];
        const std::optional<int> code = int_field(s, "code");
        if (!code) throw json::other_error::create(501, "a status code that is not a whole number", nullptr);
        st.code = *code;
        st.description = status_text(s);
        st.ksef_number = r.value("ksefNumber", std::string());
        // For code 440 the number is taken from extensions.originalKsefNumber, replacing any
        // top-level ksefNumber, and is "" when absent.
        if (st.code == 440 && s.contains("extensions") && s["extensions"].is_object())
            st.ksef_number = s["extensions"].value("originalKsefNumber", std::string());
        return st;
    } catch (const json::exception& e) {
        // Kind Transient with status 0 marks the answer's form, not an HTTP status, as the cause.
        throw KsefError(KsefError::Kind::Transient, 0, std::string("KSeF answered the invoice status in an unexpected form: ") + e.what());
    }
}

}  // namespace sklad::exchange
