// Operator passwords as the table keeps them: a salted slow hash (yescrypt from libcrypt) with
// the letter case the operator typed; older records hold the reversible scramble of an upper-case
// password of up to 10 characters, still accepted until the operator sets a new one.
#include <crypt.h>

#include <cstring>
#include <memory>

#include "operators/operators.h"
#include "operators/record.h"
#include "platform/console/picture.h"

namespace sklad {

using namespace operators_detail;

namespace {

constexpr std::string_view kHashPrefix = "$y$";

// Equal texts, in a time that depends on their lengths only.
bool same_in_constant_time(std::string_view a, std::string_view b) {
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        differ |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
    return differ == 0;
}

// crypt_rn on a buffer of its own (struct crypt_data is too large for the stack of a deep call).
std::string run_crypt(const std::string& phrase, const std::string& setting) {
    auto data = std::make_unique<crypt_data>();
    const char* out = crypt_rn(phrase.c_str(), setting.c_str(), data.get(), sizeof(crypt_data));
    if (out == nullptr || *out == '*') return {};
    return out;
}

}  // namespace

bool is_password_hash(std::string_view stored) { return trim(stored).starts_with(kHashPrefix); }

std::string password_hash(std::string_view typed) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: libcrypt takes them from the system's source.
    if (crypt_gensalt_rn(std::string(kHashPrefix).c_str(), 0, nullptr, 0, setting, sizeof setting) == nullptr) return {};
    return run_crypt(std::string(typed), setting);
}

bool password_accepts(std::string_view stored, std::string_view typed) {
    const std::string kept = trim(stored);
    if (kept.empty()) return true;
    if (is_password_hash(kept)) {
        const std::string again = run_crypt(std::string(typed), kept);
        return !again.empty() && same_in_constant_time(again, kept);
    }
    // The old scheme: letter case ignored, at most 10 characters, both padded to 10.
    if (typed.size() > 10) return false;
    return same_in_constant_time(pad(platform::console::to_upper(typed), 10), pad(stored, 10));
}

std::string stored_password_of(std::string_view typed) {
    if (trim(typed).empty()) return MOJ_ENCODE(std::string(10, ' '));
    return password_hash(typed);
}

}  // namespace sklad
