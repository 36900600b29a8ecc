#include "exchange/ksef_config.h"

#include <cstdlib>
#include <fstream>

#include "platform/text/basic.h"
#include "ui/drives.h"

namespace sklad::exchange {

std::filesystem::path ksef_config_path() {
    if (const char* v = std::getenv("SKLAD_KSEF_CONFIG"); v && *v) return v;
    return computer_config_folder() / "ksef";
}

std::optional<KsefSettings> read_ksef_settings(const std::string& nip, const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    KsefSettings s;
    s.api_url = kKsefProduction;
    s.nip = nip;
    std::string any_token;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string key(platform::text::trim(line.substr(0, eq)));
        std::string value(platform::text::trim(line.substr(eq + 1)));
        if (key == "url") s.api_url = value;
        else if (key == "token") any_token = value;
        else if (key == "token." + nip) s.token = value;
    }
    if (s.token.empty()) s.token = any_token;
    if (s.token.empty()) return std::nullopt;
    return s;
}

}  // namespace sklad::exchange
