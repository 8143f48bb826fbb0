// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archive_reader.h"
#include "trackfile/file_list.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lapforge::ui {

// The listings of the archives the File Manager opened: each archive is read
// once, and again only when its size or time changed.
class ArchiveListings {
public:
    struct Listed {
        ArchiveListing listing;
        std::string problem;  // why the archive was refused ("" when it was read)
    };

    const Listed& of(const std::filesystem::path& archive);
    // The folders inside the archive that hold tracks or pictures, their
    // parents included ("Imola", "Imola/pictures").
    std::vector<std::string> innerFolders(const std::filesystem::path& archive);

private:
    struct Cached {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        Listed listed;
    };
    std::map<std::filesystem::path, Cached> cache_;
};

// The file list of a folder inside an archive ("" for its top): its tracks
// and pictures and those of the folders below it, named by their path from
// that folder; track files first, then bitmaps, then GIFs, as a folder's
// list.  An item's path is "ARCHIVE//PATH/INSIDE", the form the command line
// takes for a file inside an archive.
std::vector<FileListItem> archiveFileList(const std::filesystem::path& archive, const ArchiveListing& listing,
                                          const std::string& inner);

// The note for the status bar on entries that were skipped ("" for none).
std::string skippedEntriesNote(const std::filesystem::path& archive, const std::vector<SkippedEntry>& skipped);

}  // namespace lapforge::ui
