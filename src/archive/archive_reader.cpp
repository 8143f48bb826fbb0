// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_reader.h"

#include "archive/archive_scan.h"
#include "gp2/startup.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "safety/change_plan.h"

#include <fstream>
#include <system_error>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::optional<ArchiveEntryKind> kindOf(const std::string& path) {
    const std::string lower = lowerCase(path);
    if (endsWith(lower, ".dat")) return ArchiveEntryKind::Track;
    if (endsWith(lower, ".bmp") || endsWith(lower, ".gif")) return ArchiveEntryKind::Picture;
    return std::nullopt;
}

// Tracks and pictures are read through (a damaged one is found and
// skipped); every other file is passed over.
archive_scan::Rules archiveRules(const std::string& name) {
    archive_scan::Rules rules;
    rules.archiveName = name;
    rules.skipUnreadable = true;
    rules.limitFor = [](const std::string& path) -> std::optional<std::uintmax_t> {
        if (kindOf(path)) return kArchiveEntryLimit;
        return std::nullopt;
    };
    return rules;
}

ArchiveListing listingOf(const archive_scan::Result& scan) {
    ArchiveListing listing;
    for (const archive_scan::File& f : scan.files) listing.entries.push_back({f.path, f.size, *kindOf(f.path)});
    listing.skipped = scan.skipped;
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.path < b.path; });
    return listing;
}

}  // namespace

bool isArchiveName(const std::string& name) {
    const std::string lower = lowerCase(name);
    return endsWith(lower, ".zip") || endsWith(lower, ".7z") || endsWith(lower, ".rar");
}

bool isArchiveFile(const fs::path& file) {
    if (!isArchiveName(file.filename().string())) return false;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    const std::string_view start(head, static_cast<std::size_t>(in.gcount()));
    const auto has = [&](std::string_view magic) { return start.substr(0, magic.size()) == magic; };
    return has(std::string_view("PK\x03\x04", 4)) || has(std::string_view("PK\x05\x06", 4)) ||
           has(std::string_view("7z\xBC\xAF\x27\x1C", 6)) || has(std::string_view("Rar!\x1A\x07", 6));
}

ArchiveListing listArchive(const fs::path& archive) {
    return listingOf(archive_scan::scanFile(archive, archiveRules(archive.string())));
}

ArchiveListing listArchiveBytes(const std::string& bytes) {
    return listingOf(archive_scan::scanBytes(bytes, archiveRules("the archive")));
}

std::string readArchiveEntry(const fs::path& archive, const std::string& entry) {
    const std::string name = archive.string();
    const std::string wanted = archive_scan::checkedPath(entry, name);
    // The exact path, else the one path that differs only in letter case.
    archive_scan::Rules rules = archiveRules(name);
    const std::string folded = lowerCase(wanted);
    rules.keep = [&](const std::string& path) { return lowerCase(path) == folded; };
    archive_scan::Result scan = archive_scan::scanFile(archive, rules);
    for (const SkippedEntry& s : scan.skipped) {
        if (lowerCase(s.path) == folded) {
            throw Error(kErrBadFileFormat, name + ": the entry " + archive_scan::quote(s.path) + " " + s.reason + ".");
        }
    }
    for (archive_scan::File& f : scan.files) {
        if (lowerCase(f.path) == folded) return std::move(f.bytes);
    }
    throw Error(kErrFileNotFound, name + ": there is no track or picture " + archive_scan::quote(entry) + " in it.");
}

fs::path extractArchiveEntry(const fs::path& archive, const std::string& entry, const fs::path& intoFolder) {
    const std::string bytes = readArchiveEntry(archive, entry);
    const std::string checked = archive_scan::checkedPath(entry, archive.string());
    const fs::path own = fs::path(checked).filename();
    std::error_code ec;
    fs::create_directories(intoFolder, ec);
    if (!fs::is_directory(intoFolder)) {
        throw Error(kErrPathNotFound, "The folder " + intoFolder.string() + " cannot be made" +
                                          (ec ? ": " + ec.message() : std::string(".")));
    }
    for (int k = 1; k <= 999; ++k) {
        const std::string name =
            k == 1 ? own.string() : own.stem().string() + " (" + std::to_string(k) + ")" + own.extension().string();
        const fs::path target = intoFolder / name;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (!fs::exists(status)) {
            archive_scan::writeNewFile(target, bytes);
            syncFileSystemOf(intoFolder);
            return target;
        }
        // Only a plain file (not a link) with the same bytes is taken as it is.
        if (fs::is_regular_file(status) && fileHoldsBytes(target, bytes)) return target;
    }
    throw Error(kErrFileIO, "There is no free name for " + own.string() + " in " + intoFolder.string() + ".");
}

fs::path archiveUnpackFolder(const AppContext& ctx, const fs::path& archive) {
    const AppSettings settings = ReadAppSettings(ctx.store);
    const fs::path base = settings.trackPath.empty() ? fs::absolute(archive).parent_path()
                                                     : fs::path(settings.trackPath);
    std::string stem = archive.stem().string();
    if (stem.empty() || stem == "." || stem == "..") stem = "Archive";
    return base / stem;
}

std::optional<ArchiveOperand> splitArchiveOperand(const std::string& operand) {
    for (std::size_t at = operand.find("//"); at != std::string::npos; at = operand.find("//", at + 1)) {
        const std::string left = operand.substr(0, at);
        if (!isArchiveName(left)) continue;
        const std::string entry = operand.substr(at + 2);
        if (entry.empty()) return std::nullopt;
        return ArchiveOperand{left, entry};
    }
    return std::nullopt;
}

}  // namespace lapforge
