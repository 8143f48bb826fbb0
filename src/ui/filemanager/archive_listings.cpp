// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filemanager/archive_listings.h"

#include "platform/error.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace lapforge::ui {

namespace fs = std::filesystem;

const ArchiveListings::Listed& ArchiveListings::of(const fs::path& archive) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(archive, ec);
    const fs::file_time_type time = ec ? fs::file_time_type() : fs::last_write_time(archive, ec);
    auto it = cache_.find(archive);
    if (it != cache_.end() && it->second.size == size && it->second.time == time) return it->second.listed;
    Cached cached;
    cached.size = size;
    cached.time = time;
    try {
        cached.listed.listing = listArchive(archive);
    } catch (const Error& e) {
        cached.listed.problem = e.description();
    }
    return (cache_[archive] = std::move(cached)).listed;
}

std::vector<std::string> ArchiveListings::innerFolders(const fs::path& archive) {
    std::set<std::string> folders;
    for (const ArchiveEntry& entry : of(archive).listing.entries) {
        for (std::size_t cut = entry.path.find('/'); cut != std::string::npos; cut = entry.path.find('/', cut + 1))
            folders.insert(entry.path.substr(0, cut));
    }
    return {folders.begin(), folders.end()};
}

std::vector<FileListItem> archiveFileList(const fs::path& archive, const ArchiveListing& listing,
                                          const std::string& inner) {
    const std::string prefix = inner.empty() ? std::string() : inner + "/";
    std::vector<FileListItem> items;
    for (const ArchiveEntry& entry : listing.entries) {
        if (entry.path.compare(0, prefix.size(), prefix) != 0) continue;
        FileListItem item;
        item.name = entry.path.substr(prefix.size());
        item.path = archive.string() + "//" + entry.path;
        const std::string ext = GetExt(entry.path);
        item.kind = entry.kind == ArchiveEntryKind::Track ? FileKind::TrackFile
                    : ext == ".gif"                       ? FileKind::Gif
                                                          : FileKind::Bitmap;
        items.push_back(std::move(item));
    }
    // Tracks, bitmaps, GIFs; each in the listing's order.
    std::stable_sort(items.begin(), items.end(), [](const FileListItem& a, const FileListItem& b) {
        return static_cast<int>(a.kind) < static_cast<int>(b.kind);
    });
    return items;
}

std::string skippedEntriesNote(const fs::path& archive, const std::vector<SkippedEntry>& skipped) {
    if (skipped.empty()) return {};
    std::string note = "Skipped in " + archive.filename().string() + ": ";
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        if (i > 0) note += "; ";
        note += skipped[i].path + " " + skipped[i].reason;
    }
    return note;
}

}  // namespace lapforge::ui
