// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "season/season_tree.h"
#include "trackfile/file_list.h"
#include "trackfile/track_info.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lapforge {

// The drop of a track file or a menu picture onto the season tree.

// What was dropped: an item of the file list (its path and the list's item
// kind) or a file from the desktop (its path; the kind follows from reading it).
struct DroppedFile {
    std::filesystem::path path;
    DropKind kind = DropKind::None;
    bool fromDesktop = false;
};

enum class TrackDropOutcome {
    Stored,       // the track or picture is in the target slot
    NotDatFile,   // a desktop file without ".dat": the warning was shown
    Rejected,     // the reader rejected the desktop file (it said why)
    NoNode,       // dropped off any node: message 104
    OnRoot,       // dropped on the root: refused with its message
    NothingToDo,  // the item kind is empty: nothing happens
    Failed,       // an error (`error`), reported under "DropTrack"
};

struct TrackDropResult {
    TrackDropOutcome outcome = TrackDropOutcome::NothingToDo;
    int slot = 0;  // the target slot, selected in the tree (0: none)
    // With Stored: the enabling of the slot that now is current (the tabs
    // "Track Data" and "Menu Pics" and the panel's controls); the shown tab
    // does not change.
    bool slotTabsEnabled = false;
    bool slotControlsEnabled = false;
    // What the user is told, in order: a refused drop, message 108 or a
    // block that could not be saved while a desktop file was examined.
    Outcome report;
    // With Failed: the error, for the standard error report.
    std::optional<Error> error;

    bool stored() const { return outcome == TrackDropOutcome::Stored; }
};

// "You can only add track files this way, if you want to add a menu pic you
// have to use the included file manager." (two lines)
inline constexpr const char* kMsgOnlyTrackFiles =
    "You can only add track files this way, if you want to add a menu pic you \n"
    "have to use the included file manager.";
// A drop on the root, which holds no slot.
inline constexpr const char* kMsgDropOnSlot = "You must drop the track/picture on one of the track slots.";

// dropTrack: `file` dropped on the node `targetKey` ("" off any node) while
// the File Manager tab is shown.  `info` holds the track file info fields of
// the File Manager; a desktop file is read into them first (cleared, then
// examineTrackFile with its message or its offer of a block, `decisions`).  The slot that
// was current is stored first (the caller syncs doc.trackPanel before), the
// target slot is loaded and becomes current, and in `tree` its node gets the
// new track entry (first, replacing an older one) or picture entry (replacing
// one of the same kind).  A track's info goes into the panel and the slot
// (SaveDropData); a picture's path into BPic or SPic.  The season is marked changed
// when something was stored.  The caller shows doc.trackPanel and the slot
// node afterwards.
TrackDropResult dropTrack(AppContext& ctx, SeasonDocument& doc, SeasonTree& tree, const std::string& targetKey,
                          const DroppedFile& file, TrackFileInfo& info, const ExamineDecisions& decisions);

// SaveDropData: the dropped track's info into the track panel (path, country,
// laps, name, tyre wear, length, the country's adjective, both lap records),
// the panel stored into slot `n` and the slot node captioned "n. Name".
void SaveDropData(AppContext& ctx, SeasonDocument& doc, SlotNode& node, const std::filesystem::path& path,
                  const TrackFileInfo& info);

}  // namespace lapforge
