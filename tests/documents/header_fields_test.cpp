// The header's date and payment validators over the tables of period 01.2024 (today 15.01.2024):
// what they read from the open headers and what they show.
#include "documents/header_fields.h"

#include "kinds_fixture.h"
#include "session/settings.h"

using namespace sklad;
using namespace sklad::kinds_fixture;

namespace {

// Parses a dd.mm.yyyy literal and dereferences it, so only valid dates are passed.
Date d(const char* dmy) { return *Date::from_dmy(dmy); }

TEST_F(KindsTest, TheDateFieldReadsThePeriodTheRightsAndThePreviousNumber) {
    EXPECT_EQ(open_period().first, d("01.01.2024"));
    EXPECT_EQ(open_period().last, d("31.01.2024"));
    M_RD = "FV ";
    M_NRD = nrd(42);
    // Without right 14 any date is refused with the rights message.
    M_PRAWA = "TTTTTTTTTTTTTNTTTTTT";  // all but right 14
    M_DATA = d("14.01.2024");
    EXPECT_FALSE(SPR_DATA());
    EXPECT_TRUE(told("NIE MASZ PRAWA !!!!"));

    // A date outside the open period fails and is reset to today.
    M_DATA = d("05.03.2024");
    EXPECT_FALSE(SPR_DATA());
    EXPECT_EQ(M_DATA, d("15.01.2024")) << "reset to the default";

    // FV 41, dated 20.01, comes before number 42, so dating 42 on 14.01 conflicts with it.
    add_records("24\\01\\dowod", {Row{{"RD", t("FV ")}, {"NRD", t(nrd(41))}, {"DATA", Value(d("20.01.2024"))}}}, false, 6);
    M_PRAWA = "NTTTTTTTTTTTTTTTTTTT";  // right 14, not right 1
    M_DATA = d("14.01.2024");
    M_DATA_FA = Date();
    EXPECT_FALSE(SPR_DATA());
    EXPECT_TRUE(told("1. KONFLIKT DAT z: FV " + nrd(41))) << shown();
    M_DATA = d("15.01.2024");
    // 15.01 passes and is copied into M_DATA_FA.
    EXPECT_TRUE(SPR_DATA()) << "today passes the conflict";
    EXPECT_EQ(M_DATA_FA, d("15.01.2024"));
}

TEST_F(KindsTest, ThePaymentFieldSetsTermAndDueDate) {
    M_RD = "FV ";
    M_DATA = d("15.01.2024");
    J_TEZ = 21;
    // Payment "P" with no term takes the default of 21 days: 15.01 + 21 = 05.02.2024.
    M_SPZ = "P";
    M_TEZ = 0;
    EXPECT_TRUE(SPR_SPZ());
    EXPECT_EQ(M_TEZ, 21);
    EXPECT_EQ(M_TERMIN, d("05.02.2024"));
    M_SPZ = "X";
    EXPECT_FALSE(SPR_SPZ());
    EXPECT_TRUE(told("ZALECANE SYMBOLE : P,G,B,C,T,F,K,H,N,D"));
    // Payment "G" zeroes the term, and the due date becomes the document date.
    M_SPZ = "G";
    M_TEZ = 30;
    EXPECT_TRUE(SPR_TEZ());
    EXPECT_EQ(M_TEZ, 0);
    EXPECT_EQ(M_TERMIN, M_DATA);
}

TEST_F(KindsTest, TheWarehouseFieldKeepsToTheOperatorsList) {
    struct Case {
        const char* list;
        const char* mag;
        bool accepted;
        const char* message;
    };
    // An empty list allows any warehouse, and "12" allows only 1 and 2. A blank or "0" is refused
    // as no warehouse.
    for (const Case& c : {Case{"", "3", true, ""}, Case{"12", "2", true, ""},
                          Case{"12", "3", false, "To nie jest twoj magazyn!"},
                          Case{"12", " ", false, "MUSISZ WPISAC NR MAGAZYNU"},
                          Case{"", "0", false, "MUSISZ WPISAC NR MAGAZYNU"}}) {
        M_NR_MAG = c.list;
        M_MAG = c.mag;
        EXPECT_EQ(SPR_MAG(), c.accepted) << c.list << "/" << c.mag;
        if (c.message[0]) {
            EXPECT_TRUE(told(c.message)) << c.message;
        }
    }
}

}  // namespace
