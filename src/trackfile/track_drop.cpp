// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/track_drop.h"

#include "platform/error.h"
#include "platform/text.h"
#include "season/season_file.h"
#include "season/string_table.h"
#include "trackfile/original_tracks.h"

#include <algorithm>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

void removeEntry(SlotNode& node, EntryKind kind) {
    std::erase_if(node.entries, [kind](const TreeEntry& e) { return e.kind == kind; });
}

// Entries stay in the order Track, BPic, SPic.
void addEntry(SlotNode& node, TreeEntry entry) {
    const auto at = std::find_if(node.entries.begin(), node.entries.end(), [&](const TreeEntry& e) {
        return static_cast<int>(e.kind) > static_cast<int>(entry.kind);
    });
    node.entries.insert(at, std::move(entry));
}

TrackDropResult dropOnSlot(AppContext& ctx, SeasonDocument& doc, SlotNode& node, const fs::path& path, DropKind kind,
                           const TrackFileInfo& info) {
    TrackDropResult result;
    const int n = node.slot;
    // The panel still shows the slot that was current: it is stored before
    // the target slot is loaded, so no edit is lost.
    if (doc.CurrentSlot != 0) StoreTrackSlot(ctx, doc, doc.CurrentSlot);
    doc.CurrentSlot = n;
    LoadTrackSlot(ctx, doc, n);
    if (kind == DropKind::Track) {
        const auto isTrack = [](const TreeEntry& e) { return e.kind == EntryKind::Track; };
        if (std::any_of(node.entries.begin(), node.entries.end(), isTrack)) {
            node.caption = emptySlotCaption(n);
            removeEntry(node, EntryKind::Track);
        }
        addEntry(node, {EntryKind::Track, entryKey(n, EntryKind::Track), trackEntryCaption(path.string(), true),
                        TreeImage::TrackFile});
        SaveDropData(ctx, doc, node, path, info);
    } else {
        const bool big = kind == DropKind::BigPicture;
        const EntryKind entry = big ? EntryKind::BigPicture : EntryKind::SmallPicture;
        removeEntry(node, entry);
        const std::string caption = big ? bigPictureCaption(path.string()) : smallPictureCaption(path.string());
        addEntry(node, {entry, entryKey(n, entry), caption, TreeImage::MenuPicture});
        (big ? doc.trackPanel.bigPicture : doc.trackPanel.smallPicture) = path.string();
        StoreTrackSlot(ctx, doc, n);
    }
    doc.markChanged();
    result.outcome = TrackDropOutcome::Stored;
    result.slot = n;
    result.slotTabsEnabled = true;
    result.slotControlsEnabled = !node.isEmpty();
    return result;
}

}  // namespace

void SaveDropData(AppContext& ctx, SeasonDocument& doc, SlotNode& node, const fs::path& path,
                  const TrackFileInfo& info) {
    SlotData& panel = doc.trackPanel;
    panel.trackFile = path.string();
    panel.country = info.Country;
    panel.laps = info.Laps;
    panel.name = info.Name;
    panel.tyreWear = info.Tyre;
    panel.length = info.LengthMeters;
    panel.adjective = CountryAdjective(trimBlanks(panel.country));
    panel.raceTime = info.LapRecord;
    panel.qualifyingTime = info.LapRecordQualify;
    StoreTrackSlot(ctx, doc, node.slot);
    node.caption = slotCaption(node.slot, info.Name);
}

TrackDropResult dropTrack(AppContext& ctx, SeasonDocument& doc, SeasonTree& tree, const std::string& targetKey,
                          const DroppedFile& file, TrackFileInfo& info, const ExamineDecisions& decisions) {
    TrackDropResult result;
    auto refuse = [&](TrackDropOutcome outcome, const char* text, Icon icon) {
        result.outcome = outcome;
        if (icon == Icon::Information) result.report.note(text);
        else result.report.warn(text, icon);
        return result;
    };
    try {
        DropKind kind = file.kind;
        if (file.fromDesktop) {
            if (GetExt(file.path.filename().string()) != ".dat")
                return refuse(TrackDropOutcome::NotDatFile, kMsgOnlyTrackFiles, Icon::Exclamation);
            info = TrackFileInfo{};  // ClearInfo
            TrackReadResult read = examineTrackFile(ctx, file.path, info, decisions);
            result.report.add(std::move(read.outcome));
            if (!read.accepted) {
                result.outcome = TrackDropOutcome::Rejected;
                return result;
            }
            kind = DropKind::Track;
        }
        if (targetKey.empty()) return refuse(TrackDropOutcome::NoNode, kMsgDropOnNode, Icon::Information);
        const int n = SlotOfKey(targetKey);
        if (n == 0) return refuse(TrackDropOutcome::OnRoot, kMsgDropOnSlot, Icon::Information);
        if (kind == DropKind::None) return result;
        TrackDropResult stored = dropOnSlot(ctx, doc, tree.nodes[static_cast<std::size_t>(n - 1)], file.path, kind,
                                            info);
        stored.report = std::move(result.report);
        return stored;
    } catch (const Error& e) {
        result.error = e;
        result.outcome = TrackDropOutcome::Failed;
        return result;
    }
}

}  // namespace lapforge
