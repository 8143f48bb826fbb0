// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"

#include <functional>
#include <optional>

#include <string>

namespace lapforge {

// "Put on Slot": the keyboard's way to what a drop on a slot node does.  The
// slot is asked for by number; the answer becomes the slot node's key, which
// the caller hands to the same core call as a drop on that node.

inline constexpr const char* kPutOnSlotTitle = "Put on Slot";
inline constexpr const char* kPutOnSlotPrompt = "Put it on which slot (1 to 16)?";
// 'There is no slot "<typed>": type a number from 1 to 16.'
std::string noSuchSlotMessage(const std::string& typed);
// Put on Slot from the file list before an item can be put anywhere.
inline constexpr const char* kMsgSelectFileFirst =
    "Select a track file or a menu picture in the list first (after it was put on a slot, select it again).";

// The slot numbered by `text` (spaces around it allowed): 1 to 16, or 0 for
// anything else.
int ParseSlotNumber(const std::string& text);

// What the choice of a slot found: the slot node's key ("t11".."t26"), or ""
// when the user cancelled or typed no slot number (which the outcome says).
struct SlotChoice {
    std::string key;
    Outcome outcome;
};

// Asks for the slot through `askSlotNumber` (prompt, title, the suggested
// text: `suggested` when it is a slot, else ""), which returns the text
// typed or nullopt when cancelled.  (AskSlotKey of slot_choice_presenter.h
// asks through the prompter.)
using AskSlotNumber = std::function<std::optional<std::string>(const std::string& prompt, const std::string& title,
                                                               const std::string& suggestion)>;
SlotChoice ChooseSlot(const AskSlotNumber& askSlotNumber, int suggested);

}  // namespace lapforge
