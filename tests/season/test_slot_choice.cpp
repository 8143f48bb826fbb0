// SPDX-License-Identifier: GPL-3.0-or-later
// Put on Slot: the slot number typed and the question asked.
#include "season/slot_choice.h"
#include "season/slot_choice_presenter.h"

#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

TEST(SlotChoice, ParsesOnlySlotNumbers) {
    const struct {
        const char* text;
        int slot;
    } cases[] = {
        {"1", 1},  {"16", 16}, {" 7 ", 7}, {"07", 7}, {"0", 0},   {"17", 0},  {"", 0},
        {"  ", 0}, {"3a", 0},  {"-1", 0},  {"+2", 0}, {"2.0", 0}, {"016", 0}, {"Track 3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSlotNumber(c.text), c.slot) << '"' << c.text << '"';
}

TEST(SlotChoice, AsksWithTheSuggestedSlotAndGivesItsKey) {
    ScriptedPrompter prompter;
    prompter.inputs.push_back("12");
    EXPECT_EQ(AskSlotKey(prompter, 3), "t22");
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].kind, "input");
    EXPECT_EQ(prompter.questions[0].title, "Put on Slot");
    EXPECT_EQ(prompter.questions[0].detail, "Put it on which slot (1 to 16)?");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST(SlotChoice, CancelAsksNoMoreAndAWrongNumberIsSaid) {
    ScriptedPrompter prompter;
    prompter.inputs.push_back(std::nullopt);
    prompter.inputs.push_back("20");
    EXPECT_EQ(AskSlotKey(prompter, 0), "");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(AskSlotKey(prompter, 0), "");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "There is no slot \"20\": type a number from 1 to 16.");
    EXPECT_EQ(prompter.messages[0].title, "Put on Slot");
}

}  // namespace
}  // namespace lapforge::test
