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
    EXPECT_EQ(MEMVAR_GET("t_hh"), Value(std::string("24/01")));
    EXPECT_TRUE(MEMVAR_PUT("T_STACJA", Value(Decimal(7))));
    EXPECT_EQ(test::T_STACJA, 7);
    EXPECT_EQ(MEMVAR_GET("T_STACJA"), Value(Decimal(7)));
    EXPECT_FALSE(MEMVAR_PUT("T_STACJA", Value(std::string("x"))));  // a number stays a number
    EXPECT_EQ(test::T_STACJA, 7);
    MEMVAR_RELEASE("T_HH");  // typed globals are never dropped
    EXPECT_TRUE(MEMVAR_EXISTS("T_HH"));
    EXPECT_FALSE(MEMVAR_GET("NO_SUCH"));
    EXPECT_FALSE(MEMVAR_PUT("NO_SUCH", Value(true)));
}

TEST(Memvar, RunTimeVariablesComeAndGo) {
    MEMVAR_NEW("M_POLE_X", Value(std::string("ABC")));
    EXPECT_EQ(MEMVAR_GET("m_pole_x"), Value(std::string("ABC")));
    EXPECT_TRUE(MEMVAR_PUT("M_POLE_X", Value(Decimal(1))));  // run-time variables take any type
    MEMVAR_RELEASE("M_POLE_X");
    EXPECT_FALSE(MEMVAR_EXISTS("M_POLE_X"));
    MEMVAR_NEW("T_KWOTA", Value(Decimal(5)));  // a typed global is assigned, not shadowed
    EXPECT_EQ(test::T_KWOTA, Decimal(5));
}

TEST(Memvar, ResetSessionGivesEveryVariableItsStartingValueBack) {
    test::T_HH = "99/12";
    test::T_STACJA = 12;
    J_TEZ = 30;                  // a setting, declared through the settings list
    M_PRAWA1 = "TTTT";           // an operator variable
    XYZ.cells.assign(3, {});     // the saved main screen, state without a name
    MEMVAR_NEW("M_ILOSC_W", Value(Decimal(4)));
    RESET_SESSION();
    EXPECT_EQ(test::T_HH, "24/01");
    EXPECT_EQ(test::T_STACJA, 1);
    EXPECT_EQ(J_TEZ, 14);
    EXPECT_EQ(M_PRAWA1, std::string(20, 'N'));
    EXPECT_TRUE(XYZ.cells.empty());
    EXPECT_FALSE(MEMVAR_EXISTS("M_ILOSC_W"));
    EXPECT_TRUE(MEMVAR_EXISTS("T_HH"));  // typed globals stay reachable by name
}
