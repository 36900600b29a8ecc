// The print paths end to end, against a private CUPS scheduler on a loopback port whose queue
// "laser" writes every job into a file.

#include "printing/drukarka.h"

#include <chrono>
#include <thread>

#include "platform/printer/cups_scheduler.h"
#include "printing/druk.h"
#include "printing_fixture.h"

namespace sklad::testing {
namespace {

using platform::printer::testing::PrivateScheduler;
using platform::printer::testing::pdf_tool;

// One private scheduler is shared by every test of the suite: created before the first test,
// deleted after the last.
class PrinterJobs : public PrintingTest {
  protected:
    static inline PrivateScheduler* scheduler = nullptr;
    static void SetUpTestSuite() { scheduler = new PrivateScheduler; }
    static void TearDownTestSuite() {
        delete scheduler;
        scheduler = nullptr;
    }

    void SetUp() override {
        PrintingTest::SetUp();
        // When the scheduler could not be started the test is skipped with its reason rather than
        // failed.
        if (!scheduler->skip_reason().empty()) GTEST_SKIP() << scheduler->skip_reason();
        ::setenv("CUPS_SERVER", scheduler->server().c_str(), 1);
        // Removes the previous job's output so arrived sees only this test's bytes.
        fs::remove(scheduler->output("laser"));
        set_printer("");  // the CUPS destinations of vat.ini
    }
    void printer(const std::string& name, const std::string& type = "") {
        // Writes vat.ini with one KASA1 section naming the printer and its type; an empty type is
        // a raw printer here.
        write("vat.ini", "[KASA1]\r\nPrinterName=" + name + "\r\nPrinterType=" + type + "\r\n");
    }
    // What reached the queue's device once the job is whole (`done` says when).
    template <class Done>
    std::string arrived(Done done) const {
        // Polls the queue's output file every 50 ms for up to 30 seconds, returning as soon as
        // done accepts it; on timeout the test fails with the scheduler log.
        std::string bytes;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
            bytes = read(scheduler->output("laser"));
            if (done(bytes)) return bytes;
        }
        ADD_FAILURE() << "the job did not arrive whole\n" << read(scheduler->log());
        return bytes;
    }
};

TEST_F(PrinterJobs, ARawJobArrivesByteForByte) {
    // The spool mixes escape sequences, backspace overstrikes and a form feed, then every byte
    // value, so any change to a byte would show.
    std::string spool = "\x1b(s3BFaktura\x1b(s0B L\b/o\b'dz\b'\r\n\f";
    for (int b = 0; b < 256; ++b) spool += static_cast<char>(b);
    write("rob/wydruk07.prn", spool);
    printer("laser");
    ASSERT_TRUE(FILETOPRINTER("rob\\wydruk07.prn"));
    // The job on arrival starts with one CRLF more than the file, and nothing else may differ.
    const std::string expected = "\r\n" + spool;
    EXPECT_EQ(arrived([&](const std::string& b) { return b.size() >= expected.size(); }), expected);
}

TEST_F(PrinterJobs, ARangeOfLinesGoesToTheDefaultPrinter) {
    write("rob/wydruk07.prn", numbered_lines(5));
    // The KASA1 name is empty, so the System section's DEFAULT is used.
    write("vat.ini", "[KASA1]\r\nPrinterName=\r\n[System]\r\nPrinterName=DEFAULT\r\n");
    ASSERT_TRUE(FILETOPRINTER("rob\\wydruk07.prn", "     2", "     3"));
    EXPECT_EQ(arrived([](const std::string& b) { return b.size() >= 26; }), "\r\nwiersz 002\r\nwiersz 003\r\n");
}

TEST_F(PrinterJobs, ARenderedJobArrivesAsAPdf) {
    write("rob/wydruk07.prn", "\x1b(s3BFaktura VAT\x1b(s0B\r\nL\b/o\b'dz\b', ul. Z\b-abia\f");
    // The WIN32 type makes the job arrive rendered as a PDF instead of raw.
    printer("laser", "WIN32");
    ASSERT_TRUE(FILETOPRINTER("rob\\wydruk07.prn"));
    // The PDF counts as whole only once its last line is the end-of-file marker.
    std::string pdf = arrived([](const std::string& b) { return b.ends_with("%%EOF\n"); });
    EXPECT_TRUE(pdf.starts_with("%PDF-1.4"));
    write("job.pdf", pdf);
    std::string text = pdf_tool({"pdftotext", (dir.path() / "job.pdf").string(), "-"});
    EXPECT_NE(text.find("Faktura VAT"), std::string::npos) << text;
    // The backspace overstrikes must come out as Polish letters in the extracted text.
    EXPECT_NE(text.find("Łódź, ul. Żabia"), std::string::npos) << text;
    EXPECT_EQ(info_field(pdf_tool({"pdfinfo", (dir.path() / "job.pdf").string()}), "Pages"), "1")
        << "the trailing form feed makes no empty page";
}

TEST_F(PrinterJobs, ARefusedJobIsReportedAndTheFileKept) {
    write("DRUKUJ.TXT", "");
    register_print_procedure("Paragon", [](std::vector<Value>&) { QOUT("Paragon"); });
    struct Case {
        const char* name;
        const char* type;
        const char* message;
    };
    // Raw and rendered printers that are closed or missing; the first message says how the job
    // failed and the file stays for the operator.
    for (Case c : {Case{"closed", "", "Drukarka nie przyjela wydruku"}, Case{"", "", "Drukarka nie przyjela wydruku"},
                   Case{"brak", "WIN32", "Cannot Create Printer"}, Case{"closed", "WIN32", "StartDoc() failed"}}) {
        printer(c.name, c.type);
        messages.clear();
        hc.keys("Enter");
        note_message();
        note_message();
        note_message();
        EXPECT_FALSE(DRUKUJ("Paragon")) << c.name;
        EXPECT_EQ(read("rob/druk07.prn"), "\r\nParagon") << c.name;
        ASSERT_EQ(messages.size(), 3u) << c.name;
        EXPECT_EQ(messages[0], c.message) << c.name;
        EXPECT_EQ(messages[2], "Wydruk zostal w pliku rob\\druk07.prn") << c.name;
        hc.backend().clear_queue();
    }
}

TEST_F(PrinterJobs, ReadinessIsWhetherTheQueueTakesJobs) {
    printer("laser");
    EXPECT_TRUE(printer_ready());
    printer("DEFAULT");
    EXPECT_TRUE(printer_ready());
    printer("closed");
    EXPECT_FALSE(printer_ready());
    // An empty name with no System section is checked.
    printer("");
    EXPECT_FALSE(printer_ready()) << "an empty name is LPT1, which this server lacks";
}

}  // namespace
}  // namespace sklad::testing
