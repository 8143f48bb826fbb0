// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/export_slot_note.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {

TEST(ExportSlotNote, NamesEmptyTickedSlotsAndTracksInTwoSlots) {
    std::array<std::string, 16> paths;
    for (int n = 1; n <= 16; ++n) paths[static_cast<std::size_t>(n - 1)] = "/tracks/t" + std::to_string(n) + ".dat";
    std::array<bool, 16> ticked;
    ticked.fill(true);
    EXPECT_EQ(exportSlotNote(paths, ticked), "");

    paths[4].clear();
    EXPECT_EQ(exportSlotNote(paths, ticked), "Slot 5 is empty: it is skipped.");
    paths[6].clear();
    paths[2].clear();
    EXPECT_EQ(exportSlotNote(paths, ticked), "Slots 3, 5 and 7 are empty: they are skipped.");
    paths[8] = paths[1];
    paths[15] = "C:\\GP2\\Circuits\\monza.dat";
    paths[11] = paths[15];
    paths[13] = paths[15];
    EXPECT_EQ(exportSlotNote(paths, ticked),
              "Slots 3, 5 and 7 are empty: they are skipped. Slots 2 and 9 hold the same track file: t2.dat. "
              "Slots 12, 14 and 16 hold the same track file: monza.dat.");
    // Slots that are not ticked are not exported: nothing to say about them.
    for (std::size_t i : {2u, 4u, 6u, 8u, 13u}) ticked[i] = false;
    EXPECT_EQ(exportSlotNote(paths, ticked), "Slots 12 and 16 hold the same track file: monza.dat.");
}

}  // namespace
}  // namespace lapforge
