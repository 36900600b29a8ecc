/*
 * Reads this computer's KSeF settings file as key=value lines, preferring a firm-specific entry
 * over a general one for each key, and builds the client settings and offline certificate from it.
 */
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

namespace {

// The value of `key.<nip>`, else of plain `key`, from this computer's file.
std::string setting_for(const std::filesystem::path& file, const std::string& key, const std::string& nip) {
    // A file that cannot be opened reads as empty. Later lines override earlier ones. For NIP N, a
    // non-empty key.N wins over key, so key.N= with nothing after it falls back to key. A trailing
    // CR is stripped.
    std::ifstream in(file);
    std::string general, own;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string k(platform::text::trim(line.substr(0, eq)));
        if (k == key) general = platform::text::trim(line.substr(eq + 1));
        else if (k == key + "." + nip) own = platform::text::trim(line.substr(eq + 1));
    }
    return own.empty() ? general : own;
}

std::optional<std::string> whole_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::optional<OfflineCertificate> read_offline_certificate(const std::string& nip, const std::filesystem::path& file) {
    const std::string cert = setting_for(file, "offline_certificate", nip);
    const std::string key = setting_for(file, "offline_key", nip);
    // Both paths must be set and both files readable; the files' contents, not their paths, are
    // returned.
    if (cert.empty() || key.empty()) return std::nullopt;
    auto c = whole_file(cert);
    auto k = whole_file(key);
    if (!c || !k) return std::nullopt;
    return OfflineCertificate{*c, *k};
}

std::optional<KsefSettings> read_ksef_settings(const std::string& nip, const std::filesystem::path& file) {
    KsefSettings s;
    s.nip = nip;
    s.token = setting_for(file, "token", nip);
    // Without a token there is no client. The url falls back to production, and the timeouts keep
    // the struct defaults.
    if (s.token.empty()) return std::nullopt;
    s.api_url = setting_for(file, "url", nip);
    if (s.api_url.empty()) s.api_url = kKsefProduction;
    return s;
}

}  // namespace sklad::exchange
