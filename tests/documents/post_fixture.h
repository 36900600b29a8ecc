#pragma once
// A period with the working set's kinds (FV sale, PZ purchase, MM move, WZ note), customer K1 and the cards
// 1/A (5 at 9.00) and 1/B (10 at 4.00); helpers that fill the header and the entry table as the
// editor leaves them, and read what posting stored.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/catalogue.h"
#include "contractors/ledger.h"
#include "data/posting_intent.h"
#include "documents/posting.h"
#include "documents/posting_apply.h"
#include "documents/table_scope.h"
#include "line_reserve_fixture.h"
#include "posting_fixture.h"
#include "session/operator.h"
#include "session/program.h"

namespace sklad::post_fixture {

using namespace sklad::line_fixture;
namespace fs = std::filesystem;

using posting_fixture::expect_books_sound;

inline std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

class PostTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        // FV, PZ, MM and WZ are kinds of the working set.
        add_records("24\\01\\zo", {Row{{"ODB", t("K1")}, {"NODB", t("KLIENT PIERWSZY")}}}, false, SELECT("zo"));
        add_card("A", "5", "0", "0", {{"CENA0", d("9")}, {"B_BO_I", d("5")}});
        add_card("B", "10", "0", "0", {{"CENA0", d("4")}, {"B_BO_I", d("10")}});
        M_NR = "1";
    }

  public:

    // The header of a new document of `rd` for `odb`, paid `spz` (14 days).
    static void header(const std::string& rd, const std::string& odb, const std::string& spz) {
        M_RD = kind_code(rd);
        M_NRD = std::string(8, ' ');
        M_DATA = DATE();
        M_ODB = pad(odb, 8);
        M_SPZ = spz;
        M_TEZ = 14;
        M_MAG = "1";
        M_ODBIORCA = std::string(50, ' ');
    }
    // A line of the entry table at rate 23, holding `reserved` on its card.
    static void line(const std::string& indeks, const char* q, const char* price, const char* reserved = "0",
                     const std::string& mag = "1") {
        const SelectedArea back;
        DBSELECTAREA("dd");
        ASSERT_TRUE(DBAPPEND());
        const Decimal qd = *Decimal::parse(q), p = *Decimal::parse(price);
        const Decimal value = (qd * p).round(2), vat = (value * Decimal(23) / Decimal(100)).round(2);
        FIELDPUT("RD", M_RD);
        FIELDPUT("MAG", mag);
        FIELDPUT("INDEKS", pad(indeks, 8));
        FIELDPUT("NAZWA", pad("TOWAR " + indeks, 30));
        FIELDPUT("JM", std::string("SZT"));
        FIELDPUT("ILOSC", qd);
        FIELDPUT("CENA", p);
        FIELDPUT("CENA0", p);
        FIELDPUT("NB", std::string("N"));
        FIELDPUT("PODATEK0", std::string("23"));
        FIELDPUT("WARTOSC", value);
        FIELDPUT("PODATEK", vat);
        if (FIELDPOS("RESERVED") > 0) FIELDPUT("RESERVED", *Decimal::parse(reserved));
        DBCOMMIT();
    }

    // A field of card mag/indeks read from disk; nullopt when there is no such card.
    static std::optional<Decimal> card_of(const std::string& mag, const std::string& indeks, const char* field) {
        TableScope as("as", 1);
        if (!DBSEEK(Value(mag + pad(indeks, 8)))) return std::nullopt;
        DBGOTO(RECNO());
        return field_number(field);
    }
    static Decimal at(const std::string& mag, const std::string& indeks, const char* field) {
        return card_of(mag, indeks, field).value_or(Decimal(-999));
    }
    // The live records of `alias` whose RD+NRD is the document's.
    static int records(const std::string& alias, const std::string& rd, const std::string& nrd) {
        TableScope t(alias, 0);
        int n = 0;
        for (DBGOTOP(); !EOF(); DBSKIP())
            if (field_text("RD") == kind_code(rd) && field_text("NRD") == nrd) ++n;
        return n;
    }
    static Decimal header_field(const std::string& rd, const std::string& nrd, const char* field) {
        TableScope t("dowod", 1);
        if (!DBSEEK(Value(kind_code(rd) + nrd))) return Decimal(-999);
        return field_number(field);
    }
    static Decimal contractor(const char* field) {
        TableScope zo("zo", 1);
        if (!DBSEEK(Value(pad("K1", 8)))) return Decimal(-999);
        DBGOTO(RECNO());
        return field_number(field);
    }
    static void set_card_reserved(const std::string& indeks, const char* reserved) {
        TableScope as("as", 1);
        ASSERT_TRUE(DBSEEK(Value("1" + pad(indeks, 8))));
        ASSERT_TRUE(REC_LOCK(1));
        FIELDPUT("REZERWA0", *Decimal::parse(reserved));
        DBCOMMIT();
        DBUNLOCK();
    }
    static long LASTREC_of_dd() {
        TableScope dd("dd");
        long n = 0;
        for (DBGOTOP(); !EOF(); DBSKIP()) ++n;
        return n;
    }
    static long long counter_of(const std::string& rd) { return find_kind(rd)->nrd; }

    // The bytes of the period's shared tables, to show that nothing changed.
    static std::string tables_bytes() {
        std::string all;
        for (const char* name : {"as", "dowod", "dow", "fa_n", "slow", "zo"}) {
            std::ifstream in(fs::path("24/01") / (std::string(name) + ".dbf"), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            all += name + std::string(":") + s.str();
        }
        return all;
    }
};

}  // namespace sklad::post_fixture
