// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/slot_choice.h"
#include "platform/text.h"

#include "season/season_tree.h"

#include <cctype>

namespace lapforge {

int ParseSlotNumber(const std::string& text) {
    const std::string digits = trimSpace(text);
    if (digits.empty() || digits.size() > 2) return 0;
    int n = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 16 ? n : 0;
}

std::string noSuchSlotMessage(const std::string& typed) {
    return "There is no slot \"" + typed + "\": type a number from 1 to 16.";
}

SlotChoice ChooseSlot(const AskSlotNumber& askSlotNumber, int suggested) {
    SlotChoice choice;
    const std::string proposal = suggested >= 1 && suggested <= 16 ? std::to_string(suggested) : std::string();
    const auto answer = askSlotNumber(kPutOnSlotPrompt, kPutOnSlotTitle, proposal);
    if (!answer) return choice;
    const int n = ParseSlotNumber(*answer);
    if (n == 0) {
        choice.outcome.warn(noSuchSlotMessage(*answer), Icon::Exclamation, kPutOnSlotTitle);
        return choice;
    }
    choice.key = slotKey(n);
    return choice;
}

}  // namespace lapforge
