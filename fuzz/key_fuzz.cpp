// Fuzz target: the terminal key decoder. Any bytes must decode key by key to the end, each step
// taking at least one byte (a complete input never waits for more), none past the end.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "fuzz_files.h"
#include "platform/console/key_decode.h"

using platform::console::decode_key;
using platform::console::Decoded;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = seed_folder()) {
        const char* seeds[] = {"\x1b[A\x1b[1;5D\x1bOP\x1b[15~", "\x1bx\x1b\x1b[3~", "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87",
                               "\x1b[200~text\x1b[201~", "\x1b[M !!"};
        int n = 0;
        for (const char* s : seeds) std::ofstream(std::string(dir) + "/seed" + std::to_string(n++), std::ios::binary) << s;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        (void)decode_key(rest, false);  // as the bytes arrive: may ask for more
        const Decoded d = decode_key(rest, true);
        if (d.status == Decoded::Status::Incomplete || d.used == 0 || d.used > rest.size()) std::abort();
        rest.remove_prefix(d.used);
    }
    return 0;
}
