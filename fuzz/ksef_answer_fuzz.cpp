// Fuzz target: the readers of the ministry's JSON answers. Any bytes give a result or a KsefError,
// never a crash or another exception.
#include <cstdint>
#include <fstream>

#include "exchange/ksef_answers.h"
#include "fuzz_files.h"

using namespace sklad::exchange;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = seed_folder()) {
        std::ofstream(std::filesystem::path(dir) / "status.json")
            << R"({"ordinalNumber":1,"referenceNumber":"x","invoiceHash":"h","invoicingDate":"2026-02-03T09:15:00Z",)"
               R"("ksefNumber":"5265877635-20250826-0100001AF629-AF","status":{"code":440,"description":"Duplikat faktury",)"
               R"("details":["d"],"extensions":{"originalKsefNumber":"5265877635-20250826-0100001AF629-AF"}}})";
        std::ofstream(std::filesystem::path(dir) / "error.json")
            << R"({"exception":{"exceptionDetailList":[{"exceptionCode":21405,"exceptionDescription":"x","details":["a"]}]}})";
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    (void)ksef_error_text(body);
    try {
        (void)parse_invoice_status(body);
    } catch (const KsefError&) {
    }
    return 0;
}
