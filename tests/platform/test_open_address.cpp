// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/open_address.h"

#include "platform/open_address_presenter.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

TEST(OpenAddress, AnAddressNoProgramTakesComesBackAsTheNoteToShow) {
    const struct {
        const char* target;
        const char* text;
    } cases[] = {
        {"https://example.org/gp2",
         "No web browser was found. Copy this address into one:\r\n\r\nhttps://example.org/gp2"},
        {"mailto:team@example.org", "No mail program was found. Write to this address:\r\n\r\nteam@example.org"},
        {"/app/Help/Index.htm",
         "No program was found to show this file. Open it in a web browser:\r\n\r\n/app/Help/Index.htm"},
    };
    // With `result` false the shell starts nothing. Web, mail and file targets each get their own
    // information note, and the mail note drops "mailto:".
    for (const auto& c : cases) {
        RecordingShell shell;
        shell.result = false;
        const Outcome outcome = openAddress(shell, c.target);
        ASSERT_EQ(outcome.notices.size(), 1u) << c.target;
        EXPECT_EQ(outcome.notices[0].text, c.text);
        EXPECT_EQ(outcome.notices[0].icon, Icon::Information);
        EXPECT_EQ(outcome.notices[0].title, "GP2 Lapforge");

        ScriptedPrompter prompter;
        // The same note is shown through the prompter with only an OK button, and the call returns
        // false.
        EXPECT_FALSE(OpenOrShowAddress(prompter, shell, c.target));
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, c.text);
        EXPECT_EQ(prompter.messages[0].buttons, Buttons::OK);
    }
    RecordingShell shell;
    // The shell succeeds by default: no note comes back, and one start is recorded with the target
    // unchanged.
    EXPECT_TRUE(openAddress(shell, "https://example.org").empty());
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].target, "https://example.org");
}

}  // namespace
}  // namespace lapforge::test
