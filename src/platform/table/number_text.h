#pragma once
// STR() text of numbers that fit 64 bits, without the 128-bit decimal type: index keys and N
// fields are written by the million. Internal to the table engine.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::table::detail {

inline constexpr int64_t kPow10[] = {1,           10,           100,           1000,           10000,          100000,
                              1000000,     10000000,     100000000,     1000000000,     10000000000,    100000000000,
                              1000000000000, 10000000000000, 100000000000000, 1000000000000000, 10000000000000000,
                              100000000000000000, 1000000000000000000};

// STR() of `v` units of 10^-scale, rounded to `decimals` places, right-aligned in `width`.
inline bool write_str(char* out, int width, int64_t v, int scale, int decimals) {
    const bool negative = v < 0;
    uint64_t m = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    if (scale > decimals) {
        const uint64_t f = uint64_t(kPow10[scale - decimals]);
        const uint64_t r = m % f;
        m /= f;
        if (r >= f - r) ++m;  // half away from zero
    } else if (scale < decimals) {
        if (decimals - scale > 18 || m > uint64_t(INT64_MAX) / uint64_t(kPow10[decimals - scale])) return false;
        m *= uint64_t(kPow10[decimals - scale]);
    }
    char buf[48];
    int n = 0;
    for (int k = 0; k < decimals; ++k, m /= 10) buf[n++] = char('0' + m % 10);
    if (decimals > 0) buf[n++] = '.';
    do {
        buf[n++] = char('0' + m % 10);
        m /= 10;
    } while (m > 0);
    const bool any_digit = std::any_of(buf, buf + n, [](char c) { return c > '0' && c <= '9'; });
    if (negative && any_digit) buf[n++] = '-';
    if (n > width) {
        std::memset(out, '*', std::size_t(width));
        return true;
    }
    std::memset(out, ' ', std::size_t(width - n));
    for (int k = 0; k < n; ++k) out[width - 1 - k] = buf[k];
    return true;
}

}  // namespace platform::table::detail
