// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/slot_choice.h"

#include "season/season_tree.h"

#include <cctype>

namespace lapforge {

int ParseSlotNumber(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin == end || end - begin > 2) return 0;
    int n = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
        n = n * 10 + (text[i] - '0');
    }
    return n >= 1 && n <= 16 ? n : 0;
}

std::string noSuchSlotMessage(const std::string& typed) {
    return "There is no slot \"" + typed + "\": type a number from 1 to 16.";
}

std::string AskSlotKey(Prompter& prompter, int suggested) {
    const std::string proposal = suggested >= 1 && suggested <= 16 ? std::to_string(suggested) : std::string();
    const auto answer = prompter.inputBox(kPutOnSlotPrompt, kPutOnSlotTitle, proposal);
    if (!answer) return {};
    const int n = ParseSlotNumber(*answer);
    if (n == 0) {
        prompter.message(noSuchSlotMessage(*answer), Buttons::OK, Icon::Exclamation, kPutOnSlotTitle);
        return {};
    }
    return slotKey(n);
}

}  // namespace lapforge
