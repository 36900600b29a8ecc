/*
 * Gives each routine declared in shell/pending.h a body that is a single call to
 * function_unavailable. The parameters are unnamed, so arguments have no effect, and the bool
 * routines return function_unavailable's answer. The reports, special and stock menus reach these
 * routines through their entries, for example the report and tax exports, backups, period close
 * and orders, so choosing such an entry ends in function_unavailable.
 */
#include "shell/pending.h"

#include "ui/dialogs.h"

namespace sklad {

void OFERTA_HANDLOWA() { function_unavailable(); }
void ZAMOW_AS(std::string_view /*mode*/) { function_unavailable(); }
void NC_ZAM() { function_unavailable(); }
void R_CO_SS() { function_unavailable(); }
void pump_stock() { function_unavailable(); }
void DBU_WW() { function_unavailable(); }
void RAP_D_W() { function_unavailable(); }
void DBU_TERM() { function_unavailable(); }
void FV_NIEZAPLACONE(bool /*all*/) { function_unavailable(); }
void NORTON(std::string_view /*mask*/) { function_unavailable(); }
// This answer selects fk_download's success or failure message.
bool ODT_GEST() { return function_unavailable(); }
void OTB_DOWODY() { function_unavailable(); }
void ODS_BROWSE(int /*top*/, int /*left*/, int /*bottom*/, int /*right*/) { function_unavailable(); }
void WAL_BROWSER() { function_unavailable(); }
void SZUKANIE_KWOTY() { function_unavailable(); }
void SZUKANIE_RD_NRD() { function_unavailable(); }
void generate_invoices_from_wz() { function_unavailable(); }
bool OTB_RWZ() { return function_unavailable(); }
bool KOP_DDMMRR(int /*mode*/) { return function_unavailable(); }
void DBU_RAP(int /*mode*/) { function_unavailable(); }
void CZYT_KP_KW() { function_unavailable(); }
void _RAPORTY() { function_unavailable(); }
void _REJESTRY() { function_unavailable(); }
void _ROTACJA() { function_unavailable(); }
void _OBROTY() { function_unavailable(); }
void _ZESTAWIENIE() { function_unavailable(); }
void _ZYSKOWNOSC() { function_unavailable(); }
void _PREMIE() { function_unavailable(); }
void IN_ARC() { function_unavailable(); }
void JPK_VAT() { function_unavailable(); }
void JPK_V7M(std::string_view /*variant*/) { function_unavailable(); }
void CDN_XML(std::string_view /*what*/) { function_unavailable(); }
void ZROB_BLAT_DBF() { function_unavailable(); }
void CZYT_REFA() { function_unavailable(); }
bool ARC_DBF(std::string_view /*mode*/) { return function_unavailable(); }
bool ARC_DBF_AKWIZ(std::string_view /*warehouses*/) { return function_unavailable(); }
void UNARC_DBF() { function_unavailable(); }
void KOP_DLA_FK() { function_unavailable(); }
// run_month_close ignores this answer.
bool CREATE_M_NEW(std::string_view /*period*/) { return function_unavailable(); }
void M_CLOSE() { function_unavailable(); }
void M_CLOSE_FA_N() { function_unavailable(); }
void USTAW_DATE(int /*what*/) { function_unavailable(); }
// This answer decides whether the special menu redraws the main screen after a period change.
bool ZM_BMR() { return function_unavailable(); }
void ZEROWANIE() { function_unavailable(); }
void SD_SCAL() { function_unavailable(); }
void ZmianaKierowcy() { function_unavailable(); }
void oTB_ZAM() { function_unavailable(); }
void DBU_zam_nag() { function_unavailable(); }
void TB_cFaktury() { function_unavailable(); }

}  // namespace sklad
