// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"
#include "season/slot_choice.h"

#include <string>

namespace lapforge {

// Asks for the slot with the prompter's input box (it suggests `suggested`
// when it is a slot).  The slot node's key ("t11".."t26"), or "" when the
// user cancelled or typed no slot number (which is said).
std::string AskSlotKey(Prompter& prompter, int suggested);

}  // namespace lapforge
