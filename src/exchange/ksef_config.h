#pragma once
// This computer's KSeF settings, kept outside the shared data folder so that the firm's token never
// travels with the data or its copies: SKLAD_KSEF_CONFIG names the file, else ~/.config/sklad/ksef.
//   url=https://api.ksef.mf.gov.pl/v2
//   token.5261040828=<the firm's KSeF token>
//   offline_certificate.5261040828=/path/to/offline.crt   (PEM, the KSeF certificate of the offline kind)
//   offline_key.5261040828=/path/to/offline.key           (PEM, unencrypted: keep it readable by this account only)
// One token line per firm (by NIP); a plain "token=" line serves every firm; the same for the
// offline certificate and key.

#include <filesystem>
#include <optional>
#include <string>

#include "exchange/ksef_client.h"
#include "exchange/qr.h"

namespace sklad::exchange {

inline constexpr const char* kKsefProduction = "https://api.ksef.mf.gov.pl/v2";

std::filesystem::path ksef_config_path();
// The settings for the firm `nip`, or nullopt when this computer has no token for it.
std::optional<KsefSettings> read_ksef_settings(const std::string& nip, const std::filesystem::path& file = ksef_config_path());

// The firm's offline certificate for KOD II, or nullopt when this computer has none (or a file
// named cannot be read: the invoice then carries KOD I only).
std::optional<OfflineCertificate> read_offline_certificate(const std::string& nip, const std::filesystem::path& file = ksef_config_path());

}  // namespace sklad::exchange
