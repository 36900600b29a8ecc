// Fuzz target: the INI reader of vat.ini. Any bytes must parse without a crash, every lookup must
// answer, and what was read must write out and read back to the same text.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "fuzz_files.h"
#include "printing/ini.h"

using namespace sklad;

namespace {

void write_seeds(const std::filesystem::path& dir) {
    std::ofstream(dir / "seed.ini", std::ios::binary)
        << "; stanowiska\r\n[System]\r\nPrinterName=DEFAULT\r\nPrinterType=WIN32\r\n\r\n[KASA1]\r\n"
           "printername = laser \r\nDF_IpPort=6001\r\nMailCommand=sh \"/opt/poczta/wyslij.sh\" --konto biuro\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = seed_folder()) write_seeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniFile ini = ini_parse(bytes);
    for (const IniSection& s : ini.sections) {
        ini_has_section(ini, s.name);
        for (const IniLine& l : s.lines) ini_read(ini, s.name, l.key);
    }
    const std::string once = ini_text(ini);
    if (ini_text(ini_parse(once)) != once) std::abort();
    ini_write(ini, "System", "PrinterName", "laser");
    if (ini_read(ini_parse(ini_text(ini)), "system", "printername") != "laser") std::abort();
    return 0;
}
