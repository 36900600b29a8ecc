/*
 * Checks how spool files become PDFs. TWORZ_PDF reads a spool file, turns code page 852 bytes and
 * backspace overstrikes into real letters, breaks the lines into pages and writes the PDF. KODUJ
 * turns one spool line into font runs, and PDF_WYDRUKU and document_pdf choose the file's name and
 * folder. Results are checked with external PDF tools run through pdf_tool (document info,
 * extracted text, the image list, a rendered bitmap) and with the files left in the working
 * folder. PDF_WYDRUKU asks the operator on screen, so those tests feed keys and typed names first.
 */
#include "printing/pdf.h"

#include <stdlib.h>

#include "platform/printer/printer_fixture.h"
#include "platform/text/cp852.h"
#include "printing/kody.h"
#include "printing_fixture.h"

namespace sklad::testing {
namespace {

using platform::printer::testing::pdf_tool;

// Encodes each code point with the platform's append_utf8, so that KODUJ's runs can be compared
// with the UTF-8 literals in the cases.
std::string utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) platform::text::append_utf8(out, c);
    return out;
}

using PdfFiles = PrintingTest;

TEST_F(PdfFiles, SixtyOneLinesMakeTwoPagesWithRealPolishLetters) {
    M_DRUKARKA = "PACKARD";
    std::string spool = pcl_heading() + std::string("Zażółć gęślą jaźń"_852) + "\r\n" + pcl_normal() +
                        "L\b/o\b'dz\b' Z\b-ur Z\b'dz\b'bl\b/o (23%) \\x";
    for (int i = 3; i <= 61; ++i) spool += "\r\nwiersz " + std::to_string(i);
    write("rob/wydruk07.prn", spool);
    // 659 * 144 * 3 bytes of one repeated byte, sized for the 659 x 144 image that pdfimages must
    // later list on page one.
    write("logo.data", std::string(659 * 144 * 3, '\x40'));

    // The paths are given with backslashes and in upper case, yet the test expects the file at
    // pdf/test.pdf.
    ASSERT_TRUE(TWORZ_PDF("rob\\wydruk07.prn", "PDF\\test.PDF"));
    const std::string pdf = (dir.path() / "pdf/test.pdf").string();
    std::string info = pdf_tool({"pdfinfo", pdf});
    EXPECT_EQ(info_field(info, "Pages"), "2");
    EXPECT_EQ(info_field(info, "Title"), "Faktura w formacie PDF");
    EXPECT_EQ(info_field(info, "Author"), "TOLBERG");
    EXPECT_EQ(info_field(info, "Producer"), "VAT TO PDF");
    EXPECT_EQ(info_field(info, "Page size"), "595 x 842 pts (A4)");
    std::string first = pdf_tool({"pdftotext", "-f", "1", "-l", "1", "-layout", pdf, "-"});
    EXPECT_NE(first.find("Zażółć gęślą jaźń"), std::string::npos) << first;
    EXPECT_NE(first.find("Łódź Żur Źdźbło (23%) \\x"), std::string::npos) << first;
    EXPECT_NE(first.find("wiersz 60"), std::string::npos) << first;
    EXPECT_EQ(first.find("wiersz 61"), std::string::npos) << first;
    std::string second = pdf_tool({"pdftotext", "-f", "2", "-l", "2", pdf, "-"});
    EXPECT_NE(second.find("wiersz 61"), std::string::npos) << second;
    std::string images = pdf_tool({"pdfimages", "-list", pdf});
    EXPECT_NE(images.find("   1     0 image     659   144"), std::string::npos) << "the logo on the first page\n" << images;
}

// Block characters fill their cell, so that a printed code is one dark column where its modules
// are, without the light gap a glyph leaves between two lines.
TEST_F(PdfFiles, BlockCharactersJoinAcrossLines) {
    M_DRUKARKA = "PACKARD";
    // Two lines of full blocks, then one of lower halves and one of upper halves.
    write("rob/wydruk07.prn", "\xDB\xDB\xDB\xDB\r\n\xDB\xDB\xDB\xDB\r\n\xDC\xDC\xDC\xDC\r\n\xDF\xDF\xDF\xDF");
    ASSERT_TRUE(TWORZ_PDF("rob\\wydruk07.prn", "PDF\\blocks.PDF"));
    pdf_tool({"pdftoppm", "-r", "300", "-gray", (dir.path() / "pdf/blocks.pdf").string(), (dir.path() / "blocks").string()});
    const std::string pgm = read((dir.path() / "blocks-1.pgm").string());
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d", &width, &height), 2);
    // The header is taken to be everything before the last width*height bytes, one byte per pixel
    // as the -gray P5 output gives.
    const std::size_t pixels = pgm.size() - static_cast<std::size_t>(width * height);
    // A pixel below 128 counts as dark.
    auto dark = [&](int x, int y) { return static_cast<unsigned char>(pgm[pixels + static_cast<std::size_t>(y * width + x)]) < 128; };
    // 28 points converted to pixels at 300 per 72 points: 28 * 300 / 72 = 116.
    const int x = (22 + 6) * 300 / 72;  // inside the second character
    int first = -1, last = -1, gaps = 0;
    for (int y = 0; y < height; ++y)
        if (dark(x, y)) {
            if (first < 0) first = y;
            // A gap is counted only when a dark row comes after light rows that follow an earlier
            // dark row. Light rows at the top and bottom never count.
            gaps += last >= 0 && y > last + 1;
            last = y;
        }
    ASSERT_GE(first, 0);
    // Two full lines, then the third's light upper half: the only gap; its lower half and the
    // fourth's upper half join again.
    EXPECT_EQ(gaps, 1);
    // The span from the first to the last dark row must exceed 3 * 13 * 300 / 72 - 10 = 162 - 10 =
    // 152 pixels.
    EXPECT_GT(last - first, 3 * 13 * 300 / 72 - 10);
}

// Each case gives a spool line, the headline state carried in from the line before, the state left
// afterwards, and the runs KODUJ must return. A run with x set is placed at that position; here
// the text after the "Nabywca" and "Odbiorca" labels goes to 145. The -1 default matches a run
// without a position through value_or(-1).
TEST_F(PdfFiles, KodujPicksFontsAndComposesLetters) {
    M_DRUKARKA = "PACKARD";
    const std::string head = pcl_heading(), norm = pcl_normal();
    struct Run {
        bool headline;
        std::string text;  // UTF-8
        double x = -1;     // -1: right after the run before
    };
    struct Case {
        std::string line;
        bool before, after;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"abc", false, false, {{false, "abc"}}},
        {head + "FAKTURA", false, true, {{true, "FAKTURA"}}},
        {"dalej", true, true, {{true, "dalej"}}},
        {norm + "x" + head + "y", true, false, {{false, "xy"}}},
        {head + "Nabywca   : " + norm + "Firma", false, false, {{true, "Nabywca   : "}, {false, "Firma", 145}}},
        {head + "Odbiorca  : " + norm + "Sklep", false, false, {{true, "Odbiorca  : "}, {false, "Sklep", 145}}},
        {"\x1b!!Tytul", false, true, {{true, "Tytul"}}},
        {"\x1b" "3 \x1b!\x05tekst", true, false, {{false, "tekst"}}},
        {"\x1b!\x01x", false, true, {{true, "x"}}},
        {"a\x1b!!b", false, false, {{false, "ab"}}},
        {"\x1bI;logo.bmp;1;2;3;4", false, false, {}},
        {"a\fb\xAE" "c\xAF" "d\xFF" "e\xC4\x0F", false, false, {{false, "abcd e—"}}},
        {"l\b/ L\b/ Z\b. Z\b- z\b' z\b. q\b' e\b,", false, false, {{false, "ł Ł Ż Ż ź z q ę"}}},
        {"(x) \\y \x1b-1u\x1b-0 \x1b(s3B!", false, false, {{false, "(x) \\y u !"}}},
    };
    // headline is passed in and updated by KODUJ, so the state it leaves is checked before the
    // runs. A wrong state is therefore reported even when the run count differs.
    for (const Case& c : cases) {
        bool headline = c.before;
        std::vector<PdfRun> runs = KODUJ(c.line, headline);
        EXPECT_EQ(headline, c.after) << c.line;
        ASSERT_EQ(runs.size(), c.runs.size()) << c.line;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].headline, c.runs[i].headline) << c.line;
            EXPECT_EQ(utf8(runs[i].text), c.runs[i].text) << c.line;
            EXPECT_EQ(runs[i].x.value_or(-1), c.runs[i].x) << c.line;
        }
    }
}

// Besides the PDF, TWORZ_PDF writes rob/pdf07.txt. In the expected copy the opening spacing
// command is gone. The heading-mode line gets pcl_font(6, 14), and pcl_font(20, 10) appears twice:
// before "tekst" and again before "y", but not before "x".
TEST_F(PdfFiles, DotMatrixCodesBecomePclInTheWorkstationsCopy) {
    write("rob/wydruk07.prn", "\x1b" "3\x1c\x1b!!Tytul\r\n\x1b!\x01\x1b!\x05tekst\r\n\x1b!\x01x\r\n\x1b!\x15y");
    ASSERT_TRUE(TWORZ_PDF("rob\\wydruk07.prn", "PDF\\t.PDF"));
    EXPECT_EQ(read("rob/pdf07.txt"),
              pcl_font(6, 14) + "Tytul\r\n" + pcl_font(20, 10) + "tekst\r\nx\r\n" + pcl_font(20, 10) + "y");
    std::string text = pdf_tool({"pdftotext", (dir.path() / "pdf/t.pdf").string(), "-"});
    EXPECT_NE(text.find("Tytul"), std::string::npos) << text;
}

// With only a source, PDF_WYDRUKU asks for a name on row 24. Enter accepts the offered name and
// gives PDF\\wydruk07.PDF, and the row's former text is put back afterwards.
TEST_F(PdfFiles, ThePrintoutsPdfTakesABareNameInThePdfFolder) {
    write("rob/wydruk07.prn", "Faktura");
    DISPOUTAT(24, 0, "F1-pomoc");
    std::string asked;
    // The Alt-Y handler runs while the question is waiting, so it captures the prompt as the
    // operator sees it.
    SETKEY(K_ALT_Y, [&] { asked = hc.row_trimmed(24); });
    hc.keys("Alt-Y Enter");
    EXPECT_EQ(PDF_WYDRUKU("rob\\wydruk07.prn"), "PDF\\wydruk07.PDF");
    EXPECT_TRUE(exists("pdf/wydruk07.pdf"));
    EXPECT_EQ(asked.substr(0, 16), "nazwa pliku PDF:");
    EXPECT_EQ(hc.row_trimmed(24), "F1-pomoc") << "the question's row is given back";

    // A name with a folder part is refused, giving a message and an empty result. Next, answering
    // N to replacing the existing wydruk07 gives an empty result, and so does Esc.
    hc.type("..\\firma");
    hc.keys("Enter");
    note_message();
    EXPECT_EQ(PDF_WYDRUKU("rob\\wydruk07.prn"), "");
    hc.type("wydruk07");
    hc.keys("Enter N");
    EXPECT_EQ(PDF_WYDRUKU("rob\\wydruk07.prn"), "") << "the operator keeps the PDF there is";
    hc.keys("Esc");
    EXPECT_EQ(PDF_WYDRUKU("rob\\wydruk07.prn"), "");
    // Only the folder refusal adds a message; declining to overwrite and Esc add none.
    EXPECT_EQ(messages, std::vector<std::string>{"Podaj sama nazwe pliku, bez folderu"});
    EXPECT_FALSE(exists("firma.pdf") || exists("firma.PDF"));
}

// document_pdf writes a file only when its third argument asks for PDF. "FAKTURA" alone writes
// nothing and creates no pdf folder.
TEST_F(PdfFiles, DocumentPdfsAreFiledByKindAndNumber) {
    write("rob/wydruk07.prn", "Faktura");
    EXPECT_EQ(document_pdf("FV ", "      12", "FAKTURA"), "") << "not asked for by the kind";
    EXPECT_FALSE(exists("pdf"));

    // The name joins the trimmed kind and number with an underscore: "FV " and "      12" give
    // FV_12. A copy of the same bytes also lands in oferta.
    EXPECT_EQ(document_pdf("FV ", "      12", "FAKTURA PDF"), "PDF\\FV_12.PDF");
    EXPECT_TRUE(exists("pdf/fv_12.pdf"));
    EXPECT_EQ(read("oferta/fv_12.pdf"), read("pdf/fv_12.pdf"));

    // SKLAD_DRIVE_D points drive D: at a test folder. A drive path given either in the printer
    // kind or after PDF in the third argument puts the file under d/pdf/24/01, while the returned
    // name still begins PDF\\.
    fs::create_directories("d");
    ::setenv("SKLAD_DRIVE_D", (dir.path() / "d").c_str(), 1);
    M_DRUKARKA = "EPSON D:\\PDF";
    EXPECT_EQ(document_pdf("PA ", "       3", "PDF"), "PDF\\PA_3.PDF");
    EXPECT_TRUE(exists("d/pdf/24/01/pa_3.pdf"));
    M_DRUKARKA = "EPSON";
    EXPECT_EQ(document_pdf("PA ", "       4", "PDF D:\\PDF"), "PDF\\PA_4.PDF");
    EXPECT_TRUE(exists("d/pdf/24/01/pa_4.pdf"));
    ::unsetenv("SKLAD_DRIVE_D");

    // The four-argument form takes the kind, number, folder and source, and names the file
    // ARCH\\FV_1.PDF.
    EXPECT_EQ(PDF_WYDRUKU("FV", "1", "ARCH", "rob\\wydruk07.prn"), "ARCH\\FV_1.PDF");
    EXPECT_TRUE(exists("arch/fv_1.pdf"));
}

// With no source argument, rob\\wydruk07.prn is read. When that file is missing, a message names
// it and no PDF is written.
TEST_F(PdfFiles, AMissingSourceMakesNoPdf) {
    note_message();
    EXPECT_EQ(PDF_WYDRUKU("FV", "1", "PDF"), "");
    EXPECT_EQ(messages, std::vector<std::string>{"Brak rob\\wydruk07.prn"});
    EXPECT_FALSE(exists("pdf/fv_1.pdf"));
}

}  // namespace
}  // namespace sklad::testing
