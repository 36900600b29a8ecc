#pragma once
// Documents being entered: a kind, stock cards and entry lines written as line entry leaves them
// (amounts from the shared line arithmetic), and the lines read back.

#include "documents/dd_rows.h"
#include "kinds_fixture.h"
#include "ui/prices.h"

namespace sklad::totals_fixture {

using namespace kinds_fixture;
using platform::Decimal;

inline Decimal D(const char* s) { return *Decimal::parse(s); }

class TotalsTest : public KindsTest {
  protected:
    void SetUp() override {
        KindsTest::SetUp();
        M_DATA = *Date::from_dmy("15.01.2024");
    }
    // A document of a new kind `rd` in price mode `nb`.
    void document(const std::string& rd, const std::string& opis, char r_p, char s_z, char nb = 'N') {
        add_kind(rd, opis, r_p, s_z, 0, nb);
        M_RD = kind_code(rd);
        M_NB = std::string(1, nb);
    }
    void card(const std::string& indeks, const char* code, const char* cena, const char* cena2,
              const char* cena0 = "0", const char* cenam = "0", const char* cena2m = "0") {
        add_records("24\\01\\as", {Row{{"MAG", t("1")}, {"INDEKS", t(indeks)}, {"NAZWA", t("TOWAR " + indeks)},
                                       {"PODATEK0", t(code)}, {"CENA", n0(cena)}, {"CENA2", n0(cena2)},
                                       {"CENA0", n0(cena0)}, {"CENAM", n0(cenam)}, {"CENA2M", n0(cena2m)}}},
                    false, 2);
    }
    // A line priced as entry prices it: value, VAT and gross from quantity x price at its rate.
    void entry(const std::string& indeks, const char* quantity, const char* price, const char* code,
               const char* nb = "N", const char* name = "") {
        const Decimal q = D(quantity), p = D(price);
        const NetVatGross a = std::string(nb) == "B" ? gross_line(q, p, vat_rate(code)) : net_line(q, p, vat_rate(code));
        const Kind k = totals::document_kind();
        const int area = SELECT();
        DBSELECTAREA(4);
        ASSERT_TRUE(DBAPPEND());
        FIELDPUT("RD", M_RD);
        FIELDPUT("R_P", std::string(1, k.r_p));
        FIELDPUT("S_Z", std::string(1, k.s_z));
        FIELDPUT("MAG", std::string("1"));
        FIELDPUT("INDEKS", indeks);
        FIELDPUT("NAZWA", std::string(name[0] ? name : ("TOWAR " + indeks).c_str()));
        FIELDPUT("NB", std::string(nb));
        FIELDPUT("PODATEK0", std::string(code));
        FIELDPUT("ILOSC", q);
        FIELDPUT("CENA", p);
        FIELDPUT("WARTOSC", a.net);
        FIELDPUT("PODATEK", a.vat);
        FIELDPUT("BRUTTO", a.gross);
        DBCOMMIT();
        DBSELECTAREA(area);
    }
    std::vector<std::string> column(Decimal totals::DdLine::*field) {
        std::vector<std::string> v;
        for (const totals::DdLine& l : totals::dd_lines()) v.push_back((l.*field).to_string(2));
        return v;
    }
    std::vector<std::string> codes() {
        std::vector<std::string> v;
        for (const totals::DdLine& l : totals::dd_lines()) v.push_back(l.code);
        return v;
    }
    static Value n0(const char* s) { return Value(D(s)); }
};

}  // namespace sklad::totals_fixture
