// The books check over a small period written record by record: sound books give nothing, and
// each kind of damage is named.
#include "documents/books_check.h"

#include <gmock/gmock.h>

#include <functional>

#include "posting_fixture.h"

using namespace sklad;
using namespace sklad::posting_fixture;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A sale on credit of 2 x A to K1, a cash receipt of 10 x B, and a move of 1 x A to warehouse 2.
class BooksCheckTest : public BooksTest {
  protected:
    // The cards become records 1 (A), 2 (B) and 3 (A in warehouse 2) of "as", and the damages
    // address them by those numbers. J_FVZMIENI "T" makes the sale move stock.
    void SetUp() override {
        BooksTest::SetUp();
        J_FVZMIENI = "T";
        kind("FV ", "FAKTURA VAT", 'R', 'S', 1);
        kind("PZ ", "PRZYJECIE", 'P', 'Z', 1);
        kind("MM ", "PRZESUNIECIE", 'M', 'D', 1);
        card("A", "5", "0", "3", "2", "2");
        card("B", "0", "10", "0", "0", "10");
        card("A", "0", "1", "0", "0", "1", "2");
        header("FV", 1, "P", "K1", "18", "20", "4.60");
        line("FV", 1, "  1", "A", "2", "9", "20", "4.60");
        entry("FV", 1, "K1", "24.60", "0");
        customer("K1", "24.60", "0");
        header("PZ", 1, "G", "D1", "120", "120", "27.60");
        line("PZ", 1, "  1", "B", "10", "12", "120", "27.60", "D1");
        header("MM", 1, "G", "2", "9", "9", "0");
        line("MM", 1, "  1", "A", "1", "9", "9", "0", "2");
    }
};

TEST_F(BooksCheckTest, SoundBooksGiveNothing) {
    EXPECT_THAT(check_books(), IsEmpty());
}

// One damage: a label, the change made to the sound books, and a text that the check's findings
// must contain.
struct Damage {
    const char* name;
    std::function<void(BooksCheckTest&)> damage;
    const char* fault;
};
const Damage kDamages[] = {
    {"a card's quantity changed", [](BooksCheckTest& b) { b.put("as", 1, "ILOSC", d("7")); },
     "Kartoteka 1 A: ILOSC 7.000 <> 2.000 z dowodow"},
    {"a move target's receipts lost", [](BooksCheckTest& b) { b.put("as", 3, "B_P_I", d("0")); },
     "Kartoteka 2 A: B_P_I 0.000 <> 1.000 z dowodow"},
    {"sales figure wrong", [](BooksCheckTest& b) { b.put("as", 1, "B_R_I_SD", d("3")); },
     "Kartoteka 1 A: B_R_I_SD 3.000 <> 2.000 z dowodow"},
    {"a reservation left", [](BooksCheckTest& b) { b.put("as", 2, "REZERWA0", d("2")); },
     "Kartoteka 1 B: REZERWA0 2.000 bez otwartych dowodow"},
    {"a reservation below 0", [](BooksCheckTest& b) { b.put("as", 2, "REZERWA0", d("-1")); },
     "Kartoteka 1 B: REZERWA0 -1.000 ujemna"},
    {"header totals differ from the lines", [](BooksCheckTest& b) { b.put("dowod", 1, "NETTO", d("21")); },
     "Dowod FV-1: NETTO 21.00 <> 20.00 z pozycji"},
    {"a line without its header",
     [](BooksCheckTest& b) { b.line("FV", 9, "  1", "X", "0", "0", "0", "0"); }, "Pozycja FV-9 LP 1 bez naglowka"},
    {"a line whose card is missing",
     [](BooksCheckTest& b) {
         // A header for PZ-2 is written so that the line is not headless and the card C that no
         // record holds is what gets named.
         b.header("PZ", 2, "G", "D1", "0", "0", "0");
         b.line("PZ", 2, "  1", "C", "0", "0", "0", "0", "D1");
     },
     "Brak kartoteki 1 C dla dowodu PZ-2"},
    {"a number stored twice", [](BooksCheckTest& b) { b.header("PZ", 1, "G", "D1", "120", "120", "27.60"); },
     "Dowod PZ-1 zapisany 2 razy"},
    {"a counter behind its highest number", [](BooksCheckTest& b) { b.set_counter("FV", 0); },
     "Licznik FV 0 ponizej numeru 1"},
    {"a credit sale without its entry", [](BooksCheckTest& b) { b.put("fa_N", 1, "NRD", t(nrd(5))); },
     "Dowod FV-1: brak rozrachunku"},
    {"a credit sale with two entries",
     [](BooksCheckTest& b) {
         b.entry("FV", 1, "K1", "0", "0");
     },
     "Dowod FV-1: 2 otwarte rozrachunki"},
    {"a cash document with an entry",
     [](BooksCheckTest& b) {
         b.entry("PZ", 1, "D1", "0", "0");
     },
     "Dowod PZ-1 bez rozrachunku (G) ma otwarty rozrachunek"},
    {"contractor totals differ from the entries", [](BooksCheckTest& b) { b.put("zo", 1, "OBWN", d("1")); },
     "O K1: OBWN 1.00 <> 24.60"},
    {"a posting left unfinished", [](BooksCheckTest&) { touch("rob/post03_1.int"); },
     "Niedokonczony zapis: rob/post03_1.int"},
};

class BooksDamageTest : public BooksCheckTest, public ::testing::WithParamInterface<Damage> {};

// Each case starts from the fixture's sound books, applies its damage, and looks for its fault
// among all the findings.
TEST_P(BooksDamageTest, IsNamed) {
    GetParam().damage(*this);
    EXPECT_THAT(check_books(), Contains(HasSubstr(GetParam().fault)));
}

// Test names may hold only letters, digits and underscores, so each case is named by its index
// rather than its label.
INSTANTIATE_TEST_SUITE_P(Books, BooksDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(BooksCheckTest, StockIsJudgedByThePostingsOwnExemptions) {
    // Sales made while J_FVZMIENI was "N" moved no stock: the same books are then unsound for
    // the sale line, and the check says so at the card rather than passing a wrong figure.
    J_FVZMIENI = "N";
    // With J_FVZMIENI "N" the sale's 2 units no longer count against card 1 A, so the documents
    // give 4.000 against the 2.000 the card holds.
    EXPECT_THAT(check_books(), Contains(HasSubstr("Kartoteka 1 A: ILOSC 2.000 <> 4.000 z dowodow")));
    J_FVZMIENI = "T";
    // A service subgroup on a sale card is exempt too.
    put("as", 1, "PODGRUPA", t("U"));
    // Subgroup "U" likewise drops the sale's 2 from the issues: 3.000 on the card against 1.000
    // from the documents.
    EXPECT_THAT(check_books(), Contains(HasSubstr("Kartoteka 1 A: B_R_I 3.000 <> 1.000 z dowodow")));
}

TEST_F(BooksCheckTest, OpenEntriesAndRunningCopiesAreAllowedForWhenAsked) {
    put("as", 2, "REZERWA0", d("2"));
    touch("rob/post03_1.int");
    // entries_open lets the reservation on card B stand, and skip_pending passes over the
    // unfinished posting file.
    EXPECT_THAT(check_books({.entries_open = true, .skip_pending = true}), IsEmpty());
}

}  // namespace
