// Posting a new document: what each class of document does to its cards, its header and lines,
// the settlement entry and the contractor, and that a busy lock leaves every table as it was.
#include "documents/posted.h"
#include "post_fixture.h"

using namespace sklad;
using namespace sklad::post_fixture;

namespace {

// Tests posting the current entry through post_current_entry for several document kinds: card
// quantities, issue and receipt totals, average prices and reservations; stored header and line
// records; the settlement record; contractor balances and the kind's counter. Each test builds a
// header and lines with fixture helpers, posts, then reads the tables back through at, records,
// header_field and contractor, and ends with expect_books_sound. The last test forks a child
// process that holds one record lock while the parent posts. It checks that the post fails, names
// what was busy, and leaves the table bytes, the counter and the typed entry unchanged.
TEST_F(PostTest, DeferredSaleStoresHeaderLinesEntryAndReleasesExactlyWhatItsLinesHeld) {
    // Two lines of one card; another entry holds 1 more on A, which must survive.
    set_card_reserved("A", "6");
    header("FV", "K1", "P");
    line("A", "3", "10", "3");
    line("A", "2", "10", "2");
    line("B", "1", "8", "1");
    // B's reservation is set to exactly the 1 its line holds, so posting must bring it to 0.
    set_card_reserved("B", "1");
    const PostOutcome out = post_current_entry();
    ASSERT_TRUE(out.posted) << out.busy;
    EXPECT_EQ(out.nrd, nrd(1));
    EXPECT_EQ(counter_of("FV"), 1);

    // Card A starts with 5; the lines take 3 and 2.
    EXPECT_EQ(at("1", "A", "ILOSC"), Decimal(0));
    EXPECT_EQ(at("1", "A", "B_R_I"), Decimal(5));
    EXPECT_EQ(at("1", "A", "B_R_I_SD"), Decimal(5));
    // A held 6 reserved, of which 5 belonged to these lines.
    EXPECT_EQ(at("1", "A", "REZERWA0"), Decimal(1)) << "the other entry's reservation stays";
    // One unit of B goes out.
    EXPECT_EQ(at("1", "B", "ILOSC"), Decimal(9));
    EXPECT_EQ(at("1", "B", "REZERWA0"), Decimal(0));

    EXPECT_EQ(records("dowod", "FV", out.nrd), 1);
    EXPECT_EQ(records("dow", "FV", out.nrd), 3);
    // 3 x 10 + 2 x 10 + 1 x 8 = 58.
    EXPECT_EQ(header_field("FV", out.nrd, "NETTO"), *Decimal::parse("58"));
    // 23% of 58 is 13.34.
    EXPECT_EQ(header_field("FV", out.nrd, "VAT"), *Decimal::parse("13.34"));
    EXPECT_EQ(header_field("FV", out.nrd, "WARTOSC0"), *Decimal::parse("49")) << "5 x 9 + 1 x 4";
    EXPECT_EQ(header_field("FV", out.nrd, "KWOTA"), Decimal(0));
    EXPECT_EQ(records("fa_N", "FV", out.nrd), 1);
    // On account (P), the customer's debit grows by the gross 58 + 13.34.
    EXPECT_EQ(contractor("OBWN"), *Decimal::parse("71.34"));
    EXPECT_EQ(contractor("OBMA"), Decimal(0));
    EXPECT_TRUE(intent_files().empty());
    EXPECT_EQ(LASTREC_of_dd(), 0) << "the entry is consumed";
    expect_books_sound({.entries_open = true});  // the other entry's 1 on A
}

TEST_F(PostTest, PurchaseAveragesTheCardAndCashWritesNoEntry) {
    header("PZ", "K1", "G");
    line("A", "10", "12");
    line("C", "4", "2.50");  // a new item: its card is made
    const PostOutcome out = post_current_entry();
    ASSERT_TRUE(out.posted) << out.busy;
    // 5 on hand plus the 10 received.
    EXPECT_EQ(at("1", "A", "ILOSC"), Decimal(15));
    EXPECT_EQ(at("1", "A", "B_P_I"), Decimal(10));
    EXPECT_EQ(at("1", "A", "CENA0"), Decimal(11)) << "(5 x 9 + 10 x 12) / 15";
    EXPECT_EQ(at("1", "C", "ILOSC"), Decimal(4));
    EXPECT_EQ(at("1", "C", "CENA0"), *Decimal::parse("2.5"));
    EXPECT_EQ(header_field("PZ", out.nrd, "WARTOSC0"), *Decimal::parse("120")) << "10 x 11 + 4 x 2.50";
    EXPECT_EQ(records("fa_N", "PZ", out.nrd), 0);
    {
        TableScope dowod("dowod", 1);
        // Headers are keyed by the kind code, which is padded to three characters, followed by the
        // number.
        ASSERT_TRUE(DBSEEK(Value("PZ " + out.nrd)));
        EXPECT_NE(field_text("ODBIORCA").find(" - PISZ NR FV"), std::string::npos) << "empty remarks get the reminder";
    }
    EXPECT_EQ(contractor("OBMA"), Decimal(0));
    expect_books_sound();
}

TEST_F(PostTest, MoveLowersTheSourceAndRaisesTheTargetMadeOnTheWay) {
    // The second header argument here is store 2, the move's target.
    header("MM", "2", "G");
    line("A", "2", "9");
    const PostOutcome out = post_current_entry();
    ASSERT_TRUE(out.posted) << out.busy;
    // 5 on hand minus the 2 moved.
    EXPECT_EQ(at("1", "A", "ILOSC"), Decimal(3));
    EXPECT_EQ(at("1", "A", "B_R_I"), Decimal(2));
    EXPECT_EQ(at("2", "A", "ILOSC"), Decimal(2));
    EXPECT_EQ(at("2", "A", "B_P_I"), Decimal(2));
    // The target card takes the line's price 9.
    EXPECT_EQ(at("2", "A", "CENA0"), Decimal(9));
    expect_books_sound();
}

TEST_F(PostTest, InvoiceTakesBackOnlyTheNotesOfItsOwnCustomerWithTheirEntries) {
    // Customer K2 must exist in zo so that its note can be posted.
    add_records("24\\01\\zo", {Row{{"ODB", t("K2")}, {"NODB", t("KLIENT DRUGI")}}}, false, SELECT("zo"));
    // Two notes of 2 each, one per customer, take A from 5 down to 1.
    for (const char* odb : {"K1", "K2"}) {
        header("WZ", odb, "P");
        line("A", "2", "10");
        ASSERT_TRUE(post_current_entry().posted);
    }
    ASSERT_EQ(at("1", "A", "ILOSC"), Decimal(1));
    header("FV", "K1", "P");
    // The remarks name both notes, so the test shows that the customer, and not the list, picks
    // what is taken back.
    M_ODBIORCA = pad("WZ 1,2", 50);
    line("A", "2", "10");
    const PostOutcome out = post_current_entry();
    ASSERT_TRUE(out.posted) << out.busy;
    EXPECT_EQ(records("dowod", "WZ", nrd(1)), 0) << "K1's note taken back";
    EXPECT_EQ(records("dow", "WZ", nrd(1)), 0);
    EXPECT_EQ(records("fa_N", "WZ", nrd(1)), 0) << "with its entry";
    EXPECT_EQ(records("dowod", "WZ", nrd(2)), 1) << "K2's note stays";
    EXPECT_EQ(at("1", "A", "ILOSC"), Decimal(1)) << "the note's 2 back, the invoice's 2 out";
    // Three issues of 2 and one note of 2 taken back leave the issue total at 4.
    EXPECT_EQ(at("1", "A", "B_R_I"), Decimal(4));
    // The expected balance is summed from K1's open settlement records; the key is padded to 8.
    const auto [wn, ma] = open_sums("O", pad("K1", 8));
    EXPECT_EQ(contractor("OBWN"), wn);
    EXPECT_EQ(contractor("OBMA"), ma);
    expect_books_sound();
}

TEST_F(PostTest, SplitPaymentIsMarkedAtPostingAndAReportedKindIsAnnounced) {
    {
        // The FV kind is flagged with KSEF_TN under a record lock, so posted FV headers should
        // carry T.
        TableScope slow("slow", 1);
        ASSERT_TRUE(DBSEEK(Value("FV ")));
        ASSERT_TRUE(REC_LOCK(1));
        FIELDPUT("KSEF_TN", std::string("T"));
        DBUNLOCK();
    }
    J_KSEF = "T";
    std::vector<std::string> heard;
    // The listener records kind plus number, so each post can be matched to the notice it
    // produced.
    set_posted_listener([&](std::string_view rd, std::string_view nrd) { heard.push_back(std::string(rd) + std::string(nrd)); });
    struct Case {
        const char* price;
        char flag;
    };
    // The gross amounts are the prices times 1.23. Only the larger one gets '1' in position 12 of
    // JPK_XX.
    for (const Case& c : {Case{"13000", '1'}, Case{"10000", ' '}}) {  // gross 15990.00 / 12300.00
        SCOPED_TRACE(c.price);
        header("FV", "K1", "P");
        line("B", "1", c.price);
        const PostOutcome out = post_current_entry();
        ASSERT_TRUE(out.posted) << out.busy;
        TableScope dowod("dowod", 1);
        ASSERT_TRUE(DBSEEK(Value("FV " + out.nrd)));
        // Padding to 20 keeps index 12 valid when the field is stored short or empty.
        EXPECT_EQ(pad(field_text("JPK_XX"), 20)[12], c.flag);
        EXPECT_EQ(field_text("KSEF_TN"), "T");
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), "FV " + out.nrd) << "told once stored";
    }
    // An empty listener stops further notices before the count is checked.
    set_posted_listener({});
    EXPECT_EQ(heard.size(), 2u);
    expect_books_sound();
}

// What another copy holds while this one posts.
struct Held {
    // Label used for SCOPED_TRACE.
    const char* what;
    // Alias of the table the child opens and locks in.
    const char* alias;
    // Seek key of the locked record; for a card this is the store followed by the index padded to
    // 8.
    std::string key;
    // Text that out.busy must contain.
    const char* told;
};

TEST_F(PostTest, ABusyLockLeavesEveryTableAsItWasAndSaysWhatWasBusy) {
    const std::vector<Held> cases = {
        {"a card", "as", "1" + pad("B", 8), "Zajeta kartoteka 1 B"},
        {"the kind", "slow", "FV ", "Zajety rodzaj dowodu FV"},
        {"the customer", "zo", pad("K1", 8), "K1"},
    };
    for (const Held& h : cases) {
        SCOPED_TRACE(h.what);
        header("FV", "K1", "P");
        // The entry is emptied first, so exactly the two lines below are in dd and remain there
        // after the failed post.
        DBSELECTAREA("dd");
        __DBZAP();
        line("A", "1", "10");
        line("B", "1", "10");
        // Snapshot of every table's bytes, compared after the post.
        const std::string before = tables_bytes();
        const long long counter = counter_of("FV");
        // from_child reports that the lock is held; to_child tells the child to let it go.
        int to_child[2], from_child[2];
        ASSERT_EQ(pipe(to_child), 0);
        ASSERT_EQ(pipe(from_child), 0);
        const pid_t pid = fork();
        // The child resets the work areas inherited through fork and takes its own lock. It then
        // blocks until the parent has posted, and leaves with _exit so that no atexit handlers run
        // and no stdio buffers are flushed in the child.
        if (pid == 0) {
            reset_workareas();
            DBSELECTAREA(0);
            bool ok = DBUSEAREA(false, std::string("24\\01\\") + h.alias, h.alias);
            ORDLISTADD(std::string("24\\01\\") + h.alias);
            ok = ok && DBSEEK(Value(h.key)) && RLOCK();
            char c = ok ? 'y' : 'n';
            (void)!write(from_child[1], &c, 1);
            (void)!read(to_child[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        // Posting must wait until the child holds the lock, or the test would race.
        ASSERT_EQ(read(from_child[0], &c, 1), 1);
        ASSERT_EQ(c, 'y');
        const PostOutcome out = post_current_entry();
        c = 'x';
        (void)!write(to_child[1], &c, 1);
        int status = 0;
        // Reaping the child before the next case keeps a lock from outliving its case.
        waitpid(pid, &status, 0);
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);

        EXPECT_FALSE(out.posted);
        EXPECT_NE(out.busy.find(h.told), std::string::npos) << out.busy;
        EXPECT_EQ(tables_bytes(), before) << "nothing written";
        EXPECT_EQ(counter_of("FV"), counter);
        EXPECT_TRUE(intent_files().empty());
        EXPECT_EQ(LASTREC_of_dd(), 2) << "the entry is kept for another try";
        expect_books_sound();
    }
}

}  // namespace
