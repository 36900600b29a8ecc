/*
 * Holds the fixed list of five contractor classes and looks a class up by number or by settlement
 * letter, with customers as the fallback. current_class follows K_KONTRAHENCI on each call.
 * select_class_table and contractor_balance act on work areas, so the balance is read from
 * whichever table is selected.
 */
#include "contractors/classes.h"

#include "data/engine.h"
#include "platform/text/cp852.h"
#include "session/program.h"

namespace sklad {

namespace {

const ContractorClass kClasses[] = {
    {1, 'O', "ZO", 3, "         ROZRACHUNKI Z ODBIORCAMI", "Nazwa odbiorcy", "-RO"},
    {2, 'D', "ZD", 103, "         ROZRACHUNKI Z DOSTAWCAMI", "Nazwa dostawcy", "-RD"},
    {3, 'P', "ZP", 104, "         ROZRACHUNKI Z PRACOWNIKAMI", "Nazwisko pracownika ", "-RP"},
    {4, 'F', "ZF", 203, "         POZOSTAŁE ROZRACHUNKI"_852, "Nazwa firmy", "-RF"},
    {5, 'N', "ZN", 204, "         NOTES", "Nazwa firmy", ""},
};

}  // namespace

const ContractorClass& contractor_class(int number) {
    for (const ContractorClass& c : kClasses)
        if (c.number == number) return c;
    // An unknown number, such as 0 or 6, gives the customers class.
    return kClasses[0];
}

const ContractorClass& class_of_kto(char kto) {
    for (const ContractorClass& c : kClasses)
        if (c.kto == kto) return c;
    return kClasses[0];
}

const ContractorClass& current_class() { return contractor_class(K_KONTRAHENCI); }

bool select_class_table(const ContractorClass& c) {
    DBSELECTAREA(c.area);
    return USED();
}

Decimal contractor_balance() {
    auto n = [](const char* f) { return FIELDPOS(f) > 0 ? field_number(f) : Decimal(); };
    return n("BOWN") + n("OBNAWN") + n("OBWN") - (n("BOMA") + n("OBNAMA") + n("OBMA"));
}

}  // namespace sklad
