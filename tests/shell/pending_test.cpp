// Entry points whose work this version lacks never report success: each says so in one message
// and gives the failing answer.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "devices/pending.h"
#include "golden.h"
#include "shell/pending.h"
#include "ui/app_screen.h"

using namespace sklad;

namespace {

// Pairs a printable name with a wrapper around the call, so one loop can check routines that
// return a value and routines that return nothing.
struct Case {
    const char* name;
    std::function<std::optional<bool>()> call;  // nullopt: the routine gives no answer
};

// #call turns the expression into its name for SCOPED_TRACE. ANSWERS keeps the call's result
// converted to bool, and SILENT runs the call only for its effect and gives nullopt.
#define ANSWERS(call) {#call, [] { return std::optional<bool>(call); }}
#define SILENT(call) {#call, [] { call; return std::optional<bool>(); }}

TEST(PendingEntryPoints, EachSaysItIsUnavailableAndNeverReportsSuccess) {
    const Case cases[] = {
        SILENT(OFERTA_HANDLOWA()), SILENT(ZAMOW_AS()), SILENT(NC_ZAM()),
        SILENT(R_CO_SS()), SILENT(pump_stock()), SILENT(DBU_WW()), SILENT(RAP_D_W()),
        SILENT(DBU_TERM()), SILENT(FV_NIEZAPLACONE(true)), SILENT(NORTON("*")), ANSWERS(ODT_GEST()),
        SILENT(OTB_DOWODY()), SILENT(ODS_BROWSE(1, 1, 20, 78)),
        SILENT(DF_300()), SILENT(EFT_MENU()), SILENT(WAL_BROWSER()), SILENT(SZUKANIE_KWOTY()),
        SILENT(SZUKANIE_RD_NRD()), SILENT(generate_invoices_from_wz()), ANSWERS(OTB_RWZ()), ANSWERS(KOP_DDMMRR(1)),
        SILENT(DBU_RAP(1)), SILENT(CZYT_KP_KW()), SILENT(_RAPORTY()), SILENT(_REJESTRY()), SILENT(_ROTACJA()),
        SILENT(_OBROTY()), SILENT(_ZESTAWIENIE()), SILENT(_ZYSKOWNOSC()), SILENT(_PREMIE()), SILENT(IN_ARC()),
        SILENT(JPK_VAT()), SILENT(JPK_V7M("")), SILENT(CDN_XML("")), SILENT(ZROB_BLAT_DBF()), SILENT(CZYT_REFA()),
        ANSWERS(ARC_DBF("1")), ANSWERS(ARC_DBF_AKWIZ("1")), SILENT(UNARC_DBF()), SILENT(KOP_DLA_FK()),
        ANSWERS(CREATE_M_NEW("24\\01")), SILENT(M_CLOSE()), SILENT(M_CLOSE_FA_N()), SILENT(USTAW_DATE(1)),
        ANSWERS(ZM_BMR()), SILENT(ZEROWANIE()), SILENT(SD_SCAL()),
        SILENT(ZmianaKierowcy()), SILENT(oTB_ZAM()), SILENT(DBU_zam_nag()), SILENT(TB_cFaktury()),
    };
    // A fresh AppScreen per case makes waits() count only that call's messages. Exactly one
    // message must be shown, and any answer given must be false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sklad::testing::AppScreen hc;
        const std::optional<bool> answer = c.call();
        if (answer) {
            EXPECT_FALSE(*answer);
        }
        ASSERT_EQ(hc.backend().waits().size(), 1u) << "one message";
        const std::string shown = sklad::testing::screen_text(hc.backend().waits().front());
        EXPECT_NE(shown.find("Funkcja niedostepna w tej wersji"), std::string::npos) << shown;
    }
}

}  // namespace
