/*
 * Fills a new data folder through the program's own table routines. make_demo_folder sets up the
 * firm table and the period's tables, then writes operators, stock cards and contractors in that
 * order, stopping at the first step that fails. All random choices come from one std::mt19937
 * seeded from the options, so the same seed and counts give the same data. Each card and each
 * contractor calls the shared step callback, which counts toward cards plus four times the
 * contractors per class.
 */
#include "admin/demo.h"

#include <array>
#include <random>

#include "contractors/classes.h"
#include "contractors/contractors.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/settings_file.h"
#include "operators/operators.h"
#include "platform/text/cp852.h"
#include "screens/record_form.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/program.h"
#include "stock/as_barcode.h"
#include "ui/console.h"
#include "ui/format.h"
#include "ui/prices.h"

namespace sklad {

namespace {

using platform::text::from_utf8;

// Names, streets and towns with every Polish letter among them.
constexpr std::array<const char*, 12> kSurnames = {"Kowalski", "Nowak",     "Wiśniewski", "Wójcik",
                                                   "Kamiński", "Lewandowski", "Zieliński", "Szymański",
                                                   "Woźniak",  "Dąbrowski",  "Kozłowski",  "Jankowski"};
// Trade words that open contractor names in every class except the third.
constexpr std::array<const char*, 8> kTrades = {"Sklep spożywczy", "Hurtownia", "Piekarnia", "Zakład usługowy",
                                                "Market",         "Apteka",    "Kwiaciarnia", "Przedsiębiorstwo handlowe"};
struct Town {
    const char* name;
    const char* code;
};
// Each town carries its own postal code, so a contractor's code and town always match.
constexpr std::array<Town, 8> kTowns = {{{"Łódź", "90-001"}, {"Kraków", "30-001"}, {"Gdańsk", "80-001"},
                                         {"Poznań", "60-001"}, {"Wrocław", "50-001"}, {"Żywiec", "34-300"},
                                         {"Świnoujście", "72-600"}, {"Zielona Góra", "65-001"}}};
constexpr std::array<const char*, 8> kStreets = {"Piotrkowska", "Źródlana", "Słoneczna", "Żeromskiego",
                                                 "Kościuszki",  "Ogrodowa", "Młyńska",   "Grunwaldzka"};
struct Item {
    const char* name;
    const char* unit;
    const char* vat;
    int cost;  // grosze
};
// VAT codes are two-character strings with a leading space for one-digit rates; they are passed to
// vat_rate and stored in PODATEK0 as they stand.
constexpr std::array<Item, 12> kItems = {{{"Gwoździe 100 mm", "KG", "23", 1250},
                                          {"Farba biała 10 l", "SZT", "23", 8900},
                                          {"Mąka pszenna 1 kg", "SZT", " 5", 289},
                                          {"Cukier 1 kg", "SZT", " 5", 349},
                                          {"Olej rzepakowy 1 l", "SZT", " 5", 799},
                                          {"Woda źródlana 1,5 l", "SZT", " 8", 129},
                                          {"Kawa ziarnista 500 g", "SZT", " 5", 2450},
                                          {"Śruby M8 ocynk.", "SZT", "23", 35},
                                          {"Książka kucharska", "SZT", " 5", 3200},
                                          {"Łopata piaskowa", "SZT", "23", 4100},
                                          {"Żarówka LED 9 W", "SZT", "23", 690},
                                          {"Usługa transportowa", "KM", "23", 250}}};

// Whole grosze to a Decimal amount, e.g. 1250 gives 12.50.
Decimal grosze(long long g) { return Decimal(g) / Decimal(100); }

// The firm record: name, address, tax number and two bank accounts.
bool fill_firm(const std::string& bmr) {
    // Writes one record in area 1 and returns false only when ADD_REC fails; the period string
    // goes into BMR, and REGON holds a checksummed tax number from demo_nip.
    DBSELECTAREA(1);
    if (!ADD_REC(1)) return false;
    FIELDPUT("NODB", from_utf8("HURTOWNIA ŻAGIEL Sp. z o.o."));
    FIELDPUT("NODB1", from_utf8("Hurt i detal artykułów różnych"));
    FIELDPUT("UODB", from_utf8("ul. Piotrkowska 120"));
    FIELDPUT("KODB", std::string("90-006"));
    FIELDPUT("MODB", from_utf8("Łódź"));
    FIELDPUT("NIP_KRAJ", std::string("PL"));
    FIELDPUT("REGON", demo_nip(725000017ULL));
    FIELDPUT("TEL", std::string("42 630 00 00"));
    FIELDPUT("BODB", from_utf8("Bank Polski S.A. O/Łódź"));
    FIELDPUT("NRBO", std::string("11 1020 0000 0000 0000 0000 0001"));
    FIELDPUT("BODB1", from_utf8("Bank Spółdzielczy w Żywcu"));
    FIELDPUT("NRBO1", std::string("22 8100 0000 0000 0000 0000 0002"));
    FIELDPUT("BMR", bmr);
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

// The supervisor and two operators, each with a password of its own.
bool fill_operators(std::mt19937& rng, DemoResult& r) {
    if (!create_prawa()) return false;
    auto password = [&] {
        // The alphabet leaves out i, l, o, 0 and 1; sizeof minus one keeps the terminating null
        // out of the draw of 31 characters.
        static constexpr char kLetters[] = "abcdefghjkmnpqrstuvwxyz23456789";
        std::string p;
        for (int i = 0; i < 8; ++i) p += kLetters[rng() % (sizeof kLetters - 1)];
        return p;
    };
    DBSELECTAREA(0);
    if (!NET_USE("prawa", "prawa_demo", true, 1)) return false;
    const struct {
        const char* nr;
        const char* name;
        char rights;
    } people[] = {{"0", "Administrator", 'T'}, {"1", "Anna Żak", 'T'}, {"2", "Piotr Łęcki", 'N'}};
    for (const auto& p : people) {
        const std::string pw = password();
        // Operator "0" is not appended: it overwrites the table's first record under a record
        // lock, while the other two are appended as new records.
        if (std::string(p.nr) != "0" && !DBAPPEND()) return false;
        if (std::string(p.nr) == "0") {
            DBGOTOP();
            if (!RLOCK()) return false;
        }
        FIELDPUT("NR", std::string(p.nr));
        FIELDPUT("NAZWISKO", from_utf8(p.name));
        // Only the stored form of the password goes into the table; the plain one is returned in
        // the result.
        FIELDPUT("HASLO", stored_password_of(pw));
        // The second operator sells and looks up; the first may do everything but the supervisor's work.
        std::string rights(20, 'T');
        if (p.rights == 'N')
            for (int i : {0, 6, 8, 10, 13}) rights[static_cast<std::size_t>(i)] = 'N';
        FIELDPUT("PRAWA", rights);
        // NR_KASY is written only when the table has that field.
        if (FIELDPOS("NR_KASY") > 0) FIELDPUT("NR_KASY", std::string("1"));
        DBCOMMIT();
        DBUNLOCK();
        r.operators.push_back({p.nr, p.name, pw});
    }
    DBCLOSEAREA();
    return true;
}

bool fill_cards(std::mt19937& rng, int count, const std::function<void()>& step, int& made) {
    DBSELECTAREA("as");
    for (int i = 1; i <= count; ++i) {
        const Item& it = kItems[rng() % kItems.size()];
        std::string indeks = std::to_string(i);
        // Indexes are "T" plus the number padded to five digits: 7 gives "T00007", while 123456
        // gets no padding and gives "T123456".
        indeks = "T" + std::string(indeks.size() < 5 ? 5 - indeks.size() : 0, '0') + indeks;
        // Cost is 80 to 120 percent of the base, truncated by integer division, plus one grosz:
        // base 1250 at 100 percent gives 1251, so 12.51.
        const Decimal cost = grosze(it.cost * (80 + static_cast<long long>(rng() % 41)) / 100 + 1);
        // The net price puts a margin of 20 to 50 on the cost.
        const Decimal net = price_from_margin(cost, Decimal(20 + static_cast<long long>(rng() % 31)));
        const Decimal rate = vat_rate(it.vat);
        if (!ADD_REC(5)) return false;
        FIELDPUT("MAG", std::string("1"));
        FIELDPUT("INDEKS", indeks);
        // From the thirteenth card on, the card number is appended to the name, so those names
        // differ even when the same item is drawn.
        FIELDPUT("NAZWA", from_utf8(std::string(it.name) + (i > static_cast<int>(kItems.size()) ? " /" + std::to_string(i) : "")));
        FIELDPUT("JM", std::string(it.unit));
        FIELDPUT("PODATEK0", std::string(it.vat));
        FIELDPUT("CENA0", cost);
        FIELDPUT("CENA_PZ", cost);
        FIELDPUT("CENA", net);
        FIELDPUT("CENA2", gross_of(net, rate));
        DBCOMMIT();
        DBUNLOCK();
        // Called for store "1" and the new index only after the card has been committed and
        // unlocked.
        ZROB_KOD13("1", indeks);
        ++made;
        step();
    }
    return true;
}

bool fill_contractors(std::mt19937& rng, int per_class, const std::function<void()>& step, int& made) {
    for (int number = 1; number <= 4; ++number) {
        const ContractorClass& c = contractor_class(number);
        if (!select_class_table(c)) return false;
        for (int i = 1; i <= per_class; ++i) {
            // Whole eight-character codes: a shorter one typed in a document opens the picker.
            static constexpr const char* kPrefix[] = {"", "KL", "DO", "PR", "IN"};
            std::string code = std::to_string(i);
            // Each class has its own two-letter prefix and a six-digit number, e.g. the twelfth of
            // class 2 is "DO000012"; index 0 of the prefixes is never used.
            code = kPrefix[number] + std::string(code.size() < 6 ? 6 - code.size() : 0, '0') + code;
            const std::string surname = kSurnames[rng() % kSurnames.size()];
            const Town& town = kTowns[rng() % kTowns.size()];
            // Class 3 gets a person's name; the others get a trade followed by a surname.
            std::string name = number == 3 ? std::string("Jan ") + surname
                                           : std::string(kTrades[rng() % kTrades.size()]) + " " + surname;
            // The start value lies between 100000000 and 999999998; demo_nip moves it up to the
            // next number with a valid checksum.
            const std::string nip = demo_nip(100000000ULL + rng() % 899999999ULL);
            form_new(contractor_fields());
            form_blank(contractor_fields());
            memvar_put("M_ODB", Value(code));
            memvar_put("M_NODB", Value(from_utf8(name)));
            memvar_put("M_KODB", Value(std::string(town.code)));
            memvar_put("M_MODB", Value(from_utf8(town.name)));
            memvar_put("M_UODB", Value(from_utf8(std::string("ul. ") + kStreets[rng() % kStreets.size()] + " " +
                                                 std::to_string(1 + rng() % 120))));
            memvar_put("M_NIP_KRAJ", Value(std::string("PL")));
            memvar_put("M_REGON", Value(nip));
            memvar_put("M_TEL", Value("600 " + std::to_string(100 + rng() % 900) + " " + std::to_string(100 + rng() % 900)));
            memvar_put("M_SPZ", Value(std::string(number == 1 && i % 3 == 0 ? "G" : "P")));
            memvar_put("M_TEZ", Value(Decimal(number == 1 && i % 3 == 0 ? 0 : 14)));
            // Only class 1 gets a credit limit, 5000 to 20000 in steps of 5000.
            if (number == 1) memvar_put("M_KREDYT", Value(Decimal(5000 * (1 + static_cast<long long>(rng() % 4)))));
            const AppendResult added = append_contractor(code, nip);
            // The form is released before the result is checked, so it is released on failure too.
            form_release(contractor_fields());
            if (added != AppendResult::Added) return false;
            ++made;
            step();
        }
    }
    return true;
}

}  // namespace

// Walks upward from the nine digits, wrapping past 999999999, skipping numbers with a leading zero
// and those whose weighted sum modulo 11 is 10. For 725000017 the sum is 142, remainder 10, so it
// moves on; 725000018 sums to 149, remainder 6, giving "725-000-01-86".
std::string demo_nip(unsigned long long nine_digits) {
    static constexpr int kWeights[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    for (unsigned long long n = nine_digits % 1000000000ULL;; n = (n + 1) % 1000000000ULL) {
        std::string d = std::to_string(n);
        d.insert(0, 9 - d.size(), '0');
        if (d[0] == '0') continue;
        int sum = 0;
        for (int i = 0; i < 9; ++i) sum += (d[static_cast<std::size_t>(i)] - '0') * kWeights[i];
        if (sum % 11 == 10) continue;
        d += static_cast<char>('0' + sum % 11);
        return d.substr(0, 3) + "-" + d.substr(3, 3) + "-" + d.substr(6, 2) + "-" + d.substr(8, 2);
    }
}

DemoResult make_demo_folder(const DemoOptions& o, const std::function<void(int, int)>& progress) {
    DemoResult r;
    std::mt19937 rng(o.seed);
    // With the defaults this is 200 + 4 × 40 = 360 steps.
    const int total = o.cards + 4 * o.contractors;
    int done = 0;
    auto step = [&] {
        ++done;
        if (progress) progress(done, total);
    };
    const Date today = DATE();
    // Month and two-digit year, each formatted two wide, with a leading blank turned into '0':
    // month 3 of a year ending in 25 gives " 3.25", then "03.25".
    r.period = Decimal(today.month()).str(2, 0) + "." + Decimal(today.year() % 100).str(2, 0);
    if (r.period[0] == ' ') r.period[0] = '0';
    if (r.period[3] == ' ') r.period[3] = '0';

    STACJA = 1;  // the lone copy that sets the folder up
    settings_at_start("");
    TWORZ_FIRMA();
    DBSELECTAREA(1);
    // fill_firm runs only when the table opens; these early returns leave without the closing
    // calls at the end.
    if (!NET_USE("firma", "firma", true, 1) || !fill_firm(r.period)) {
        r.error = "the firm table could not be made";
        return r;
    }
    if (!INIT_NTX()) {
        r.error = "the period's tables could not be made";
        return r;
    }
    // The first failing step sets the error and skips the rest; the counts already made stay in
    // the result.
    if (!fill_operators(rng, r)) r.error = "the operator table could not be made";
    else if (!fill_cards(rng, o.cards, step, r.cards)) r.error = "the stock cards could not be written";
    else if (!fill_contractors(rng, o.contractors, step, r.contractors)) r.error = "the contractors could not be written";
    // Reached after any fill failure too, so the period and all areas are closed.
    close_period();
    DBCLOSEALL();
    return r;
}

}  // namespace sklad
