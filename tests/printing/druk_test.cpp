/*
 * Tests the print drivers against a test console and spool folder. Procedures registered in SetUp
 * write to the spool; VIEW_DRUK runs one into the spool file and previews it, DRUKUJ asks for the
 * printer and sends the file, DRUKOWAC is the prompt alone, and VIEW5_DRUK sends a slip raw.
 * Queued keys drive the prompt and preview, and queued messages are checked in order.
 */
#include "printing/druk.h"

#include "printing/drukarka.h"
#include "printing_fixture.h"
#include "ui/console.h"
#include "ui/format.h"

namespace sklad::testing {
namespace {

class Drivers : public PrintingTest {
  protected:
    void SetUp() override {
        PrintingTest::SetUp();
        // Writes a line, moves to row 3 column 5, and replaces its first argument so a test can
        // see that arguments come back changed.
        register_print_procedure("Lista", [](std::vector<Value>& a) {
            QOUT("Lista " + (a.empty() ? std::string("-") : value_text(a[0])));
            DEVPOS(3, 5);
            DEVOUT("x");
            if (!a.empty()) a[0] = std::string("zmienione");
        });
        register_print_procedure("Kwit", [](std::vector<Value>&) {
            QQOUT("   Kasa");
            QOUT("linia");
        });
    }
    // The rows a preview shows, taken when its first key is read.
    std::string row0, row24;
    // Alt-Z is queued before Esc, so the handler runs when the preview reads its first key and
    // records rows 0 and 24; Esc then leaves the preview.
    void watch_preview() {
        SETKEY(K_ALT_Z, [this] {
            row0 = hc.row_trimmed(0);
            row24 = hc.row_trimmed(24);
        });
        hc.keys("Alt-Z Esc");
    }
};

TEST_F(Drivers, ViewDrukRunsTheProcedureIntoTheSpoolFileAndPreviewsIt) {
    DISPOUTAT(17, 35, "pod oknem");
    std::vector<Value> args{std::string("a1")};
    watch_preview();
    EXPECT_TRUE(VIEW_DRUK("lista", PLIK, args));
    // The leading CRLF comes from QOUT; moving from row 1 to row 3 column 5 adds two line breaks
    // and five blanks before the x.
    EXPECT_EQ(read("rob/wydruk07.prn"), "\r\nLista a1\r\n\r\n     x");
    // The preview's bottom row names the spool file with backslashes.
    EXPECT_EQ(row24.substr(0, 16), "rob\\wydruk07.prn");
    EXPECT_EQ(value_text(args[0]), "zmienione") << "arguments are passed by reference";
    // Text written at row 17 before the preview must still be there once the preview closes.
    EXPECT_EQ(hc.row_trimmed(17).substr(35), "pod oknem");
}

TEST_F(Drivers, AnEmptyProcedurePreviewsTheFileAsItIs) {
    write("rob/wydruk07.prn", "gotowy wydruk");
    watch_preview();
    VIEW_DRUK("", PLIK);
    EXPECT_EQ(row0, "gotowy wydruk");
    EXPECT_EQ(read("rob/wydruk07.prn"), "gotowy wydruk");
}

TEST_F(Drivers, AHeldSpoolFileSendsThePrintoutToAFallbackName) {
    // Writing a file under rob/wydruk07.prn makes that name a directory, so the spool cannot be
    // written under it and another name must be used.
    write("rob/wydruk07.prn/held", "");
    DBCREATE("firma", {{"ST", FieldType::Character, 30, 0}});
    DBSELECTAREA(1);
    ASSERT_TRUE(DBUSEAREA(false, "firma", "firma"));
    ASSERT_TRUE(DBAPPEND());
    FIELDPUT("ST", std::string(30, '1'));
    watch_preview();
    // No arguments are given, so the procedure prints "-" in place of its first argument.
    VIEW_DRUK("Lista", PLIK);
    EXPECT_EQ(row24.substr(0, 16), "rob\\wydruk51.prn");
    EXPECT_EQ(read("rob/wydruk51.prn"), "\r\nLista -\r\n\r\n     x");
}

TEST_F(Drivers, MessagesWhenThereIsNoPrintoutToShow) {
    write("KOPIA.TXT", "");
    // Three messages are expected in this order, one for each condition the test sets up.
    note_message();  // the copy's warning
    note_message();  // no procedure of that name
    note_message();  // so no file
    VIEW_DRUK("Nieznana", PLIK);
    EXPECT_EQ(messages, (std::vector<std::string>{"PRACUJESZ NA KOPII", "Brak procedury wydruku NIEZNANA",
                                                  "Brak pliku rob\\wydruk07.prn"}));
}

TEST_F(Drivers, AltPInThePreviewMakesThePdfAfterwards) {
    write("PDF.TXT", "");
    // Alt-P is read inside the preview and Enter then accepts the PDF name it offers.
    hc.keys("Alt-P Enter");  // the preview's key, then the PDF name kept as it is
    VIEW_DRUK("Lista", PLIK);
    EXPECT_TRUE(exists("pdf/wydruk07.pdf"));
    EXPECT_FALSE(exists("pdf07.txt"));
}

TEST_F(Drivers, DrukujPrintsAndErasesOnlyWhatThePrinterTook) {
    hc.keys("Enter");
    EXPECT_TRUE(DRUKUJ("Lista", {std::string("b")}));
    // What reaches the printer carries one more leading CRLF than the spool file in the other
    // tests.
    EXPECT_EQ(printed(), "\r\n\r\nLista b\r\n\r\n     x");
    EXPECT_FALSE(exists("rob/druk07.prn"));

    // The printer is gone after the prompt: the printout stays where the operator is told.
    write("DRUKUJ.TXT", "");
    // A path in a directory that does not exist, so the printer cannot take the job.
    set_printer((dir.path() / "brak/lp0").string());
    hc.keys("Enter");
    note_message();
    note_message();
    note_message();
    EXPECT_FALSE(DRUKUJ("Lista", {std::string("c")}));
    EXPECT_EQ(read("rob/druk07.prn"), "\r\nLista c\r\n\r\n     x");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Drukarka nie przyjela wydruku");
    EXPECT_FALSE(messages[1].empty()) << "the reason follows";
    EXPECT_EQ(messages[2], "Wydruk zostal w pliku rob\\druk07.prn");

    // Esc at the prompt: nothing is written or printed.
    fs::remove("rob/druk07.prn");
    hc.keys("Esc");
    EXPECT_FALSE(DRUKUJ("Lista"));
    EXPECT_FALSE(exists("rob/druk07.prn"));
}

TEST_F(Drivers, ThePrinterPromptWaitsChecksAndChoosesThePort) {
    const std::string gone = (dir.path() / "brak/lp0").string();
    struct Case {
        const char* keys;
        bool ready;
        const char* marker;
        bool result;
        const char* lpt;
    };
    // Each case gives the keys, whether the printer is ready, an optional marker file, the
    // expected result and the port left in M_LPT; only Tab Down Enter with LPT.TXT switches to
    // LPT2.
    for (Case c : {Case{"Enter", true, "", true, "LPT1"}, Case{"Esc", true, "", false, "LPT1"},
                   Case{"Enter Esc", false, "", false, "LPT1"}, Case{"Enter Enter", false, "", false, "LPT1"},
                   Case{"Enter", false, "DRUKUJ.TXT", true, "LPT1"}, Case{"Tab Down Enter", false, "LPT.TXT", true, "LPT2"},
                   Case{"Tab", true, "", true, "LPT1"}, Case{"Space", true, "", true, "LPT1"}}) {
        fs::remove("DRUKUJ.TXT");
        fs::remove("LPT.TXT");
        if (*c.marker) write(c.marker, "");
        set_printer(c.ready ? printer() : gone);
        M_LPT = "LPT1";
        std::string box;
        SETKEY(K_ALT_Z, [&] { box = hc.text(16, 31, 23); });
        hc.keys(std::string("Alt-Z ") + c.keys);
        EXPECT_EQ(DRUKOWAC(), c.result) << c.keys << " " << c.marker;
        EXPECT_EQ(M_LPT, c.lpt) << c.keys;
        // Every queued key must be consumed, so no case leaves keys for the next one.
        EXPECT_EQ(hc.backend().pending(), 0u) << c.keys;
        hc.backend().clear_queue();
        // The Space case is not checked against the prompt box.
        if (std::string(c.keys) != "Space") {
            EXPECT_EQ(box, "    PRZYGOTUJ  DRUKARKE") << c.keys;
        }
    }
    // At least one not-ready case must have sounded a tone.
    EXPECT_FALSE(hc.backend().tones().empty()) << "the printer that is not ready rings";
}

TEST_F(Drivers, View5DrukSendsTheSlipRawToTheChosenPort) {
    M_LPT = printer();
    hc.keys("Enter");
    EXPECT_TRUE(VIEW5_DRUK("Kwit", "rob\\kw07.prn"));
    // The slip arrives without the three leading blanks and without the leading line break the
    // other printouts carry.
    EXPECT_EQ(printed(), "Kasa\r\nlinia");

    note_message();
    note_message();
    // An unknown procedure writes no file, so the call fails and the last message names the
    // missing file.
    EXPECT_FALSE(VIEW5_DRUK("Nieznana", "rob\\kw07.prn"));
    EXPECT_EQ(messages.back(), "Brak pliku rob\\kw07.prn");
}

}  // namespace
}  // namespace sklad::testing
