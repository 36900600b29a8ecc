// The invoice's words: the amount in words and the original/copy marking.
#include "data/access.h"
#include "printing/faktura.h"
#include "session/settings.h"
#include "ui/slownie.h"

namespace sklad {

std::string _SLOWNIE(const Decimal& amount, std::string_view currency) {
    const Decimal a = amount.round(2);
    if (!currency.empty() && currency.find_first_not_of(' ') != std::string_view::npos) return SLOWNIE(a);
    // The parts are worded without their sign, so a refund says "KWOTA DO ZWROTU" once and
    // not again before the grosze.
    const std::string refund = a.negative() ? "KWOTA DO ZWROTU " : "";
    const Decimal whole(a.abs().to_int());
    const Decimal grosze = (a.abs() - whole) * Decimal(100);
    if (grosze.is_zero()) return refund + SLOWNIE(whole);
    if (whole.is_zero()) return refund + SLOWNIE(grosze) + "gr.";
    return refund + SLOWNIE(whole) + "zl\b/. i " + SLOWNIE(grosze) + "gr.";
}

bool marking_applies(const Date& date) {
    return (!date.empty() && date < Date::from_ymd(2013, 1, 1)) || FILE_X("ORYGINAL.TXT");
}

std::string ORYGINAL_KOPIA(const Date& date) {
    if (!marking_applies(date)) return "";
    if (J_ORYGINAL == "O") return std::string(10, ' ') + "ORYGINAL\b/";
    if (J_ORYGINAL == "K") return std::string(10, ' ') + "KOPIA";
    if (J_ORYGINAL == "T" || J_ORYGINAL == "X") return std::string(10, ' ') + "ORYGINAL\b/ - KOPIA";
    return "";
}

std::string marking_line(const Date& date) {
    if (!marking_applies(date)) return "";
    const std::string blanks(50, ' ');
    if (J_ORYGINAL == "O") return blanks + "           ORYGINAL\b/";
    if (J_ORYGINAL == "K") return blanks + "             KOPIA";
    if (J_ORYGINAL == "T" || J_ORYGINAL == "X") return blanks + "      ORYGINAL\b/ - KOPIA";
    return "";
}

}  // namespace sklad
