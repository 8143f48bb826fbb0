// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/select_all.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {

TEST(SelectAll, ClicksOnTheAllBoxTickAndClearInTurn) {
    SelectAll all;
    EXPECT_EQ(all.next(), SelectAll::Next::TickAll);
    EXPECT_TRUE(all.clickAll());
    EXPECT_EQ(all.next(), SelectAll::Next::ClearAll);
    EXPECT_FALSE(all.clickAll());
    EXPECT_EQ(all.next(), SelectAll::Next::TickAll);
    EXPECT_TRUE(all.clickAll());
}

TEST(SelectAll, ShowingTheDialogAgainStartsWithTickAll) {
    SelectAll all;
    EXPECT_TRUE(all.clickAll());
    all.activate();
    EXPECT_EQ(all.next(), SelectAll::Next::TickAll);
    // Even when every box is ticked already, the first click ticks.
    EXPECT_TRUE(all.clickAll());
}

TEST(SelectAll, OtherBoxesOnlyRecomputeTheAllBox) {
    const struct {
        std::vector<bool> ticks;
        bool all;
    } cases[] = {
        {{true, true, true}, true},
        {{true, false, true}, false},
        {{false, false, false}, false},
        {{}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(SelectAll::allTicked(c.ticks), c.all);
    SelectAll all;
    EXPECT_TRUE(all.clickAll());
    (void)SelectAll::allTicked({false});
    EXPECT_EQ(all.next(), SelectAll::Next::ClearAll);
}

// A disabled box is never ticked by the "all" box, and does not keep it
// from being ticked.
TEST(SelectAll, DisabledBoxesAreNeverTickedAndDoNotCount) {
    EXPECT_TRUE(SelectAll::afterClickAll(true, true, false));
    EXPECT_FALSE(SelectAll::afterClickAll(true, false, false));
    EXPECT_TRUE(SelectAll::afterClickAll(true, false, true));  // left as it was
    EXPECT_FALSE(SelectAll::afterClickAll(false, false, true));
    EXPECT_FALSE(SelectAll::afterClickAll(false, true, true));
    EXPECT_TRUE(SelectAll::allTicked({true, false, true}, {true, false, true}));
    EXPECT_FALSE(SelectAll::allTicked({true, false, true}, {true, true, true}));
    EXPECT_FALSE(SelectAll::allTicked({false, false}, {true, false}));
}

}  // namespace
}  // namespace lapforge
