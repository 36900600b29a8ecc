/*
 * Turns an amount into Polish words for printouts and turns Polish letters into the overprint form
 * of letter, backspace and mark. SLOWNIE splits the whole part into millions, thousands and units.
 * It spells each three-digit group with group_words and adds the matching noun form from noun,
 * then appends the grosze as digits over 100. The whole text passes through l_text last, and
 * USUN_CHR8 undoes that by dropping each backspace with the character after it.
 */
#include "ui/slownie.h"

#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "platform/text/overstrike.h"

namespace sklad {

using platform::text::trim;

using platform::Decimal;

std::string L(char letter) {
    // A letter with an overprint form becomes base letter, backspace, mark; any other character
    // stays a single character.
    if (auto f = platform::text::overstrike_form(letter)) return {f->base, '\b', f->mark};
    return std::string(1, letter);
}

std::string l_text(std::string_view text) {
    std::string out;
    for (char c : text) out += L(c);
    return out;
}

std::string USUN_CHR8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\b') {
            ++i;  // the mark after the backspace goes too
            continue;
        }
        out += text[i];
    }
    return out;
}

namespace {

const std::string_view kHundreds[] = {"", "sto", "dwieście"_852, "trzysta", "czterysta",
                                      "pięćset"_852, "sześćset"_852, "siedemset", "osiemset", "dziewięćset"_852};
const std::string_view kTeens[] = {"dziesięć"_852,     "jedenaście"_852,   "dwanaście"_852,
                                   "trzynaście"_852,   "czternaście"_852,  "piętnaście"_852,
                                   "szesnaście"_852,   "siedemnaście"_852, "osiemnaście"_852,
                                   "dziewiętnaście"_852};
const std::string_view kTens[] = {"", "", "dwadzieścia"_852, "trzydzieści"_852, "czterdzieści"_852,
                                  "pięćdziesiąt"_852, "sześćdziesiąt"_852, "siedemdziesiąt"_852,
                                  "osiemdziesiąt"_852, "dziewięćdziesiąt"_852};
const std::string_view kUnits[] = {"", "jeden", "dwa", "trzy", "cztery",
                                   "pięć"_852, "sześć"_852, "siedem", "osiem", "dziewięć"_852};

struct Nouns {
    std::string_view one, few, many;
};

std::string group_words(int g) {
    int h = g / 100, t = g / 10 % 10, u = g % 10;
    std::string s;
    auto word = [&s](std::string_view w) {
        s += w;
        s += ' ';
    };
    if (h > 0) word(kHundreds[h]);
    // Ten to nineteen are single words indexed by the units digit, e.g. 14 gives kTeens[4]
    // "czternaście", and no units word follows.
    if (t == 1) {
        word(kTeens[u]);
    } else {
        if (t > 1) word(kTens[t]);
        if (u > 0) word(kUnits[u]);
    }
    return s;
}

std::string noun(int g, const Nouns& n) {
    int t = g / 10 % 10, u = g % 10;
    // Exactly 1 takes the singular; a last digit of 2 to 4 outside the teens takes the few form
    // (23 gives "tysiące"); everything else, 12 to 14, 21 and 5 included, takes the many form.
    std::string_view w = g == 1 ? n.one : (t != 1 && u >= 2 && u <= 4) ? n.few : n.many;
    return std::string(w) + ' ';
}

}  // namespace

std::string SLOWNIE(Decimal amount) {
    const bool refund = amount.negative();
    // Rounded to grosze first, so that 1.999 reads "dwa" and never "jeden 100/100".
    Decimal a = amount.abs().round(2);
    long long n = a.to_int();
    // The cents come from the already rounded fraction, e.g. 1234.50 gives n 1234 and cents 50,
    // written " 50/100".
    int cents = static_cast<int>(((a - Decimal(n)) * Decimal(100)).round(0).to_int());
    std::string cents_text = cents != 0 ? " " + std::to_string(cents) + "/100" : "";

    std::string s;
    // Above 999 999 999 the whole part is written as digits, not words, with the cents text after
    // it.
    if (n > 999999999) {
        s = trim(Decimal(n).str(10, 0) + " " + cents_text);
    } else {
        static const Nouns millions{"milion", "miliony", "milionów"_852};
        static const Nouns thousands{"tysiąc"_852, "tysiące"_852, "tysięcy"_852};
        // E.g. 2 005 310 gives m 2, t 5, u 310: "dwa miliony pięć tysięcy trzysta dziesięć". An
        // amount below 1 gets no word, so 0.50 reads " 50/100".
        int m = static_cast<int>(n / 1000000), t = static_cast<int>(n / 1000 % 1000), u = static_cast<int>(n % 1000);
        if (m > 0) s += group_words(m) + noun(m, millions);
        if (t > 0) s += group_words(t) + noun(t, thousands);
        s += group_words(u);
        s += cents_text;
    }
    if (refund) s = "KWOTA DO ZWROTU " + s;
    // The overprint conversion comes last, so the refund prefix and every number word get it.
    return l_text(s);
}

}  // namespace sklad
