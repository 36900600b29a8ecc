#pragma once
// The bar codes of the stock cards: how a typed or scanned code is stored, the in-store scale
// labels, and the program's own random numbers for automatic codes.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/decimal.h"

namespace sklad::stock {

// A code as KOD13 keeps it (unpadded): with letters allowed (J_KOD13ZN "T") as typed, leading
// blanks dropped; otherwise the number it represents, leading zeros dropped ("" for none).
std::string stored_barcode(std::string_view typed, bool letters_allowed);

// A scale label names the item by its first 7 characters (6 for the prefix "27"); the rest carries
// the weight. On the card file only the in-store prefix "28" (J_KOD13W) is cut, with "27". In
// document entry the code's prefix is cut when it is J_KOD13W and that is "28", "20" or "25", and
// "27" always; there digits 8 to 12 (7 to 12 for "27") of a 12-character label are the quantity
// in thousandths. Any other code is the item code as it is, with no quantity.
struct ScaleLabel {
    std::string item_code;
    std::optional<platform::Decimal> quantity;
};
ScaleLabel scale_label(std::string_view code, std::string_view in_store_prefix, bool document_entry = false);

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
// What the automatic codes draw from: the run's generator, unless a test installs its own draw
// (an empty function puts the generator back).
void set_barcode_draw(std::function<long long(long long limit)> draw);

// On the open `as`: another card than record `except` holds the code (order 2, the descending
// bar code).
bool barcode_taken(const std::string& code, long except = 0);
// On the open `as`: the item code of the card of warehouse `mag` carrying the bar code `code`
// (order 2, the descending bar code); the order and the position are given back.
std::optional<std::string> card_with_barcode(const std::string& code, const std::string& mag);
// A free random code: 4 digits, 5 when the table has more than 8 999 cards; redrawn while it is
// taken or, with `skip_scale_labels` and the in-store prefix "28", while it starts with 28 or
// 27; nullopt after 10 000 draws.
std::optional<std::string> free_random_code(bool skip_scale_labels);
// The automatic code of the current card without one, written on it (the caller holds its lock or
// the table lock): the warehouse and code of a table above 10 000 cards, the item code of a digit
// warehouse and all-digit code, otherwise a free random code. False, with nothing written, and
// "Problem z kodami !" (no_free_code, for the caller to show once it holds no lock), when no free
// code was found.
bool new_card_barcode();
void no_free_code();

}  // namespace sklad::stock

namespace sklad {
// The automatic bar code of the card `mag` + `indeks` when it has none, under its lock; the
// current record stays. False after "Problem z kodami !".
bool ZROB_KOD13(std::string_view mag, std::string_view indeks);
}  // namespace sklad
