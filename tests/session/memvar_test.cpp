#include <gtest/gtest.h>

#include "session/memvar.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"

namespace sklad::test {
SESSION_VAR(std::string, T_HH, "24/01");
SESSION_VAR(int, T_STACJA, 1);
SESSION_VAR(Decimal, T_KWOTA, Decimal(0));
}  // namespace sklad::test

using namespace sklad;

TEST(Memvar, TypedGlobalsAreReachedByName) {
    EXPECT_EQ(memvar_get("t_hh"), Value(std::string("24/01")));
    EXPECT_TRUE(memvar_put("T_STACJA", Value(Decimal(7))));
    EXPECT_EQ(test::T_STACJA, 7);
    EXPECT_EQ(memvar_get("T_STACJA"), Value(Decimal(7)));
    EXPECT_FALSE(memvar_put("T_STACJA", Value(std::string("x"))));  // a number stays a number
    EXPECT_EQ(test::T_STACJA, 7);
    memvar_release("T_HH");  // typed globals are never dropped
    EXPECT_TRUE(memvar_exists("T_HH"));
    EXPECT_FALSE(memvar_get("NO_SUCH"));
    EXPECT_FALSE(memvar_put("NO_SUCH", Value(true)));
}

TEST(Memvar, RunTimeVariablesComeAndGo) {
    memvar_new("M_POLE_X", Value(std::string("ABC")));
    EXPECT_EQ(memvar_get("m_pole_x"), Value(std::string("ABC")));
    EXPECT_TRUE(memvar_put("M_POLE_X", Value(Decimal(1))));  // run-time variables take any type
    memvar_release("M_POLE_X");
    EXPECT_FALSE(memvar_exists("M_POLE_X"));
    memvar_new("T_KWOTA", Value(Decimal(5)));  // a typed global is assigned, not shadowed
    EXPECT_EQ(test::T_KWOTA, Decimal(5));
}

TEST(Memvar, ResetSessionGivesEveryVariableItsStartingValueBack) {
    test::T_HH = "99/12";
    test::T_STACJA = 12;
    J_TEZ = 30;                  // a setting, declared through the settings list
    M_PRAWA1 = "TTTT";           // an operator variable
    XYZ.cells.assign(3, {});     // the saved main screen, state without a name
    memvar_new("M_ILOSC_W", Value(Decimal(4)));
    RESET_SESSION();
    EXPECT_EQ(test::T_HH, "24/01");
    EXPECT_EQ(test::T_STACJA, 1);
    EXPECT_EQ(J_TEZ, 14);
    EXPECT_EQ(M_PRAWA1, std::string(20, 'N'));
    EXPECT_TRUE(XYZ.cells.empty());
    EXPECT_FALSE(memvar_exists("M_ILOSC_W"));
    EXPECT_TRUE(memvar_exists("T_HH"));  // typed globals stay reachable by name
}
