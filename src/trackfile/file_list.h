// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {

// The file list of the "File Manager" tab: the track files and menu pictures
// of one folder, and what an item is once examined.

// Which files FillFileList lists: *.dat, *.bmp, *.gif, or all three (track
// files first, then bitmaps, then GIFs).
enum class FileListMode { TrackFiles = 0, Bitmaps = 1, Gifs = 2, All = 3 };

// What a listed file is, by its extension (in any letter case).
enum class FileKind { TrackFile, Bitmap, Gif };

// What a dropped item is: the list's item kind (".dat", "big", "smal"; None
// for the empty text).
enum class DropKind { None, Track, BigPicture, SmallPicture };

struct FileListItem {
    std::string name;            // the bare file name, the item's text
    std::filesystem::path path;  // folder + name, the item's key
    FileKind kind = FileKind::TrackFile;
    // Whether the item may be dragged onto the season once selected: a file
    // the track reader accepts (asking nothing), a bitmap or GIF of a menu
    // picture's size.
    bool draggable = false;
};

// The files of `folder` (not of its subfolders) that the mode selects, each
// pattern's files in name order without regard to letter case (a Linux
// folder has no order of its own; names equal but for case follow byte
// order).  Plain files only; hidden files and folders named like track files
// are left out.  A folder that cannot be read gives an empty list.
std::vector<FileListItem> FillFileList(const std::filesystem::path& folder, FileListMode mode);

// The last four characters of the name, lower case: ".dat", ".bmp".
std::string GetExt(const std::string& name);

// The size of a .bmp or .gif in pixels; {0, 0} when the file is neither or
// its header cannot be read.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};
PictureSize ReadPictureSize(const std::filesystem::path& path);

// A menu picture by its size: 640 x 480 is big, 440 x 330 small, anything
// else is no menu picture (message 110).
enum class MenuPictureKind { Unsupported, Big, Small };
MenuPictureKind MenuPictureKindOf(const PictureSize& size);

// Examines a listed picture: its kind, and message 110 "This picture is not
// supported by Lapforge." in the outcome when it is no menu picture.
struct MenuPictureExamination {
    MenuPictureKind kind = MenuPictureKind::Unsupported;
    Outcome outcome;
};
MenuPictureExamination examineMenuPicture(const std::filesystem::path& path);

// The item kind a drop of an examined picture carries.
inline DropKind dropKindOf(MenuPictureKind kind) {
    return kind == MenuPictureKind::Big     ? DropKind::BigPicture
           : kind == MenuPictureKind::Small ? DropKind::SmallPicture
                                            : DropKind::None;
}

}  // namespace lapforge
