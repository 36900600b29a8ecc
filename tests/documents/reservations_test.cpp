// Stock reserved by the lines of the entry being typed: which lines reserve, and releasing or
// re-reserving the whole entry at once, all cards or none.
#include "documents/reservations.h"

#include "data/holder.h"
#include "kinds_fixture.h"
#include "session/settings.h"

using namespace sklad;
using namespace sklad::kinds_fixture;

namespace {

// Tests reservations made by the lines of the entry being typed. line_reserves decides per line
// from the kind, quantity, subgroup, settings, remarks and mode; ZW_REZ_WYJSCIE releases
// everything the entry's lines hold from the cards; reserve_all_lines reserves it again. The
// fixture seeds three kinds, two cards in area 2 and five lines in area 4, then reserves once, so
// the cards start at A 6 and B 4. A busy card makes both whole-entry operations fail and leaves
// every card's reservation untouched.
class ReservationsTest : public KindsTest {
  protected:
    void SetUp() override {
        KindsTest::SetUp();
        add_kind("FV ", "FAKTURA", 'R', 'S');
        add_kind("WZ ", "WYDANIE", 'R', 'D');
        add_kind("PZ ", "PRZYJECIE", 'P', 'Z');
        // Card A: 3 reserved by another station and 2 + 1 by our lines; card B: 4 by our line.
        add_card("A", "3");
        // B starts with nothing reserved, so after reserving it holds only our 4.
        add_card("B", "0");
        add_reserving_line("FV ", "A", "2", "");
        add_reserving_line("FV ", "B", "4", "");
        add_reserving_line("WZ ", "A", "1", "");
        add_reserving_line("FV ", "B", "7", "U");  // a service: reserves nothing
        add_reserving_line("PZ ", "A", "9", "");   // a receipt: reserves nothing
        // After this step A holds 3 + 2 + 1 = 6 and B holds 4. The service line and the receipt
        // line add nothing.
        reserve_all_or_fail();
    }
    // Creates a card in store 1 with 10 on hand and the given reservation, in area 2 (alias as).
    void add_card(const char* indeks, const char* reserved) {
        add_records("24\\01\\as", {Row{{"MAG", t("1")}, {"INDEKS", t(indeks)}, {"ILOSC", n(10)},
                                       {"REZERWA0", Value(table_fixture::num(reserved))}}},
                    false, 2);
    }
    // Appends a line of the entry to area 4, with the given kind, index, quantity and subgroup.
    void add_reserving_line(const char* rd, const char* indeks, const char* quantity, const char* subgroup) {
        add_records("rob\\d03", {Row{{"RD", t(rd)}, {"MAG", t("1")}, {"INDEKS", t(indeks)},
                                     {"ILOSC", Value(table_fixture::num(quantity))}, {"PODGRUPA", t(subgroup)}}},
                    false, 4);
    }
    // Wrapped in a void helper because gtest's ASSERT macros may only be used in functions
    // returning void.
    void reserve_all_or_fail() { ASSERT_TRUE(reserve_all_lines()); }
    // Returns REZERWA0 of the store 1 card as plain text, or "missing", and restores the area that
    // was selected.
    std::string reserved(const char* indeks) {
        const int before = SELECT();
        DBSELECTAREA("as");
        std::string r = DBSEEK(Value(std::string("1") + indeks)) ? field_number("REZERWA0").to_plain() : "missing";
        DBSELECTAREA(before);
        return r;
    }
};

TEST_F(KindsTest, WhichLinesReserve) {
    add_kind("FV ", "FAKTURA", 'R', 'S');
    add_kind("WZ ", "WYDANIE", 'R', 'D');
    add_kind("MM ", "PRZESUNIECIE", 'M', 'D');
    add_kind("PZ ", "PRZYJECIE", 'P', 'Z');
    // ZAM, PRO and OF share FV's class letters yet never reserve, so the decision depends on the
    // code too.
    add_kind("ZAM", "ZAMOWIENIE", 'R', 'S');
    add_kind("PRO", "PROFORMA", 'R', 'S');
    add_kind("OF ", "OFERTA", 'R', 'S');
    add_kind("KS ", "KOREKTA", 'K', 'S');
    struct Case {
        const char* rd;
        const char* quantity;
        const char* subgroup;
        const char* fvzmieni;
        const char* remarks;
        int mode;
        bool reserves;
    };
    for (const Case& c : {
             Case{"FV ", "2", "", "T", "", 0, true},
             Case{"WZ ", "2", "TOW", "T", "", 0, true},
             Case{"MM ", "0.5", "", "T", "", 0, true},
             Case{"PZ ", "2", "", "T", "", 0, false},
             Case{"KS ", "2", "", "T", "", 0, false},
             Case{"ZAM", "2", "", "T", "", 0, false},
             Case{"PRO", "2", "", "T", "", 0, false},
             Case{"OF ", "2", "", "T", "", 0, false},
             Case{"FV ", "0", "", "T", "", 0, false},
             Case{"FV ", "-1", "", "T", "", 0, false},
             Case{"FV ", "2", "W", "T", "", 0, false},
             Case{"FV ", "2", "U   ", "T", "", 0, false},
             Case{"FV ", "2", "", "N", "", 0, false},
             Case{"WZ ", "2", "", "N", "", 0, true},       // the setting is about sales only
             Case{"FV ", "2", "", "T", "WZ 15", 0, false},  // a new invoice made from goods-issue notes
             Case{"FV ", "2", "", "T", "WZ 15", 2, true},
         }) {
        // These globals are read by line_reserves, so each case sets all three.
        J_FVZMIENI = c.fvzmieni;
        M_ODBIORCA = c.remarks;
        KLUCZ = c.mode;
        EXPECT_EQ(line_reserves(*find_kind(c.rd), table_fixture::num(c.quantity), c.subgroup), c.reserves)
            << c.rd << " " << c.quantity << " [" << c.subgroup << "] " << c.fvzmieni << " " << c.remarks << " " << c.mode;
    }
    J_FVZMIENI = "T";
    // With this file present an FV line stops reserving even though J_FVZMIENI is T; a WZ line
    // still reserves.
    touch(dir.path() / "nip_nasz.txt");
    EXPECT_FALSE(line_reserves(*find_kind("FV "), table_fixture::num("2"), ""));
    EXPECT_TRUE(line_reserves(*find_kind("WZ "), table_fixture::num("2"), ""));
}

TEST_F(ReservationsTest, ReleasingTheEntryGivesBackWhatItsLinesHoldAndNoMore) {
    EXPECT_EQ(reserved("A"), "6");
    EXPECT_EQ(reserved("B"), "4");
    // A drops by our 2 + 1 and B by our 4.
    ASSERT_TRUE(ZW_REZ_WYJSCIE());
    EXPECT_EQ(reserved("A"), "3") << "the other station's share stays";
    EXPECT_EQ(reserved("B"), "0");
    // A card that holds less than the lines say (zeroed by a reconciliation) never goes negative.
    ASSERT_TRUE(reserve_all_lines());
    DBSELECTAREA("as");
    ASSERT_TRUE(DBSEEK(Value(std::string("1B"))));
    ASSERT_TRUE(REC_LOCK(1));
    FIELDPUT("REZERWA0", Decimal(1));
    DBUNLOCK();
    // Area 4 is selected on purpose, to check that the release restores it.
    DBSELECTAREA(4);
    ASSERT_TRUE(ZW_REZ_WYJSCIE());
    EXPECT_EQ(reserved("B"), "0");
    EXPECT_EQ(SELECT(), 4) << "the selected area is kept";
}

TEST_F(ReservationsTest, ABusyCardChangesNoCard) {
    {
        // Holder in Record mode stands for another copy that holds a record lock on the cards
        // file.
        sklad::testing::Holder other(table_file("24\\01\\as"), sklad::testing::Holder::Record);  // another copy has card A locked
        EXPECT_FALSE(ZW_REZ_WYJSCIE());
        EXPECT_TRUE(told("Zajete kartoteki towarow - sprobuj ponownie"));
        EXPECT_FALSE(reserve_all_lines());
    }
    // Neither card was changed by the failed calls.
    EXPECT_EQ(reserved("A"), "6");
    EXPECT_EQ(reserved("B"), "4");
    // The lock went away with the holder at the end of the scope.
    ASSERT_TRUE(ZW_REZ_WYJSCIE()) << "free again";
    EXPECT_EQ(reserved("A"), "3");
}

}  // namespace
