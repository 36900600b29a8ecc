/*
 * Checks that a row source built from the selected area keeps walking that table after another
 * area is selected. Skips stop at the first and last visible record and return how far they moved,
 * and a bookmark returns to a record. A filter set later on the table limits what the rows see,
 * leaving both eof and bof when nothing passes.
 */
#include "data/rows.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "ui/lists.h"

using namespace sklad;
using sklad::engine_fixture::EngineTest;

namespace {

TEST_F(EngineTest, TheListsWalkTheAreaSelectedWhenTheyWereBuilt) {
    install_workarea_rows();
    DBSELECTAREA("as");
    WorkAreaRows w = selected_rows();
    auto name = w.compile("trim(nazwa)");
    DBSELECTAREA("dd");  // a picker elsewhere does not move the list's table
    w.rows.go_top();
    EXPECT_EQ(std::get<std::string>(name()), "CUKIER 1");
    EXPECT_EQ(w.rows.skip(5), 2) << "stops on the last record";
    EXPECT_FALSE(w.rows.eof());
    EXPECT_EQ(std::get<std::string>(name()), "MAKA 2");
    const long last = w.rows.bookmark();
    EXPECT_EQ(w.rows.skip(-5), -2) << "stops on the first record";
    EXPECT_EQ(std::get<std::string>(name()), "CUKIER 1");
    w.rows.go_to(last);
    EXPECT_EQ(std::get<std::string>(name()), "MAKA 2");
    EXPECT_EQ(SELECT(), SELECT("dd"));

    DBSELECTAREA("as");
    DBSETFILTER("ilosc > 0");
    w.rows.go_top();
    // Only 1MAKA and 2MAKA pass, so from the top one step is possible.
    EXPECT_EQ(w.rows.skip(5), 1) << "counts only the records the filter shows";
    DBSETFILTER("ilosc > 100");
    w.rows.go_top();
    EXPECT_TRUE(w.rows.eof() && w.rows.bof()) << "nothing to show";
}

}  // namespace
