/*
 * Checks the printer control codes against the printer kind held in M_DRUKARKA. Each test sets the
 * kind, then calls the predicates or the font-string builders, or writes through a spool opened
 * with INITDRUK and closed with CLOSEDRUK, and compares the results with the bytes read back from
 * the file. Spool tests call INITDRUK before any output and CLOSEDRUK before reading the file.
 */
#include "printing/kody.h"

#include "printing/wydruk.h"
#include "printing_fixture.h"
#include "ui/console.h"

namespace sklad::testing {
namespace {

using ControlCodes = PrintingTest;

// Each row gives a kind string and what each predicate must return. In these rows every kind
// starting "PACKARD" reads as PCL, while "EPSON LASER" sets none of the flags. Only the "DF_IP
// E:\\PDF" row yields a drive letter; "HP :\\PDF", which has no letter before the colon, yields 0
// through value_or.
TEST_F(ControlCodes, ThePrinterKindIsReadByPrefixAndTokens) {
    struct Case {
        const char* kind;
        bool pcl, packardl, duplex, no_ff, df;
        char drive;
    };
    for (Case c : {Case{"EPSON", false, false, false, false, false, 0},
                   Case{"PACKARD", true, false, false, false, false, 0},
                   Case{"PACKARDL LASER", true, true, true, false, false, 0},
                   Case{"PACKARD-CHR(12)", true, false, false, true, false, 0},
                   Case{"EPSON LASER", false, false, false, false, false, 0},
                   Case{"EPSON COM2", false, false, false, false, true, 0},
                   Case{"PACKARD DF_IP E:\\PDF", true, false, false, false, true, 'E'},
                   Case{"HP :\\PDF", false, false, false, false, false, 0}}) {
        // The predicates read the global anew on each call, so setting it once per case is enough.
        M_DRUKARKA = c.kind;
        EXPECT_EQ(pcl_printer(), c.pcl) << c.kind;
        EXPECT_EQ(pcl_large_printer(), c.packardl) << c.kind;
        EXPECT_EQ(duplex_printer(), c.duplex) << c.kind;
        EXPECT_EQ(without_form_feeds(), c.no_ff) << c.kind;
        EXPECT_EQ(fiscal_printer_attached(), c.df) << c.kind;
        EXPECT_EQ(pdf_drive(M_DRUKARKA).value_or(0), c.drive) << c.kind;
    }
}

TEST_F(ControlCodes, PclFontStringsFollowTheKind) {
    EXPECT_EQ(pcl_font(20, 10), "\x1b&l0O\x1b(10U\x1b(s0P\x1b(s20H\x1b(s10V\x1b(s0S\x1b(s0B\x1b(s4101T\x1b(s2Q");
    M_DRUKARKA = "PACKARD";
    EXPECT_EQ(pcl_normal(), pcl_font(20, 10));
    EXPECT_EQ(pcl_heading(), pcl_font(6, 14));
    EXPECT_EQ(pcl_small(), pcl_font(20, 6));
    EXPECT_EQ(pcl_very_small(), pcl_font(22, 4));
    EXPECT_EQ(pcl_bold(), pcl_font(12, 12, 4));
    EXPECT_EQ(font_normal(), pcl_normal());
    M_DRUKARKA = "PACKARDL";
    EXPECT_EQ(pcl_normal(), pcl_font(12, 10));
    EXPECT_EQ(pcl_heading(), pcl_font(6, 20));
    M_DRUKARKA = "EPSON";
    EXPECT_EQ(font_normal(), "\x1b" "3 \x1b!\x05");
    EXPECT_EQ(font_heading(), "\x1b!!");
}

// In the expected bytes, the first argument of DRUK(35, 9) becomes the byte after the spacing
// command (35 is '#'), and its second becomes the mode byte. That mode is both written to the
// spool and returned.
TEST_F(ControlCodes, DotMatrixSetupWritesSpacingAndReturnsTheMode) {
    ASSERT_TRUE(INITDRUK("rob\\k.prn"));
    EXPECT_EQ(DRUK(), "\x1b!\x01");
    EXPECT_EQ(DRUK(35, 9), "\x1b!\x09");
    QQOUT(escp_underline(true) + "x" + escp_underline(false));
    ASSERT_TRUE(CLOSEDRUK());
    EXPECT_EQ(read("rob/k.prn"), "\x1b" "3\x1c" "\x1b" "3#\x1b!\x09" "\x1b-1x\x1b-0");
}

// After end_print, J_PAPIER decides how many CR LF pairs close the report. On the dot-matrix kind,
// 3 gives three pairs and 0 gives two. On the PCL kind with 1, two pairs are followed by a form
// feed and one more pair.
TEST_F(ControlCodes, AReportEndsWithEmptyLinesAndOnALaserAFormFeed) {
    struct Case {
        const char* kind;
        int papier;
        std::string end;
    };
    for (const Case& c : {Case{"EPSON", 3, "\r\n\r\n\r\n"}, Case{"EPSON", 0, "\r\n\r\n"},
                          Case{"PACKARD", 1, "\r\n\r\n\f\r\n"}}) {
        M_DRUKARKA = c.kind;
        J_PAPIER = c.papier;
        ASSERT_TRUE(INITDRUK("rob\\k.prn"));
        end_print();
        ASSERT_TRUE(CLOSEDRUK());
        EXPECT_EQ(read("rob/k.prn"), c.end) << c.kind << " " << c.papier;
    }
}

}  // namespace
}  // namespace sklad::testing
