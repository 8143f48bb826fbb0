// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/export_slot_note.h"

#include <vector>

namespace lapforge {

namespace {

// "5", "5 and 7", "3, 5 and 7".
std::string slotList(const std::vector<int>& slots) {
    std::string text;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) text += i + 1 == slots.size() ? " and " : ", ";
        text += std::to_string(slots[i]);
    }
    return text;
}

// The name after the last slash or backslash of a slot's path.
std::string fileName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::array<std::string, 16> SlotTrackPaths(AppContext& ctx, const SeasonDocument& doc) {
    std::array<std::string, 16> paths;
    for (int n = 1; n <= 16; ++n)
        paths[static_cast<std::size_t>(n - 1)] = ctx.misc.ReadINI(trackSection(n), seasonKey(&SlotData::trackFile),
                                                                  doc.WorkingCopy);
    return paths;
}

std::string exportSlotNote(const std::array<std::string, 16>& trackPaths, const std::array<bool, 16>& ticked) {
    std::vector<int> empty;
    for (std::size_t i = 0; i < 16; ++i)
        if (ticked[i] && trackPaths[i].empty()) empty.push_back(static_cast<int>(i + 1));
    std::string note;
    if (!empty.empty()) {
        note = empty.size() == 1 ? "Slot " + slotList(empty) + " is empty: it is skipped."
                                 : "Slots " + slotList(empty) + " are empty: they are skipped.";
    }
    std::array<bool, 16> named{};
    for (std::size_t i = 0; i < 16; ++i) {
        if (!ticked[i] || trackPaths[i].empty() || named[i]) continue;
        std::vector<int> same{static_cast<int>(i + 1)};
        for (std::size_t j = i + 1; j < 16; ++j) {
            if (ticked[j] && trackPaths[j] == trackPaths[i]) {
                same.push_back(static_cast<int>(j + 1));
                named[j] = true;
            }
        }
        if (same.size() < 2) continue;
        if (!note.empty()) note += " ";
        note += "Slots " + slotList(same) + " hold the same track file: " + fileName(trackPaths[i]) + ".";
    }
    return note;
}

}  // namespace lapforge
