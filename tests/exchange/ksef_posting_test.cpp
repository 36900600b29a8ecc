// Stored invoices into the KSeF queue and the results back into the books, against the simulator.
#include <gtest/gtest.h>

#include "exchange/fa3_schema.h"
#include "exchange/ksef_answers.h"
#include "exchange/ksef_codes.h"
#include "exchange/qr.h"
#include "exchange/ksef_posting.h"
#include "platform/text/basic.h"
#include "printing/invoice_fixture.h"
#include "session/settings.h"
#include "sim_process.h"

namespace sklad::exchange {
namespace {

using namespace sklad::testing;

// SetUp turns KSeF on, gives the firm the simulator's NIP, marks the FV kind for KSeF and points
// SKLAD_KSEF_CONFIG at a file in the test folder that config writes; TearDown clears the variable
// before the base class tears down.
class KsefPostingTest : public InvoiceTest {
  protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        J_KSEF = "T";
        change("firma", "", {{"REGON", txt(kSimNip)}});
        change("slow", "FV ", {{"KSEF_TN", txt("T")}});
        ::setenv("SKLAD_KSEF_CONFIG", (dir.path() / "ksef.cfg").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("SKLAD_KSEF_CONFIG");
        InvoiceTest::TearDown();
    }
    void config(const std::string& url) { write((dir.path() / "ksef.cfg").string(), "url=" + url + "\ntoken=" + kSimToken + "\n"); }
    void invoice(const std::string& rd, long nrd) {
        header(rd, nrd, Date::from_ymd(2026, 2, 3));
        item("Cukier", "10", "3.10", " 8");
    }
    // Finds the header by kind plus the number right-aligned in 8 places, the same form the tests
    // pass as strings like "      12", and returns the field trimmed.
    std::string header_field(const std::string& rd, long nrd, const std::string& field) {
        SelectedArea back;
        DBSELECTAREA("dowod");
        EXPECT_TRUE(DBSEEK(Value(rd + Decimal(nrd).str(8, 0))));
        return platform::text::trim(field_text(field));
    }
    static std::vector<QueueEntry> entries() { return KsefQueue(ksef_queue_folder()).list(); }
};

TEST_F(KsefPostingTest, PostedInvoiceIsQueuedSentAndItsNumberAndReceiptFiled) {
    SimProcess sim;
    config(sim.url());
    invoice("FV ", 12);
    // Posting puts the stored invoice's FA(3) into the queue and, with the simulator answering,
    // sends it and files the KSeF number into the header.
    queue_posted_invoice("FV ", "      12");
    auto q = entries();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].document, "FV-12");
    // The entry's key ties it to the header in the period HH, which is how the number later finds
    // its way back.
    EXPECT_EQ(q[0].key, document_key(HH, "FV", "12"));
    EXPECT_EQ(q[0].state, QueueState::Sent) << q[0].error;
    EXPECT_TRUE(q[0].filed);
    EXPECT_EQ(Fa3Schema().errors(KsefQueue(ksef_queue_folder()).xml(q[0].id)), std::vector<std::string>{});
    EXPECT_EQ(header_field("FV ", 12, "KSEF_TN"), "T");
    const std::string number = header_field("FV ", 12, "KSEF");
    EXPECT_TRUE(ksef_number_valid(number)) << number;
    EXPECT_EQ(number, q[0].ksef_number);
    // The receipt is saved under the document's name, FV-12.upo.xml.
    EXPECT_TRUE(std::filesystem::exists(upo_file(HH, "FV ", "      12")));
    EXPECT_EQ(upo_file(HH, "FV ", "      12").filename(), "FV-12.upo.xml");

    // Posting it again (a listener called twice) neither queues nor sends it twice.
    queue_posted_invoice("FV ", "      12");
    // The second posting finds the entry already there, and the simulator's received list counts
    // FV-12 once.
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_NE(sim.received().find("\"FV-12\":1"), std::string::npos) << sim.received();
}

// The start of a copy after another stopped between saving and queueing: queued, sent, filed.
TEST_F(KsefPostingTest, StartQueuesWhatAStoppedCopySavedAndSendsIt) {
    SimProcess sim;
    config(sim.url());
    invoice("FV ", 9);
    // Writing the KSEF_TN mark straight into the header leaves an invoice saved but never queued;
    // ksef_at_start finds such headers, queues and sends them.
    change("dowod", "FV " + Decimal(9).str(8, 0), {{"KSEF_TN", txt("T")}});
    ksef_at_start();
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].state, QueueState::Sent) << entries()[0].error;
    EXPECT_TRUE(ksef_number_valid(header_field("FV ", 9, "KSEF")));
}

TEST_F(KsefPostingTest, OnlyReportedKindsWhileTheSwitchIsOn) {
    // FV is posted while J_KSEF is off and FK with it on, but FK's kind carries no KSEF_TN mark;
    // neither is queued and FV's header gets no mark.
    invoice("FV ", 1);
    invoice("FK ", 2);  // a kind without the mark
    J_KSEF = "N";
    queue_posted_invoice("FV ", "       1");
    J_KSEF = "T";
    queue_posted_invoice("FK ", "       2");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(header_field("FV ", 1, "KSEF_TN"), "");
}

TEST_F(KsefPostingTest, KsefDownLeavesTheInvoiceWaitingAndTheCatchUpQueuesWhatAStopLost) {
    // Port 9 on the local host has no listener, so sending fails and the entry waits with its
    // error kept and no number filed.
    config("http://127.0.0.1:9/v2");  // nothing listens there
    invoice("FV ", 3);
    queue_posted_invoice("FV ", "       3");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].state, QueueState::Waiting);
    EXPECT_FALSE(entries()[0].error.empty());
    EXPECT_EQ(header_field("FV ", 3, "KSEF"), "");

    // A copy stopped between saving (the mark written) and queueing.
    invoice("FV ", 4);
    change("dowod", "FV " + Decimal(4).str(8, 0), {{"KSEF_TN", txt("T")}});
    // Catch-up queues the one marked header that has no entry; run again it finds nothing, so it
    // never queues twice.
    EXPECT_EQ(ksef_catch_up(), 1);
    EXPECT_EQ(ksef_catch_up(), 0);
    ASSERT_EQ(entries().size(), 2u);

    // KSeF is back: after the back-off both go, in order, and are filed.
    SimProcess sim;
    KsefQueue queue(ksef_queue_folder());
    // Asking for what is due two hours ahead lets both entries pass their back-off; filing then
    // stores both numbers, and a second filing finds nothing left.
    const QueuePass p = queue.send_due(sim.settings(), std::time(nullptr) + 7200);
    EXPECT_EQ(p.sent, 2);
    EXPECT_EQ(store_ksef_numbers(queue), 2);
    EXPECT_TRUE(ksef_number_valid(header_field("FV ", 3, "KSEF")));
    EXPECT_TRUE(ksef_number_valid(header_field("FV ", 4, "KSEF")));
    EXPECT_EQ(store_ksef_numbers(queue), 0);
}

// An invoice saved again after a correction: its XML follows while it has not left; once in KSeF
// only a correcting invoice changes it.
TEST_F(KsefPostingTest, AnInvoiceChangedBeforeItLeftIsQueuedAnewNeverOnceInKsef) {
    config("http://127.0.0.1:9/v2");
    invoice("FV ", 8);
    // Queueing the same unchanged invoice again reports Unchanged and adds no entry.
    ASSERT_EQ(queue_invoice("FV ", "8"), Queued::Added);
    EXPECT_EQ(queue_invoice("FV ", "8"), Queued::Unchanged);
    KsefQueue queue(ksef_queue_folder());
    const std::string id = queue.list().at(0).id;
    auto requantify = [&](const char* qty, const char* value) {
        change("dow", "FV " + Decimal(8).str(8, 0), {{"ILOSC", dec(qty)}, {"WARTOSC", dec(value)}});
    };
    // Each case may first overwrite the entry's state file, then changes the line's quantity and
    // value (3.10 each, so 12 gives 37.20) and queues again; the XML is replaced while the entry
    // is new or rejected and frozen while on its way or sent.
    struct Case {
        const char* state;  // the entry's state before the change ("" keeps it)
        const char* qty;
        const char* value;
        Queued result;
        const char* p_11;  // the line's value in the queued XML afterwards
        QueueState after;
    } cases[] = {
        {"", "12", "37.20", Queued::Replaced, "37.20", QueueState::Waiting},
        {"state=waiting\nsession=S1\ninvoice=I1\n", "13", "40.30", Queued::Frozen, "37.20", QueueState::Waiting},  // on its way
        {"state=rejected\nerror=450 x\n", "14", "43.40", Queued::Replaced, "43.40", QueueState::Waiting},
        {"state=sent\nksef_number=N\n", "15", "46.50", Queued::Frozen, "43.40", QueueState::Sent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        // A hand-written state file sets the entry's state, keeping the document name and key the
        // entry had.
        if (*c.state) std::ofstream(ksef_queue_folder() / (id + ".state")) << "document=FV-8\nkey=" << document_key(HH, "FV", "8") << "\n" << c.state;
        requantify(c.qty, c.value);
        EXPECT_EQ(queue_invoice("FV ", "8"), c.result);
        EXPECT_NE(queue.xml(id).find(std::string("<P_11>") + c.p_11 + "</P_11>"), std::string::npos);
        EXPECT_EQ(queue.find(id)->state, c.after);
    }
    // Every requeue reuses the one entry and never adds another.
    EXPECT_EQ(queue.list().size(), 1u);
}

// An invoice of the last day sent after the month close: its number goes into the closed month.
TEST_F(KsefPostingTest, NumberOfAnInvoiceOfAClosedMonthGoesIntoThatMonthsHeader) {
    // Builds the headers table of the closed period "23\\12" in its own folder with its first
    // index, holding one FV-31 header marked for KSeF.
    const std::string closed = "23\\12";
    const CatalogueTable& t = catalogue_tables("dowod");
    std::filesystem::create_directories("23/12");
    const std::string structure = t.layout(table_path(t, closed), {});
    ASSERT_TRUE(TWORZ(structure, true, 1));
    {
        SelectedArea back;
        DBSELECTAREA(0);
        ASSERT_TRUE(NET_USE(table_path(t, closed), "old", false, 1));
        const IndexFile first = t.indexes(DBSTRUCT()).front();
        DBCREATEINDEX(index_path(t, first, closed), first.key);
        add_here({{"RD", txt("FV ")}, {"NRD", txt("      31")}, {"DATA", day(2023, 12, 31)}, {"KSEF_TN", txt("T")}});
        DBCLOSEAREA();
    }
    KsefQueue queue(ksef_queue_folder());
    // An entry already sent, with its number and a key naming the closed period, is set up by
    // hand.
    const std::string id = queue.add("FV-31", "<Faktura/>", document_key(closed, "FV ", "31"));
    std::ofstream(ksef_queue_folder() / (id + ".state")) << "document=FV-31\nstate=sent\nksef_number=5261040828-20231231-0100001AF629-3B\nkey="
                                                          << document_key(closed, "FV ", "31") << "\n";
    // Filing follows the key into the closed period's table and writes the number there.
    EXPECT_EQ(store_ksef_numbers(queue), 1);
    EXPECT_TRUE(queue.find(id)->filed);
    SelectedArea back;
    DBSELECTAREA(0);
    ASSERT_TRUE(NET_USE(table_path(t, closed), "old", false, 1));
    EXPECT_EQ(platform::text::trim(field_text("KSEF")), "5261040828-20231231-0100001AF629-3B");
    DBCLOSEAREA();
    // The open period's headers stay open under their alias afterwards.
    EXPECT_EQ(ALIAS(SELECT("dowod")), "DOWOD");  // the open period's headers untouched
}

TEST_F(KsefPostingTest, PrintedCodesAreOfTheQueuedXmlOfflineUntilNumbered) {
    const std::string offline = std::string(SKLAD_TESTS_DIR) + "/exchange/offline/";
    write((dir.path() / "ksef.cfg").string(), std::string("url=http://127.0.0.1:9/v2\ntoken=") + kSimToken + "\n");
    invoice("FV ", 5);
    invoice("FV ", 6);
    queue_posted_invoice("FV ", "       5");
    // An invoice that was never queued yields no codes.
    EXPECT_TRUE(ksef_invoice_codes("FV ", "       6").empty());  // not queued: no codes

    KsefQueue queue(ksef_queue_folder());
    const QueueEntry e = queue.list().at(0);
    const QrSymbol kod_i = qr_encode(kod_i_url(kQrTest, kSimNip, Date::from_ymd(2026, 2, 3), queue.xml(e.id)));
    auto codes = ksef_invoice_codes("FV ", "       5");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].caption, "OFFLINE");
    EXPECT_EQ(codes[0].size, kod_i.size);
    EXPECT_EQ(codes[0].dark, kod_i.dark);

    // With this computer's offline certificate: KOD II beside it.
    write((dir.path() / "ksef.cfg").string(), std::string("url=http://127.0.0.1:9/v2\ntoken=") + kSimToken +
                                                  "\noffline_certificate=" + offline + "rsa.crt\noffline_key=" + offline + "rsa.key\n");
    codes = ksef_invoice_codes("FV ", "       5");
    // The certificate and key in the config add a second code, while the first stays the same.
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[1].caption, "CERTYFIKAT");
    EXPECT_EQ(codes[0].dark, kod_i.dark);

    // Once numbered: KOD I under its KSeF number, no KOD II.
    std::ofstream(ksef_queue_folder() / (e.id + ".state"))
        << "document=FV-5\nstate=sent\nksef_number=5261040828-20260203-0100001AF629-3B\nkey=" << e.key << "\n";
    codes = ksef_invoice_codes("FV ", "       5");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].caption, "5261040828-20260203-0100001AF629-3B");
}

}  // namespace
}  // namespace sklad::exchange
