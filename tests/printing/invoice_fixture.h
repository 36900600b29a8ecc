#pragma once
// A saved sale as posting leaves it, for the invoice printout: the firm, a buyer, the document
// kinds, a header in `dowod` and its lines in `dow`, written straight into tables of the
// catalogue's layouts. Spool files are compared with readable text files in golden/ (control
// bytes spelt out); SKLAD_UPDATE_GOLDEN=1 rewrites them.

#include <cstdlib>
#include <map>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/layouts.h"
#include "platform/table/structure.h"
#include "platform/text/cp852.h"
#include "printing/faktura.h"
#include "printing/druk.h"
#include "printing_fixture.h"
#include "session/program.h"
#include "session/settings.h"

namespace sklad::testing {

using Fields_ = std::map<std::string, Value>;

inline Value txt(std::string_view s) { return Value(std::string(s)); }
inline Value dec(const char* s) { return Value(Decimal::val(s)); }
inline Value day(int y, int m, int d) { return Value(Date::from_ymd(y, m, d)); }

// Spool bytes as a person reads them: code page 852 as UTF-8, ESC, BS and FF spelt out, one
// printed line a text line.
inline std::string readable_spool(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += "\n";
            ++i;
        } else if (c == 0x1b) {
            out += "{ESC}";
        } else if (c == 0x08) {
            out += "{BS}";
        } else if (c == 0x0c) {
            out += "{FF}";
        } else if (c < 32) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "{%02X}", c);
            out += buf;
        } else {
            platform::text::append_utf8(out, platform::text::to_display(c));
        }
    }
    return out + "\n";
}

inline void expect_golden_spool(const std::string& bytes, const std::string& name) {
    const std::string path = std::string(SKLAD_TESTS_DIR) + "/printing/golden/" + name;
    const std::string shown = readable_spool(bytes);
    if (const char* u = std::getenv("SKLAD_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::ofstream(path, std::ios::binary) << shown;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing; SKLAD_UPDATE_GOLDEN=1 writes it";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(shown, expected.str()) << "the printout differs from " << path;
}

class InvoiceTest : public PrintingTest {
  protected:
    void SetUp() override {
        PrintingTest::SetUp();
        M_NAZWISKO = "Jan Wystawca";
        register_invoice_printouts();
        ASSERT_TRUE(TWORZ(structure_firma("firma", 2), true, 1));
        DBSELECTAREA(1);
        ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
        add_here({{"NODB", txt("HURTOWNIA ŻAGIEL sp. z o.o."_852)}, {"NODB1", txt("Hurt i detal")},
                  {"UODB", txt("Długa 5"_852)}, {"KODB", txt("90-001")}, {"MODB", txt("Łódź"_852)},
                  {"TEL", txt("42 600 00 00")}, {"REGON", txt("7250000000")},
                  {"BODB", txt("Bank Polski S.A.")}, {"NRBO", txt("11 1020 0000 0000 0000 0000 0001")}});
        for (const char* alias : {"zo", "dow", "dowod", "slow"}) open(alias);
        add("slow", {{"RD", txt("FV ")}, {"OPIS", txt("Faktura VAT")}, {"R_P", txt("R")}, {"S_Z", txt("S")}, {"NB", txt("N")}});
        add("slow", {{"RD", txt("FK ")}, {"OPIS", txt("Korekta faktury")}, {"R_P", txt("K")}, {"S_Z", txt("S")}, {"NB", txt("N")}});
        add("zo", {{"ODB", txt("KOWAL")}, {"NODB", txt("Sklep Kowalski")}, {"UODB", txt("Polna 1")},
                   {"KODB", txt("00-950")}, {"MODB", txt("Warszawa")}, {"REGON", txt("5260000000")}});
    }

    // The catalogue table `alias` created empty in the working folder and open with its orders.
    static void open(const std::string& alias) {
        const CatalogueTable& t = catalogue_tables(alias);
        const std::string structure = t.layout(t.file, {});
        ASSERT_TRUE(TWORZ(structure, true, 1));
        const std::vector<IndexFile> indexes = t.indexes(platform::table::parse_table_definition(structure).fields);
        DBSELECTAREA(t.area);
        ASSERT_TRUE(NET_USE(t.file, t.alias, false, 1));
        for (const IndexFile& i : indexes) DBCREATEINDEX(i.file, i.key);
        DBCLOSEAREA();
        ASSERT_TRUE(NET_USE(t.file, t.alias, false, 1));
        for (const IndexFile& i : indexes) ORDLISTADD(i.file);
    }
    static void add_here(const Fields_& fields) {
        ASSERT_TRUE(DBAPPEND());
        for (const auto& [name, value] : fields) {
            ASSERT_GT(FIELDPOS(name), 0) << name;
            FIELDPUT(name, value);
        }
        DBCOMMIT();
        DBUNLOCK();
    }
    static void add(const std::string& alias, const Fields_& fields) {
        SelectedArea back;
        DBSELECTAREA(alias);
        add_here(fields);
    }

    // A saved header of kind `rd` number `nrd` to the buyer KOWAL, with `extra` fields.
    void header(const std::string& rd, long nrd, Date date, Fields_ extra = {}) {
        Fields_ f{{"RD", txt(rd)}, {"NRD", txt(Decimal(nrd).str(8, 0))}, {"DATA", Value(date)}, {"ODB", txt("KOWAL")},
                  {"NODB", txt("Sklep Kowalski")}, {"REGON", txt("5260000000")}, {"R_P", txt(rd == "FK " ? "K" : "R")},
                  {"S_Z", txt("S")}, {"SPZ", txt("P")}, {"TEZ", dec("14")}};
        for (auto& [k, v] : extra) f[k] = v;
        add("dowod", f);
        number_ = nrd;
        rd_ = rd;
    }
    // A line of the last header: quantity, net unit price, rate code; value and VAT as posting
    // stores them (value rounded per line, VAT of the line rounded).
    void item(std::string_view name, const char* qty, const char* price, const char* rate, const char* jm = "SZT",
              Fields_ extra = {}) {
        const Decimal q = Decimal::val(qty), p = Decimal::val(price);
        const Decimal value = (q * p).round(2);
        const Decimal r = Decimal::val(rate);
        const Decimal vat = (value * r / Decimal(100)).round(2);
        Fields_ f{{"RD", txt(rd_)}, {"NRD", txt(Decimal(number_).str(8, 0))}, {"LP", txt(Decimal(++lp_).str(3, 0))},
                  {"NAZWA", txt(name)}, {"JM", txt(jm)}, {"ILOSC", Value(q)}, {"CENA", Value(p)}, {"CENA_N", Value(p)},
                  {"WARTOSC", Value(value)}, {"PODATEK", Value(vat)}, {"PODATEK0", txt(rate)}, {"MAG", txt("1")},
                  {"INDEKS", txt("I" + std::to_string(lp_))}, {"S_Z", txt("S")}};
        for (auto& [k, v] : extra) f[k] = v;
        add("dow", f);
    }
    // Positions `dowod` on the document, as the browser or posting leaves it.
    void position(const std::string& rd, long nrd) {
        SelectedArea back;
        DBSELECTAREA("dowod");
        ASSERT_TRUE(DBSEEK(Value(rd + Decimal(nrd).str(8, 0))));
    }
    // Changes fields of the record `alias` is positioned on (or the one `key` finds).
    static void change(const std::string& alias, const std::string& key, const Fields_& fields) {
        SelectedArea back;
        DBSELECTAREA(alias);
        if (!key.empty()) {
            ASSERT_TRUE(DBSEEK(Value(key))) << key;
        }
        ASSERT_TRUE(RLOCK());
        for (const auto& [name, value] : fields) FIELDPUT(name, value);
        DBCOMMIT();
        DBUNLOCK();
    }
    // The first line of a printout that holds `token`, control bytes and all; "" when none.
    static std::string line_with(const std::string& spool, const std::string& token) {
        const auto at = spool.find(token);
        if (at == std::string::npos) return "";
        const auto start = spool.rfind('\n', at), end = spool.find('\r', at);
        return spool.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? std::string::npos : end - (start == std::string::npos ? 0 : start + 1));
    }
    // The invoice printed into the spool file, read back.
    std::string print(const std::string& kind = "FV", const std::string& basis = "N") {
        std::vector<Value> args{Value(kind), Value(basis)};
        EXPECT_TRUE(print_to_file("FV_Faktura", "rob\\wydruk07.prn", args));
        return read("rob/wydruk07.prn");
    }

    long number_ = 0;
    int lp_ = 0;
    std::string rd_;
};

}  // namespace sklad::testing
