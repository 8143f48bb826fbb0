#include "season/select_all.h"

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

}  // namespace
}  // namespace lapforge
