/*
 * Lays down books record by record through add_records, so a test can build cards, document
 * headers, lines, ledger entries and customers in the shape a posting leaves them, then end with
 * the books check. BooksTest adds helpers on top of KindsTest: header, line and entry look the
 * kind up with find_kind and copy its R_P, S_Z or KTO letters into the record, so the kind must
 * already be in the working set, which kind() ensures. put() overwrites one field afterwards to
 * plant a fault, and expect_books_sound reports whatever check_books returns.
 */
#pragma once
// Books written record by record as a posting leaves them, and the books check every test that
// changes the books ends with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/books_check.h"
#include "kinds_fixture.h"
#include "session/settings.h"

namespace sklad::posting_fixture {

using namespace kinds_fixture;

// The parse result is dereferenced without a check, so only well-formed decimal text may be
// passed; the same holds for date and its day.month.year text such as "15.01.2024".
inline Value d(const char* s) { return Value(*Decimal::parse(s)); }
inline Value date(const char* dmy) { return Value(*Date::from_dmy(dmy)); }

// The books check finds nothing; otherwise every fault is printed.
inline void expect_books_sound(const BooksCheckOptions& options = {}) {
    // All faults are collected first and then joined one per line, indented by two spaces, so a
    // failing test prints every fault at once instead of stopping at the first.
    const std::vector<std::string> faults = check_books(options);
    std::string all;
    for (const std::string& f : faults) all += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << "the books check found:\n" << all;
}

// Each helper adds or changes one record per call; the last argument of add_records differs by
// table, so a helper must not be reused for another table.
class BooksTest : public KindsTest {
  public:
    using KindsTest::set_counter;


    // A stock card of warehouse 1 unless given.
    void card(const std::string& indeks, const char* bo, const char* in, const char* out, const char* sales,
              const char* ilosc, const std::string& mag = "1") {
        // Every card gets the name "TOWAR " plus its index, with the opening, receipt, issue and
        // sales quantities and the current stock given separately, so a test can make them
        // disagree on purpose.
        add_records("", {Row{{"MAG", t(mag)}, {"INDEKS", t(indeks)}, {"NAZWA", t("TOWAR " + indeks)}, {"B_BO_I", d(bo)},
                             {"B_P_I", d(in)}, {"B_R_I", d(out)}, {"B_R_I_SD", d(sales)}, {"ILOSC", d(ilosc)}}},
                    false, 2);
    }
    void header(const std::string& rd, long long number, const char* spz, const std::string& odb, const char* wartosc0,
                const char* netto, const char* vat) {
        // find_kind's result is dereferenced, so rd must name a kind of the working set; call
        // kind() first for a code it lacks.
        const Kind k = *find_kind(kind_code(rd));
        add_records("", {Row{{"RD", t(kind_code(rd))}, {"NRD", t(nrd(number))}, {"R_P", t(std::string(1, k.r_p))},
                             {"S_Z", t(std::string(1, k.s_z))}, {"KTO", t(std::string(1, k.kto))}, {"ODB", t(odb)},
                             {"DATA", date("15.01.2024")}, {"SPZ", t(spz)}, {"WARTOSC0", d(wartosc0)},
                             {"NETTO", d(netto)}, {"VAT", d(vat)}}},
                    false, 6);
    }
    void line(const std::string& rd, long long number, const char* lp, const std::string& indeks, const char* q,
              const char* cena0, const char* wartosc, const char* vat, const std::string& odb = "K1") {
        // Every line carries warehouse 1, rate "23", NB "N" and the fixed date 15.01.2024,
        // matching the header helper's date so that line and header agree.
        const Kind k = *find_kind(kind_code(rd));
        add_records("", {Row{{"RD", t(kind_code(rd))}, {"NRD", t(nrd(number))}, {"LP", t(lp)}, {"R_P", t(std::string(1, k.r_p))},
                             {"S_Z", t(std::string(1, k.s_z))}, {"MAG", t("1")}, {"INDEKS", t(indeks)}, {"ODB", t(odb)},
                             {"DATA", date("15.01.2024")}, {"ILOSC", d(q)}, {"CENA0", d(cena0)}, {"WARTOSC", d(wartosc)},
                             {"PODATEK", d(vat)}, {"PODATEK0", t("23")}, {"NB", t("N")}}},
                    false, 5);
    }
    // A kind of the working set takes `counter`; a code it lacks is added.
    void kind(const std::string& rd, const std::string& opis, char r_p, char s_z, long long counter) {
        // For a known code only the counter is changed; opis, r_p and s_z are used only when the
        // kind is added.
        if (find_kind(kind_code(rd)))
            set_counter(rd, counter);
        else
            add_kind(rd, opis, r_p, s_z, counter);
    }
    void entry(const std::string& rd, long long number, const std::string& odb, const char* obwn, const char* obma) {
        // The entry's KTO letter comes from the kind, not from the caller, so changing a kind's
        // letters changes the entries this helper writes.
        const Kind k = *find_kind(kind_code(rd));
        add_records("", {Row{{"RD", t(kind_code(rd))}, {"NRD", t(nrd(number))}, {"KTO", t(std::string(1, k.kto))}, {"ODB", t(odb)},
                             {"MAG", t("1")}, {"DATA", date("15.01.2024")}, {"OBWN", d(obwn)}, {"OBMA", d(obma)}}},
                    false, 7);
    }
    // The customer's name is "KLIENT " plus the code, and its two totals are set directly, not
    // summed from entries, so a test can make them disagree with the ledger.
    void customer(const std::string& odb, const char* obwn, const char* obma) {
        add_records("", {Row{{"ODB", t(odb)}, {"NODB", t("KLIENT " + odb)}, {"OBWN", d(obwn)}, {"OBMA", d(obma)}}}, false, 3);
    }
    // Overwrites one field of record `recno` in `alias`, as a faulty writer would.
    void put(const char* alias, long recno, const char* field, const Value& v) {
        SelectedArea back;
        DBSELECTAREA(alias);
        DBGOTO(recno);
        // ASSERT_TRUE returns from put when the lock fails, so the field is left unwritten and the
        // test records the failure.
        ASSERT_TRUE(REC_LOCK(1));
        FIELDPUT(field, v);
        DBUNLOCK();
    }
};

}  // namespace sklad::posting_fixture
