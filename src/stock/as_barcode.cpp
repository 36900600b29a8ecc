/*
 * Makes and checks the KOD13 barcodes of stock cards in the current work area. Codes are looked up
 * through order 2 with the padded code passed through descend, and each lookup restores the record
 * and order it found. A new code is MAG plus INDEKS on large tables, the numeric index for
 * warehouses 1 to 9, or a random draw that an installed hook can replace; the callback given to
 * register_session_state clears the generator and hook. stored_barcode and scale_label turn typed
 * codes into stored form and read weights from scale labels.
 */
#include "stock/as_barcode.h"

#include <optional>

#include <fstream>

#include "data/access.h"
#include "data/engine.h"
#include "platform/table/expr.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/settings.h"
#include "stock/as_form.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad::stock {

namespace {

// Filled on first use by barcode_random, seeded from SECONDS, or by seed_barcode_random.
std::optional<BarcodeRandom>& run_generator() {
    static std::optional<BarcodeRandom> g;
    return g;
}

std::function<long long(long long)>& installed_draw() {
    static std::function<long long(long long)> d;
    return d;
}

// Runs at static initialisation; after the callback empties the generator, the next draw reseeds
// it.
const bool generator_registered = register_session_state([] {
    run_generator().reset();
    installed_draw() = nullptr;
});

// An installed hook takes precedence over the run generator.
long long draw(long long limit) {
    if (installed_draw()) return installed_draw()(limit);
    return barcode_random().draw(limit);
}

// Pads or cuts to LEN_KOD13 so the key compares exactly with the stored field.
std::string padded(std::string code) {
    code.resize(static_cast<std::size_t>(LEN_KOD13), ' ');
    return code;
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The installer's support number, the first line of serwis.txt in the data folder.
std::string support_phone() {
    // Read from the current directory; a missing file or empty first line gives an empty number.
    std::ifstream in("serwis.txt");
    std::string line;
    std::getline(in, line);
    // Drops a trailing carriage return left by CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::string stored_barcode(std::string_view typed, bool letters_allowed) {
    const std::size_t a = typed.find_first_not_of(' ');
    if (a == std::string_view::npos) return "";
    std::string_view t = typed.substr(a);
    // With letters allowed, the code is only trimmed of spaces at both ends.
    if (letters_allowed) return std::string(t.substr(0, t.find_last_not_of(' ') + 1));
    // The leading number, as VAL reads it; kept as digits, since 20 digits exceed any integer.
    std::size_t end = 0;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
    std::string_view digits = t.substr(0, end);
    // Leading zeros are dropped: " 00123AB" gives "123"; all zeros or no leading digits give "".
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(digits.substr(first));
}

ScaleLabel scale_label(std::string_view code, std::string_view in_store_prefix, bool document_entry) {
    // Codes shorter than two characters come back whole with no quantity.
    if (code.size() < 2) return {std::string(code), std::nullopt};
    const std::string_view p = code.substr(0, 2);
    std::size_t item = 0;
    // In document entry, 27 has a six-character item part and 28, 20 or 25 a seven-character one
    // only when it is the in-store prefix; elsewhere labels are read only under prefix 28.
    if (document_entry) {
        if (p == "27") item = 6;
        else if (p == in_store_prefix && (p == "28" || p == "20" || p == "25")) item = 7;
    } else if (in_store_prefix == "28") {
        if (p == "28") item = 7;
        else if (p == "27") item = 6;
    }
    if (item == 0) return {std::string(code), std::nullopt};
    ScaleLabel label{std::string(code.substr(0, item)), std::nullopt};
    // The digits after the item up to position 12 are the weight in thousandths: 2812345001250
    // gives item 2812345 and 125/1000 = 0.125; a non-digit leaves no quantity.
    if (document_entry && code.size() >= 12) {
        const std::string_view digits = code.substr(item, 12 - item);
        if (digits.find_first_not_of("0123456789") == std::string_view::npos)
            label.quantity = platform::Decimal::val(digits) / platform::Decimal(1000);
    }
    return label;
}

long long BarcodeRandom::draw(long long limit) {
    // The result must have as many digits as limit: with limit 9999, draws below 1000 are
    // repeated, so only 1000 to 9998 come back.
    const std::size_t width = std::to_string(limit).size();
    for (;;) {
        // A linear congruential step; the returned value is scaled from one further step that is
        // not stored.
        seed_ = (seed_ * 31415621 + 1) % kModulus;
        const long long r = limit * ((seed_ * 31415621 + 1) % kModulus) / kModulus;
        if (std::to_string(r).size() == width) return r;
    }
}

BarcodeRandom& barcode_random() {
    std::optional<BarcodeRandom>& g = run_generator();
    if (!g) g.emplace(static_cast<long long>(SECONDS()));
    return *g;
}

void seed_barcode_random(long long seed) { run_generator().emplace(seed); }

void set_barcode_draw(std::function<long long(long long)> d) { installed_draw() = std::move(d); }

bool barcode_taken(const std::string& code, long except) {
    // The caller's record and order are saved so the search leaves its position untouched.
    const long here = RECNO();
    const int order = ORDSETFOCUS(2);
    const std::string key = padded(code);
    bool taken = false;
    if (DBSEEK(platform::table::descend(platform::Value(key)))) {
        // Walks every card with the same code; the card numbered except does not count, so a
        // card's own code is not reported as taken.
        for (; !EOF() && field_text("KOD13") == key && !taken; DBSKIP(1)) taken = RECNO() != except;
    }
    ORDSETFOCUS(order);
    DBGOTO(here);
    return taken;
}

std::optional<std::string> card_with_barcode(const std::string& code, const std::string& mag) {
    const long here = RECNO();
    const int order = ORDSETFOCUS(2);
    const std::string key = padded(code);
    std::optional<std::string> found;
    // An empty code is never looked up.
    if (!code.empty() && DBSEEK(platform::table::descend(platform::Value(key)))) {
        // Only the first character of MAG is compared; the INDEKS of the first match is returned.
        for (; !EOF() && field_text("KOD13") == key && !found; DBSKIP(1))
            if (field_text("MAG").substr(0, 1) == mag.substr(0, 1)) found = field_text("INDEKS");
    }
    ORDSETFOCUS(order);
    DBGOTO(here);
    return found;
}

std::optional<std::string> free_random_code(bool skip_scale_labels) {
    // Tables with more than 8999 records draw five-digit codes, smaller ones four-digit codes.
    const long long limit = LASTREC() > 8999 ? 99999 : 9999;
    // Codes starting 27 or 28 are skipped only when asked and the in-store label prefix is 28.
    const bool labels = skip_scale_labels && J_KOD13W == "28";
    // Gives up after 10000 draws, returning no code.
    for (int i = 0; i < 10000; ++i) {
        const std::string code = std::to_string(draw(limit));
        if (labels && (code.starts_with("28") || code.starts_with("27"))) continue;
        if (!barcode_taken(code)) return code;
    }
    return std::nullopt;
}

bool new_card_barcode() {
    // A table without KOD13, or a card that already has a code, counts as success with nothing
    // written.
    if (!has("KOD13") || !blank(field_text("KOD13"))) return true;
    const std::string mag = field_text("MAG"), indeks = field_text("INDEKS");
    const std::string code_digits = indeks.substr(0, indeks.find_last_not_of(' ') + 1);
    std::string code;
    // Large tables use MAG, INDEKS and four spaces, which padded then cuts or pads to LEN_KOD13.
    if (LASTREC() > 10000) {
        code = mag + indeks + "    ";
    } else if (mag.size() == 1 && mag[0] >= '1' && mag[0] <= '9' && !code_digits.empty() &&
               code_digits.find_first_not_of("0123456789") == std::string::npos) {
        // A card in warehouse 1 to 9 whose trimmed index is all digits takes that index as its
        // code.
        code = code_digits;
    } else {
        // Otherwise a free random code avoiding scale prefixes; none found fails.
        const std::optional<std::string> drawn = free_random_code(true);
        if (!drawn) return false;
        code = *drawn;
    }
    // Written into the current record, so the card must already be locked.
    FIELDPUT("KOD13", padded(code));
    return true;
}

void no_free_code() {
    TONE(800, 1);
    TONE(800, 1);
    // Two beeps, then a window with the support number from serwis.txt.
    _OKNO_("Problem z kodami ! " + support_phone(), 0.0);
}

}  // namespace sklad::stock

namespace sklad {

bool ZROB_KOD13(std::string_view mag, std::string_view indeks) {
    using namespace stock;
    if (!has("KOD13")) return true;
    const long here = RECNO();
    const int order = ORDSETFOCUS(1);
    // Seeks by order 1 on MAG plus as_code(INDEKS); the caller's order is restored before the card
    // is read.
    const bool found = DBSEEK(std::string(mag) + as_code(indeks));
    ORDSETFOCUS(order);
    bool ok = true;
    // A card not found, already coded or not locked is left alone and reported as success.
    if (found && blank(field_text("KOD13")) && REC_LOCK(2.5)) {  // the lock reads the card again
        ok = new_card_barcode();
        DBCOMMIT();
        DBUNLOCK();
    }
    // Returns to the caller's record whether or not a code was made.
    DBGOTO(here);
    if (!ok) no_free_code();
    return ok;
}

}  // namespace sklad
