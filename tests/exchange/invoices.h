/*
 * Builds the sample invoices the exchange tests share: base_invoice sets seller, buyer, dates,
 * place and number but no lines, and sample_xml adds one 8% line with its totals and renders it as
 * FA(3) text.
 */
#pragma once
// Sample invoices of the firm the simulator stands for.
#include "exchange/fa3.h"
#include "platform/text/cp852.h"

namespace sklad::exchange {

inline platform::Decimal D(const char* s) { return platform::Decimal::val(s); }

inline Fa3Invoice base_invoice() {
    using platform::Date;
    Fa3Invoice inv;
    // The names and addresses are converted to CP852 and include quotes, an ampersand and angle
    // brackets, which the XML must escape.
    inv.seller = {"5261040828", std::string("Hurtownia \"Łódź\" & Syn Sp. z o.o."_852), std::string("ul. Żeromskiego 5/7"_852),
                  std::string("90-001 Łódź"_852), "PL", "", ""};
    inv.buyer = {"7740001454", "Sklep <Pod Lipami>", "ul. Lipowa 1", std::string("09-400 Płock"_852), "PL", "", ""};
    inv.issued = Date::from_ymd(2026, 2, 3);
    inv.sold = Date::from_ymd(2026, 2, 2);
    inv.place = std::string("Łódź"_852);
    inv.number = "FV/12/02/2026";
    return inv;
}

// A one-line invoice numbered `number`, as FA(3) text.
inline std::string sample_xml(const std::string& number) {
    Fa3Invoice inv = base_invoice();
    inv.number = number;
    inv.lines = {{"Cukier 1 kg", "szt", D("10"), D("3.10"), D("31.00"), "8"}};
    inv.totals = {{"8", D("31.00"), D("2.48")}};
    return fa3_xml(inv, "2026-02-03T09:15:00Z");
}

}  // namespace sklad::exchange
