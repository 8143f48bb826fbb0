// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// The season tree: a root ("r"), sixteen slot nodes ("t11" for slot 1 ..
// "t26" for slot 16) and under each slot node at most one entry of each kind
// (slot key + "-Track", "-BPic", "-SPic").  The window shows this model; it
// never builds a key or a caption itself.

inline constexpr const char* kRootKey = "r";
inline constexpr const char* kRootCaption = "GP2 Tracks";

// Pictures of the tree's image list.
enum class TreeImage { Slot = 1, SlotSelected = 2, TrackFile = 3, MenuPicture = 4 };

enum class EntryKind { Track, BigPicture, SmallPicture };

struct TreeEntry {
    EntryKind kind;
    std::string key;      // "t13-Track"
    std::string caption;  // "/tracks/imola.dat", "Big Pic: /pics/b.bmp"
    TreeImage image;
};

struct SlotNode {
    int slot = 0;
    std::string key;                 // "t13"
    std::string caption;             // "Track 3" or "3. Imola"
    std::vector<TreeEntry> entries;  // Track, then BPic, then SPic

    bool isEmpty() const { return entries.empty(); }
};

struct SeasonTree {
    std::array<SlotNode, 16> nodes;
};

// "t11" .. "t26"
std::string slotKey(int n);
// slotKey(n) + "-Track" / "-BPic" / "-SPic"
std::string entryKey(int n, EntryKind kind);

// The slot of a slot node or entry key: the number formed by the key's 2nd
// and 3rd characters minus 10.  0 for the root and for any text that is no
// key of the tree.
int SlotOfKey(const std::string& key);
// True for "t11" .. "t26" (exactly three characters).
bool isSlotNodeKey(const std::string& key);

// "Track 5"
std::string emptySlotCaption(int n);
// "3. Imola": the caption of a slot that holds a track, also while the name
// is edited on the "Track Data" tab.
std::string slotCaption(int n, const std::string& name);

// The entry captions.  The track entry reads "Track File: " + path when a
// drop made it and the bare path after a rebuild.
std::string trackEntryCaption(const std::string& path, bool fromDrop);
std::string bigPictureCaption(const std::string& path);    // "Big Pic: " + path
std::string smallPictureCaption(const std::string& path);  // "Small Pic: " + path

// The sixteen slot nodes captioned "Track n", without entries.
SeasonTree BuildEmptySeasonTree();

// The tree as the working copy describes it: a slot whose "TPath" is not
// empty is captioned "n. Name" and gets its track entry and the picture
// entries of its non-empty "BPic" and "SPic"; any other slot is "Track n"
// without entries, whatever its pictures.
SeasonTree RebuildSeasonTree(AppContext& ctx, const SeasonDocument& doc);

// The main tabs.
enum class MainTab { FileManager = 0, TrackData = 1, MenuPics = 2, PerformanceEdit = 3, LapTimes = 4 };

// What the window shows after a click on a node.
struct NodeClickResult {
    int currentSlot = 0;           // doc.CurrentSlot afterwards
    bool slotTabsEnabled = false;  // tabs "Track Data" and "Menu Pics"
    MainTab tab = MainTab::FileManager;
    int pictureTab = 0;                // 0 big, 1 small (only with tab MenuPics)
    bool slotControlsEnabled = false;  // false for an empty slot
};

// A click on the node `key` (`slotIsEmpty`: the slot node has no entries).
// The slot on display is stored; the root leaves no slot current and shows
// the "File Manager" tab; any other node makes its slot current, loads it into
// the track panel and picks the tab: "Menu Pics" for a picture entry (big or
// small sub-tab), else "Track Data".  The caller syncs the track panel into
// doc.trackPanel before and shows it afterwards.
NodeClickResult SeasonTreeNodeClick(AppContext& ctx, SeasonDocument& doc, const std::string& key, bool slotIsEmpty);

// The Delete key on node `key`: the root and unknown keys change nothing
// (nullopt).  For a slot node or an entry, the slot's node loses its entries
// and its caption becomes "Track n"; the track panel's fields are emptied
// except the picture paths, so "BPic" and "SPic" stay in the working copy,
// and the panel is stored into the current slot.  Returns the slot cleared.
// The caller selects the slot node (an entry's node disappears).
std::optional<int> ClearSlot(AppContext& ctx, SeasonDocument& doc, const std::string& key);

// What the Delete key asks before ClearSlot empties the slot of `key`: ""
// when there is nothing to ask (the root, an unknown key, a slot that is
// empty already).
std::string ClearSlotQuestion(const SeasonTree& tree, const std::string& key);

// The slot node whose caption follows an edited name: the selected node
// itself or its parent slot node; nullopt while the root or nothing is
// selected.
struct RenamedNode {
    std::string key;
    std::string caption;
};
std::optional<RenamedNode> RenameSlotNode(const std::string& selectedKey, const std::string& name);

}  // namespace lapforge
