// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/season_tree.h"

#include "season/season_file.h"

namespace lapforge {

std::string slotKey(int n) { return "t" + std::to_string(n + 10); }

std::string entryKey(int n, EntryKind kind) {
    switch (kind) {
        case EntryKind::Track: return slotKey(n) + "-Track";
        case EntryKind::BigPicture: return slotKey(n) + "-BPic";
        case EntryKind::SmallPicture: return slotKey(n) + "-SPic";
    }
    return slotKey(n);
}

int SlotOfKey(const std::string& key) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (key.size() < 3 || key[0] != 't' || !digit(key[1]) || !digit(key[2])) return 0;
    if (key.size() > 3 && key[3] != '-') return 0;
    const int n = (key[1] - '0') * 10 + (key[2] - '0') - 10;
    return n >= 1 && n <= 16 ? n : 0;
}

bool isSlotNodeKey(const std::string& key) { return key.size() == 3 && SlotOfKey(key) != 0; }

std::string emptySlotCaption(int n) { return "Track " + std::to_string(n); }

std::string slotCaption(int n, const std::string& name) { return std::to_string(n) + ". " + name; }

std::string trackEntryCaption(const std::string& path, bool fromDrop) {
    return fromDrop ? "Track File: " + path : path;
}
std::string bigPictureCaption(const std::string& path) { return "Big Pic: " + path; }
std::string smallPictureCaption(const std::string& path) { return "Small Pic: " + path; }

SeasonTree BuildEmptySeasonTree() {
    SeasonTree tree;
    for (int n = 1; n <= 16; ++n) tree.nodes[n - 1] = SlotNode{n, slotKey(n), emptySlotCaption(n), {}};
    return tree;
}

SeasonTree RebuildSeasonTree(AppContext& ctx, const SeasonDocument& doc) {
    SeasonTree tree = BuildEmptySeasonTree();
    ProfileSession session(ctx.misc);
    for (int n = 1; n <= 16; ++n) {
        const SlotData slot = doc.slot(ctx.misc, n);
        const std::string& path = slot.trackFile;
        if (path.empty()) continue;
        SlotNode& node = tree.nodes[n - 1];
        node.caption = slotCaption(n, slot.name);
        node.entries.push_back(
            {EntryKind::Track, entryKey(n, EntryKind::Track), trackEntryCaption(path, false), TreeImage::TrackFile});
        const std::string& big = slot.bigPicture;
        if (!big.empty())
            node.entries.push_back({EntryKind::BigPicture, entryKey(n, EntryKind::BigPicture), bigPictureCaption(big),
                                    TreeImage::MenuPicture});
        const std::string& small = slot.smallPicture;
        if (!small.empty())
            node.entries.push_back({EntryKind::SmallPicture, entryKey(n, EntryKind::SmallPicture),
                                    smallPictureCaption(small), TreeImage::MenuPicture});
    }
    return tree;
}

NodeClickResult SeasonTreeNodeClick(AppContext& ctx, SeasonDocument& doc, const std::string& key, bool slotIsEmpty) {
    NodeClickResult result;
    const int n = SlotOfKey(key);
    if (doc.CurrentSlot != 0) StoreTrackSlot(ctx, doc, doc.CurrentSlot);
    if (n == 0) {
        doc.CurrentSlot = 0;
        return result;
    }
    doc.CurrentSlot = n;
    LoadTrackSlot(ctx, doc, n);
    result.currentSlot = n;
    result.slotTabsEnabled = true;
    if (key.find("BPic") != std::string::npos) {
        result.tab = MainTab::MenuPics;
        result.pictureTab = 0;
    } else if (key.find("SPic") != std::string::npos) {
        result.tab = MainTab::MenuPics;
        result.pictureTab = 1;
    } else {
        result.tab = MainTab::TrackData;
    }
    result.slotControlsEnabled = !slotIsEmpty;
    return result;
}

std::optional<int> ClearSlot(AppContext& ctx, SeasonDocument& doc, const std::string& key) {
    const int n = SlotOfKey(key);
    if (n == 0) return std::nullopt;
    // The emptied fields go into the slot that is cleared, never into another.
    if (doc.CurrentSlot != n) {
        if (doc.CurrentSlot != 0) StoreTrackSlot(ctx, doc, doc.CurrentSlot);
        doc.CurrentSlot = n;
        LoadTrackSlot(ctx, doc, n);
    }
    SlotData& p = doc.trackPanel;
    const std::string big = p.bigPicture, small = p.smallPicture;
    p = SlotData{};
    p.bigPicture = big;
    p.smallPicture = small;
    StoreTrackSlot(ctx, doc, n);
    return n;
}

std::string ClearSlotQuestion(const SeasonTree& tree, const std::string& key) {
    const int n = SlotOfKey(key);
    if (n == 0) return {};
    const SlotNode& slot = tree.nodes[static_cast<std::size_t>(n - 1)];
    if (slot.isEmpty()) return {};
    return "Clear slot " + std::to_string(n) + " (" + slot.caption +
           ")? Its track, its settings and its lap records leave the season.";
}

std::optional<RenamedNode> RenameSlotNode(const std::string& selectedKey, const std::string& name) {
    const int n = SlotOfKey(selectedKey);
    if (n == 0) return std::nullopt;
    return RenamedNode{slotKey(n), slotCaption(n, name)};
}

}  // namespace lapforge
