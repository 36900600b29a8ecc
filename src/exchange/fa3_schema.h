#pragma once
// Validation of FA(3) documents against the schema kept in src/exchange/schemas (base schemas
// resolved from that folder, never from the network). Used by the tests and the KSeF simulator.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sklad::exchange {

class Fa3Schema {
  public:
    // The folder holding FA3.xsd; throws std::runtime_error when the schema does not load.
    explicit Fa3Schema(const std::filesystem::path& folder = default_folder());
    ~Fa3Schema();
    Fa3Schema(const Fa3Schema&) = delete;
    Fa3Schema& operator=(const Fa3Schema&) = delete;

    // Empty when `xml` is well formed and valid; otherwise one line per fault.
    std::vector<std::string> errors(std::string_view xml) const;

    static std::filesystem::path default_folder();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sklad::exchange
