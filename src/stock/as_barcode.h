#pragma once
// The bar codes of the stock cards: how a typed or scanned code is stored, the in-store scale
// labels, and the program's own random numbers for automatic codes.

#include <optional>
#include <string>
#include <string_view>

namespace sklad::stock {

// A code as KOD13 keeps it (unpadded): with letters allowed (J_KOD13ZN "T") as typed, leading
// blanks dropped; otherwise the number it represents, leading zeros dropped ("" for none).
std::string stored_barcode(std::string_view typed, bool letters_allowed);

// A scale label keeps only the part that names the item: with the in-store prefix "28", a code
// starting "28" keeps 7 characters and one starting "27" 6; document entry also cuts "20" and
// "25" to 7. Any other code is returned as it is.
std::string scale_label(std::string_view code, std::string_view in_store_prefix, bool document_entry = false);

// The generator of automatic codes: seed := (seed x 31415621 + 1) mod 10^8 on each draw, which
// returns the integer part of limit x ((seed x 31415621 + 1) mod 10^8) / 10^8; a result with fewer
// digits than the limit is drawn again.
class BarcodeRandom {
  public:
    explicit BarcodeRandom(long long seed) : seed_(seed % kModulus) {}
    long long draw(long long limit);
    long long seed() const { return seed_; }

  private:
    static constexpr long long kModulus = 100000000;
    long long seed_;
};

// The run's generator, seeded from the seconds since midnight at its first use; a test seeds it.
BarcodeRandom& barcode_random();
void seed_barcode_random(long long seed);

}  // namespace sklad::stock
