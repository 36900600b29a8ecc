// The kind and number fields of a header: validation, rights, the picker, the proposal shown, a
// change of kind of an entry with lines, and numbers typed to open a document.
#include "documents/kind_field.h"

#include "documents/numbering.h"
#include "kinds_fixture.h"
#include "session/settings.h"
#include "ui/console.h"

using namespace sklad;
using namespace sklad::kinds_fixture;

namespace {

// With the counter at 41, the proposal is 42, right-aligned in eight characters. A typed
// lower-case "fv" is stored upper-case and padded to three characters.
TEST_F(KindsTest, TheKindFieldTakesATypedCodeAndShowsTheProposedNumber) {
    set_counter("FV", 41);
    M_RD = "fv";
    EXPECT_TRUE(SPR_RD());
    EXPECT_EQ(M_RD, "FV ");
    EXPECT_EQ(M_NRD, nrd(42));
    // The proposed number is also drawn on screen, on row 2 from column 13, eight characters wide.
    EXPECT_EQ(hc.text(2, 13, 8), nrd(42));
    EXPECT_EQ(counter("FV"), 41) << "a proposal reserves nothing";

    KLUCZ = 2;  // correction: the number is typed, not proposed
    M_NRD = std::string(8, ' ');
    EXPECT_TRUE(SPR_RD());
    EXPECT_EQ(M_NRD, std::string(8, ' '));
}

// An unknown code opens the picker. Esc in the picker refuses the kind, blanks the number and
// pushes an Esc back, so the header is left as if Esc had been pressed there.
TEST_F(KindsTest, AnUnknownCodeOpensThePickerAndNothingPickedAbandonsTheHeader) {
    M_RD = "XX";
    M_NRD = nrd(5);
    std::string picker;
    // Alt-Y is sent before Esc, so the dump catches the picker while it is still waiting for a
    // key.
    SETKEY(K_ALT_Y, [&] { picker = hc.dump(); });
    hc.keys("Alt-Y Esc");
    EXPECT_FALSE(SPR_RD());
    // Clears the hook so that later keys dump nothing.
    SETKEY(K_ALT_Y, {});
    EXPECT_NE(picker.find("FAKTURA VAT"), std::string::npos) << picker;
    EXPECT_TRUE(told("ZŁY SYMBOL"));
    EXPECT_EQ(M_NRD, std::string(8, ' '));
    EXPECT_EQ(NEXTKEY(), K_ESC) << "the header ends as after Esc";

    __KEYBOARD();
    M_RD = "XX";
    hc.keys("p z Enter");  // type-ahead to PZ, chosen
    EXPECT_TRUE(SPR_RD());
    EXPECT_EQ(M_RD, "PZ ");
    // PZ has no headers, so its proposal starts at 1.
    EXPECT_EQ(M_NRD, nrd(1));
}

TEST_F(KindsTest, KindsWithdrawnFromAnOperatorAreRefused) {
    add_kind("FX ", "FAKTURA \xA3", 'R', 'S');
    M_RD_POMIN = ",PW,";
    // Positions 1 and 7 are 'N'; an empty string, as the fixture notes, grants every right.
    M_PRAWA = "NTTTTTNTTTTTTTTTTTTT";  // neither right 1 nor right 7
    struct Case {
        const char* rd;
        const char* message;
    };
    // A kind in M_RD_POMIN is refused with a message different from the one for a kind refused by
    // rights.
    for (const Case& c : {Case{"FX ", "Brak praw do FX "}, Case{"PW ", "Ta zabawa nie dla ciebie"}}) {
        M_RD = c.rd;
        EXPECT_FALSE(SPR_RD()) << c.rd;
        EXPECT_TRUE(told(c.message)) << c.message;
    }
    M_PRAWA = "";
    M_RD = "FX ";
    EXPECT_TRUE(SPR_RD());
}

// The proposal 42 exists as a header, and so does the next one, 43. After a second collision the
// kind is refused, the operator is told to reset the counter, and an Esc is pushed back.
TEST_F(KindsTest, ACollisionTwiceAsksToSetTheCounter) {
    set_counter("FV", 41);
    add_headers("FV", {42, 43});
    M_RD = "FV ";
    EXPECT_FALSE(SPR_RD());
    EXPECT_TRUE(told("PRZESTAW NUMERATOR DOWODOW"));
    EXPECT_EQ(NEXTKEY(), K_ESC);
}

// Area 4 is the workstation's entry table. Both lines start under FV 42 with NB "N", so their
// prices are net.
TEST_F(KindsTest, ChangingTheKindReStampsTheLinesAndConvertsTheirPrices) {
    set_counter("SD", 4);
    add_headers("SD", {5});
    add_entry_line("FV", nrd(42), "S", "N", "10", "3", "23");
    add_entry_line("FV", nrd(42), "S", "N", "7.50", "2", "ZW");
    M_RD = "SD ";
    ASSERT_TRUE(SPR_RD());
    // The SD counter is 4 and header 5 exists, so 6 is proposed.
    EXPECT_EQ(M_NRD, nrd(6)) << "the first number no header of the new kind has";
    DBSELECTAREA(4);
    struct Line {
        const char* price;
        const char* value;
        const char* vat;
        const char* gross;
    };
    const Line gross[] = {{"12.30", "36.90", "6.90", "36.90"}, {"7.50", "15.00", "0.00", "15.00"}};
    DBGOTOP();
    for (const Line& l : gross) {
        EXPECT_EQ(field_text("RD"), "SD ");
        EXPECT_EQ(field_text("NRD"), nrd(6));
        EXPECT_EQ(field_text("NB"), "B");
        EXPECT_EQ(field_number("CENA"), table_fixture::num(l.price));
        EXPECT_EQ(field_number("WARTOSC"), table_fixture::num(l.value));
        EXPECT_EQ(field_number("PODATEK"), table_fixture::num(l.vat));
        EXPECT_EQ(field_number("BRUTTO"), table_fixture::num(l.gross));
        DBSKIP();
    }
    // And back to net prices.
    M_RD = "FV ";
    ASSERT_TRUE(SPR_RD());
    DBSELECTAREA(4);
    DBGOTOP();
    EXPECT_EQ(field_text("RD"), "FV ");
    // Back under a net kind, the price returns to 10 and the value to 30. The VAT and gross stay
    // at 6.90 and 36.90.
    EXPECT_EQ(field_number("CENA"), table_fixture::num("10"));
    EXPECT_EQ(field_number("WARTOSC"), table_fixture::num("30"));
    EXPECT_EQ(field_number("PODATEK"), table_fixture::num("6.90"));
    EXPECT_EQ(field_number("BRUTTO"), table_fixture::num("36.90"));
    EXPECT_EQ(counter("SD"), 4) << "re-stamping reserves no number either";
}

TEST_F(KindsTest, ATypedNumberOpensOnlyADocumentThatExists) {
    // A kind whose description contains [NRD] accepts, with KLUCZ 2, a number that has a header
    // but no lines, or no header at all.
    add_kind("FN ", "FAKTURA [NRD]", 'R', 'S');
    add_headers("FV", {7, 8});
    add_line("FV", 7);
    add_headers("FN", {3});
    struct Case {
        const char* rd;
        const char* typed;
        int klucz;
        NumberCheck result;
        const char* message;
    };
    // FV 7 has a header and a line, so it is found. FV 8 has a header but no line, and FV 9 has
    // neither; the two are refused with differently numbered messages. "0" is refused without any
    // message.
    const Case cases[] = {
        {"FV ", "7", 1, NumberCheck::Found, ""},
        {"FV ", "7x", 2, NumberCheck::Found, ""},
        {"FV ", "9", 1, NumberCheck::Refused, "1. NIE MA TAKIEGO DOKUMENTU"},
        {"FV ", "8", 1, NumberCheck::Refused, "2. NIE MA TAKIEGO DOKUMENTU"},
        {"FV ", "8", 2, NumberCheck::Refused, "2. NIE MA TAKIEGO DOKUMENTU"},
        {"FN ", "3", 2, NumberCheck::NewHeader, ""},  // [NRD]: a header for lines still to come
        {"FN ", "4", 2, NumberCheck::NewHeader, ""},
        {"FN ", "3", 1, NumberCheck::Refused, "2. NIE MA TAKIEGO DOKUMENTU"},
        {"FV ", "0", 1, NumberCheck::Refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rd) + c.typed);
        DISPOUTAT(0, 0, std::string(c.rd) + c.typed + std::to_string(c.klucz));  // a repeated message shows anew
        // Only the waits added after this point belong to the current row, so earlier messages
        // cannot satisfy its check.
        const std::size_t before = hc.backend().waits().size();
        std::string number = c.typed;
        EXPECT_EQ(check_typed_number(c.rd, number, c.klucz), c.result);
        std::string shown_now;
        for (std::size_t i = before; i < hc.backend().waits().size(); ++i)
            shown_now += sklad::testing::screen_text(hc.backend().waits()[i]);
        if (*c.message) {
            EXPECT_NE(shown_now.find(c.message), std::string::npos) << shown_now;
        } else {
            EXPECT_EQ(shown_now, "");
        }
    }
    KLUCZ = 1;
    M_RD = "FV ";
    M_NRD = "7       ";
    // A number typed left-aligned is stored right-aligned.
    EXPECT_TRUE(SPR_NRD());
    EXPECT_EQ(M_NRD, nrd(7));
}

}  // namespace
