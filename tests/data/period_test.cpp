/*
 * Checks the report range text and the last day to tabulate for the period chosen through HH, with
 * the screen clock at 15.01.2024. The current month stops at today, 15; another month runs to its
 * last day, 29 for leap February 2024.
 */
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/engine.h"
#include "data/period.h"
#include "platform/table/workarea_fixture.h"
#include "session/data.h"
#include "ui/app_screen.h"

using namespace sklad;

TEST(Period, ReportRangeAndLastDayToTabulate) {
    table_fixture::ScratchFolder dir(true);
    sklad::testing::AppScreen hc;  // today is 15.01.2024
    reset_workareas();
    DBCREATE("firma", {{"BMR", FieldType::Character, 5, 0}});
    DBSELECTAREA(1);
    ASSERT_TRUE(DBUSEAREA(false, "firma", "firma"));
    ASSERT_TRUE(DBAPPEND());
    FIELDPUT("bmr", Value(std::string("01.24")));
    DBUNLOCK();

    HH = hh_from_bmr("01.24");
    EXPECT_EQ(KON_RAP(), "01.01.2024 - 31.01.2024r");
    EXPECT_EQ(KON_TAB(), 15);  // the current month: up to today
    HH = hh_from_bmr("02.24");
    EXPECT_EQ(KON_RAP(), "01.02.2024 - 29.02.2024r");
    EXPECT_EQ(KON_TAB(), 29);  // another month: all of it
    reset_workareas();
    HH = "";
}
