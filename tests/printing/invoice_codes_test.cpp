// The verification codes on the invoice printout: the layout of the modules and the block's place
// in the printout, with a registered source standing in for the e-invoice system's.
#include "printing/invoice_codes.h"

#include "invoice_fixture.h"

namespace sklad::testing {
namespace {

PrintedCode pattern(int size, std::string caption, int (*dark)(int x, int y)) {
    PrintedCode c{size, {}, std::move(caption)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) c.dark.push_back(dark(x, y) != 0);
    return c;
}

TEST(InvoiceCodes, TwoModulesACharacterWithQuietZoneAndCentredCaptions) {
    // 3 x 3: a dark diagonal. With the quiet zone of 2 the square is 7 wide and 4 lines high.
    const PrintedCode diagonal = pattern(3, "AB", [](int x, int y) { return int(x == y); });
    const PrintedCode full = pattern(1, "CERTYFIKAT", [](int, int) { return 1; });
    const std::vector<std::string> lines = code_block_lines({diagonal, full});
    ASSERT_EQ(lines.size(), 5u);  // four rows of modules and the captions
    EXPECT_EQ(lines[0], "");
    // Modules (0,0) in the upper half, (1,1) in the lower; the 1 x 1 code beside after the gap.
    EXPECT_EQ(lines[1], std::string("  \xDF\xDC") + std::string(11, ' ') + "\xDF");
    EXPECT_EQ(lines[2], "    \xDF");                                                  // (2,2) top
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "  AB   " + std::string(6, ' ') + "CERTY");                   // captions cut to the code's width
    EXPECT_TRUE(code_block_lines({}).empty());
}

class InvoiceWithCodes : public InvoiceTest {
  protected:
    void TearDown() override {
        set_invoice_code_source({});
        InvoiceTest::TearDown();
    }
};

TEST_F(InvoiceWithCodes, CodesCloseTheInvoiceUnderTheirCaptions) {
    std::string asked;
    set_invoice_code_source([&](std::string_view rd, std::string_view nrd) {
        asked = std::string(rd) + "|" + std::string(nrd);
        return std::vector<PrintedCode>{pattern(21, "OFFLINE", [](int x, int y) { return int((x * y + x) % 3 == 0); }),
                                        pattern(21, "CERTYFIKAT", [](int x, int y) { return int((x + 2 * y) % 5 < 2); })};
    });
    header("FV ", 12, Date::from_ymd(2026, 2, 3));
    item("Cukier", "10", "3.10", " 8");
    position("FV ", 12);
    expect_golden_spool(print(), "faktura_kody.txt");
    EXPECT_EQ(asked, "FV |      12");

    // A laser printer gets 12 characters an inch for the codes, then its normal 20 back.
    M_DRUKARKA = "PACKARD";
    const std::string laser = print();
    const auto first = laser.find('\xDB'), last = laser.rfind('\xDB');
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(laser.rfind("\x1b(s12H", first), std::string::npos);
    EXPECT_NE(laser.find("\x1b(s20H", last), std::string::npos);
}

}  // namespace
}  // namespace sklad::testing
