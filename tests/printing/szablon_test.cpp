/*
 * Prints templates through DRUK_PLIK into a spool opened by INITDRUK and checks which template
 * lines print, which call registered print procedures, and which are skipped. Here Ukryta, the one
 * procedure registered without the flag, prints nothing when a template names it.
 */
#include "printing/szablon.h"

#include "printing/druk.h"
#include "printing/wydruk.h"
#include "printing_fixture.h"
#include "ui/console.h"

namespace sklad::testing {
namespace {

class Templates : public PrintingTest {
  protected:
    void SetUp() override {
        PrintingTest::SetUp();
        register_print_procedure("Stopka", [](std::vector<Value>& a) {
            QOUT("stopka:" + (a.empty() ? std::string() : value_text(a[0])));
        }, true);
        register_print_procedure("Ukryta", [](std::vector<Value>&) { QOUT("UKRYTA"); });
        register_print_procedure("Petla", [](std::vector<Value>&) { DRUK_PLIK("petla.txt", false); }, true);
        // A quoted line prints only its quoted text, and an unclosed quote prints what follows the
        // quote. &STOPKA and &stopka call Stopka with and without an argument. Unknown names, a
        // call followed by more text, and the * comment print nothing. The empty line prints only
        // when list_only is true.
        write("stopka.txt",
              "\"Dziekujemy\" + DTOC(DATE())\r\n"
              "&STOPKA(\"dopisek\")\r\n"
              "&stopka\r\n"
              "&Ukryta\r\n"
              "&Nieznana\r\n"
              "&STOPKA; rm -rf /\r\n"
              "* komentarz\r\n"
              "\r\n"
              "zwykly tekst \"z cudzyslowem\"\r\n"
              "\"bez konca");
    }
    std::string printout(bool list_only, const std::string& file = "stopka.txt") {
        EXPECT_TRUE(INITDRUK("rob\\t.prn"));
        QOUT("FAKTURA");
        EXPECT_TRUE(DRUK_PLIK(file, list_only));
        EXPECT_TRUE(CLOSEDRUK());
        return read("rob/t.prn");
    }
};

TEST_F(Templates, LinesPrintCallTemplateRoutinesOnlyOrAreSkipped) {
    EXPECT_EQ(printout(true),
              "\r\nFAKTURA\r\nDziekujemy\r\nstopka:dopisek\r\nstopka:\r\n\r\nzwykly tekst \"z cudzyslowem\"\r\nbez konca");
    EXPECT_EQ(printout(false),
              "\r\nFAKTURA\r\nDziekujemy\r\nstopka:dopisek\r\nstopka:\r\nzwykly tekst \"z cudzyslowem\"\r\nbez konca");
}

TEST_F(Templates, ATemplateThatIncludesItselfStops) {
    write("petla.txt", "raz\r\n&Petla");
    // The template that includes itself prints raz four times before the nesting stops.
    EXPECT_EQ(printout(false, "petla.txt"), "\r\nFAKTURA\r\nraz\r\nraz\r\nraz\r\nraz");
}

TEST_F(Templates, AMissingTemplatePrintsNothing) {
    EXPECT_TRUE(INITDRUK("rob\\t.prn"));
    EXPECT_FALSE(DRUK_PLIK("brak.txt", true));
    EXPECT_TRUE(CLOSEDRUK());
    EXPECT_EQ(read("rob/t.prn"), "");
}

TEST_F(Templates, LabelsAreWrittenForTheLabelPrinter) {
    write("etykieta.txt", "\"ZEBRA\"\r\n^XA^FO50,50^FDTowar^FS^XZ");
    note_message();
    note_message();
    // A first line of "ZEBRA" sends the template to rob\zebra07.prn. With no label printer the
    // call fails, and the first of the two noted messages reports it.
    EXPECT_FALSE(DRUK_PLIK("etykieta.txt")) << "no label printer here";
    EXPECT_EQ(read("rob/zebra07.prn"), "\r\nZEBRA\r\n^XA^FO50,50^FDTowar^FS^XZ");
    EXPECT_EQ(messages.front(), "Drukarka nie przyjela wydruku");
}

}  // namespace
}  // namespace sklad::testing
