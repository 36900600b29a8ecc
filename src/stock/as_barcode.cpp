#include "stock/as_barcode.h"

#include <optional>

#include "session/memvar.h"
#include "ui/console.h"

namespace sklad::stock {

namespace {

std::optional<BarcodeRandom>& run_generator() {
    static std::optional<BarcodeRandom> g;
    return g;
}

const bool generator_registered = register_session_state([] { run_generator().reset(); });

}  // namespace

std::string stored_barcode(std::string_view typed, bool letters_allowed) {
    const std::size_t a = typed.find_first_not_of(' ');
    if (a == std::string_view::npos) return "";
    std::string_view t = typed.substr(a);
    if (letters_allowed) return std::string(t.substr(0, t.find_last_not_of(' ') + 1));
    // The leading number, as VAL reads it; kept as digits, since 20 digits exceed any integer.
    std::size_t end = 0;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
    std::string_view digits = t.substr(0, end);
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(digits.substr(first));
}

std::string scale_label(std::string_view code, std::string_view in_store_prefix, bool document_entry) {
    if (in_store_prefix != "28" || code.size() < 2) return std::string(code);
    const std::string_view p = code.substr(0, 2);
    if (p == "28" || (document_entry && (p == "20" || p == "25"))) return std::string(code.substr(0, 7));
    if (p == "27") return std::string(code.substr(0, 6));
    return std::string(code);
}

long long BarcodeRandom::draw(long long limit) {
    const std::size_t width = std::to_string(limit).size();
    for (;;) {
        seed_ = (seed_ * 31415621 + 1) % kModulus;
        const long long r = limit * ((seed_ * 31415621 + 1) % kModulus) / kModulus;
        if (std::to_string(r).size() == width) return r;
    }
}

BarcodeRandom& barcode_random() {
    std::optional<BarcodeRandom>& g = run_generator();
    if (!g) g.emplace(static_cast<long long>(SECONDS()));
    return *g;
}

void seed_barcode_random(long long seed) { run_generator().emplace(seed); }

}  // namespace sklad::stock
