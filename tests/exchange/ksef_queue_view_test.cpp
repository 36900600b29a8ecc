// The operator's view of the KSeF queue on the headless console.
#include <gtest/gtest.h>

#include <fstream>

#include "exchange/ksef_posting.h"
#include "exchange/ksef_queue_view.h"
#include "golden.h"
#include "platform/table/workarea_fixture.h"
#include "session/program.h"
#include "ui/app_screen.h"

namespace sklad::exchange {
namespace {

class KsefQueueViewTest : public sklad::testing::AppScreenTest {
  protected:
    ::table_fixture::ScratchFolder dir{true};
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        ::setenv("SKLAD_KSEF_CONFIG", (dir.path() / "none").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("SKLAD_KSEF_CONFIG"); }
    // An entry in the state `state` (the lines of its .state file after the document's).
    static void entry(const std::string& document, const std::string& state) {
        KsefQueue q(ksef_queue_folder());
        const std::string id = q.add(document, "<Faktura/>");
        std::ofstream(ksef_queue_folder() / (id + ".state")) << "document=" << document << "\n" << state;
    }
};

TEST_F(KsefQueueViewTest, ListsEachInvoiceWithItsStateNumberOrReason) {
    entry("FV-12", "state=sent\nattempts=1\nksef_number=5261040828-20260203-0100001AF629-3B\n");
    entry("FV-13", "state=rejected\nattempts=1\nerror=450 Błąd weryfikacji semantyki dokumentu faktury: brak P_15\n");
    entry("FV-14", "state=waiting\nattempts=2\nnext_try=1770110100\nerror=HTTP 503 Service Unavailable\n");
    entry("FV-15", "state=waiting\n");
    hc.keys("Down Enter Space F5");
    hc.pause(3);
    hc.keys("Esc");
    KSEF_csv();
    const auto& waits = hc.backend().waits();
    ASSERT_GE(waits.size(), 3u);
    sklad::testing::expect_golden_screen(waits[0], "exchange/golden/queue_view.txt");
    // Enter shows the ministry's whole reason; F5 without a token on this computer says so
    // instead of trying.
    bool detail = false, told = false;
    for (const auto& w : waits) {
        const std::string s = sklad::testing::screen_text(w);
        detail |= s.find("FV-13  ODRZUCONA  proby: 1") != std::string::npos &&
                  s.find("450 Błąd weryfikacji semantyki dokumentu faktury: brak P_15") != std::string::npos;
        told |= s.find("Brak tokenu KSeF") != std::string::npos;
    }
    EXPECT_TRUE(detail);
    EXPECT_TRUE(told);
}

TEST_F(KsefQueueViewTest, EmptyQueueSaysSo) {
    hc.keys("Esc");
    KSEF_csv();
    ASSERT_FALSE(hc.backend().waits().empty());
    EXPECT_NE(sklad::testing::screen_text(hc.backend().waits()[0]).find("Kolejka jest pusta"), std::string::npos);
}

}  // namespace
}  // namespace sklad::exchange
