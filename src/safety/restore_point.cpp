// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/restore_point.h"

#include "safety/gp2_writer_lock.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "platform/text.h"
#include "program/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

constexpr const char* kManifest = "restore.ini";
constexpr int kDefaultKept = 20;

// Manifest values stay on one line whatever a path holds.
std::string escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '%') out += "%25";
        else if (c == '\n') out += "%0A";
        else if (c == '\r') out += "%0D";
        else out += c;
    }
    return out;
}

std::string unescape(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const std::string code = value.substr(i + 1, 2);
            if (code == "25") {
                out += '%';
                i += 2;
                continue;
            }
            if (code == "0A") {
                out += '\n';
                i += 2;
                continue;
            }
            if (code == "0D") {
                out += '\r';
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

constexpr const char* kContents = "Contents";
constexpr std::uint64_t kMostFiles = 100000;

std::string manifestText(const RestorePoint& p) {
    std::ostringstream out;
    out << "[Restore]\n"
        << "Operation=" << escape(p.operation) << "\n"
        << "Created=" << p.created << "\n"
        << "Restored=" << p.restored << "\n"
        << "Files=" << p.files.size() << "\n"
        << "State=" << p.state << "\n";
    if (!p.gp2Folder.empty()) out << "Folder=" << escape(p.gp2Folder.string()) << "\n";
    for (std::size_t i = 0; i < p.files.size(); ++i) {
        const RestoreFile& f = p.files[i];
        out << "\n[File" << (i + 1) << "]\n"
            << "Path=" << escape(f.path.string()) << "\n"
            << "Existed=" << (f.existed ? 1 : 0) << "\n"
            << "Copy=" << escape(f.copy) << "\n"
            << "SizeBefore=" << f.sizeBefore << "\n"
            << "Sha256Before=" << f.sha256Before << "\n"
            << "SizeAfter=" << f.sizeAfter << "\n"
            << "Sha256After=" << f.sha256After << "\n"
            << "Checksum=" << (f.checksumRepairedLater ? "lfcheck" : "") << "\n"
            << "Sha256AfterBody=" << f.sha256AfterBody << "\n";
        if (f.folderCreated) out << "FolderCreated=1\n";
        if (!f.patched.empty()) {
            out << "Patched=";
            for (std::size_t r = 0; r < f.patched.size(); ++r)
                out << (r ? "," : "") << f.patched[r].first << "+" << f.patched[r].second;
            out << "\n";
        }
    }
    return out.str();
}

// A whole number of at most 18 digits (so it cannot wrap), nullopt otherwise.
std::optional<std::uint64_t> wholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

bool isHash(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// "offset+length,..." in rising order, each range after the one before and
// inside a file of `size` bytes; nullopt otherwise.
std::optional<std::vector<std::pair<std::uint64_t, std::uint64_t>>> patchedRanges(const std::string& text,
                                                                                  std::uint64_t size) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    std::uint64_t end = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(at, comma - at);
        const std::size_t plus = item.find('+');
        if (plus == std::string::npos) return std::nullopt;
        const std::optional<std::uint64_t> offset = wholeNumber(item.substr(0, plus));
        const std::optional<std::uint64_t> length = wholeNumber(item.substr(plus + 1));
        if (!offset || !length || *length == 0 || *offset < end || *offset > size || *length > size - *offset)
            return std::nullopt;
        ranges.emplace_back(*offset, *length);
        end = *offset + *length;
        at = comma + 1;
    }
    if (ranges.size() > kMostFiles * 10) return std::nullopt;
    return ranges;
}

// A restore point's folder name: yyyy-mm-dd_hh-mm-ss, then "-n" for a second
// one in that second.
bool isPointName(const std::string& name) {
    static const std::string shape = "dddd-dd-dd_dd-dd-dd";
    if (name.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (shape[i] == 'd' ? !digit : name[i] != shape[i]) return false;
    }
    if (name.size() == shape.size()) return true;
    return name[shape.size()] == '-' && wholeNumber(name.substr(shape.size() + 1)).has_value();
}

std::string quoted(const std::string& key, const std::string& value) { return key + "=" + value; }

// Reads the manifest of `folder`; what is wrong with it goes into `damage`.
RestorePoint readManifest(const fs::path& folder) {
    RestorePoint p;
    p.id = folder.filename().string();
    p.folder = folder;
    std::string text;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(folder / kManifest, ec);
    if (st.type() == fs::file_type::not_found) {
        p.damage = "it has no restore.ini: an operation stopped while making it, before anything was changed";
        return p;
    }
    if (fs::is_symlink(st)) {
        // The program never makes one: whatever it names is not this point's manifest.
        p.damage = "its restore.ini is a symbolic link, not the manifest Lapforge wrote";
        return p;
    }
    try {
        text = readFileBytes(folder / kManifest);
    } catch (const Error&) {
        p.damage = "its restore.ini cannot be read";
        return p;
    }
    auto damaged = [&](const std::string& what) {
        p.damage = what;
        p.files.clear();
        return p;
    };
    if (text.find('\0') != std::string::npos) return damaged("restore.ini holds a NUL byte");
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    std::istringstream in(text);
    std::string line;
    std::size_t fileSections = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            if (sections.count(section)) return damaged("[" + section + "] is there twice");
            sections[section];
            if (section.rfind("File", 0) == 0) ++fileSections;
        } else if (auto eq = line.find('='); eq != std::string::npos) {
            // A key given twice is no edit the program makes: which one holds?
            const std::string key = line.substr(0, eq);
            if (!sections[section].emplace(key, unescape(line.substr(eq + 1))).second)
                return damaged((section.empty() ? "" : "[" + section + "] ") + key + "= is there twice");
        }
    }
    if (!sections.count("Restore")) return damaged("restore.ini has no [Restore] section");
    auto& head = sections["Restore"];
    p.operation = head["Operation"];
    p.created = head["Created"];
    p.restored = head["Restored"];
    const std::string state = head["State"];
    if (!state.empty() && state != "writing" && state != "restoring" && state != "done")
        return damaged(quoted("State", state) + " is none of writing, restoring, done");
    if (!state.empty()) p.state = state;
    if (const std::string folder = head["Folder"]; !folder.empty()) {
        p.gp2Folder = fs::path(folder).lexically_normal();
        if (!p.gp2Folder.is_absolute()) return damaged(quoted("Folder", folder) + " is not a full path");
        if (!p.gp2Folder.has_filename() && p.gp2Folder.has_relative_path()) p.gp2Folder = p.gp2Folder.parent_path();
    }
    const std::optional<std::uint64_t> count = wholeNumber(head["Files"]);
    if (!count) return damaged(quoted("Files", head["Files"]) + " is not a whole number");
    if (*count > kMostFiles || *count != fileSections) {
        return damaged(quoted("Files", head["Files"]) + ", but " + std::to_string(fileSections) + " file" +
                       (fileSections == 1 ? " is" : "s are") + " listed");
    }
    std::map<std::string, std::uint64_t> seen;
    for (std::uint64_t i = 1; i <= *count; ++i) {
        const std::string name = "File" + std::to_string(i);
        if (!sections.count(name)) return damaged("[" + name + "] is missing");
        auto& s = sections[name];
        const std::string where = "[" + name + "] ";
        RestoreFile f;
        const std::string path = s["Path"];
        if (path.empty()) return damaged(where + "has no Path=");
        f.path = fs::path(path).lexically_normal();
        if (!f.path.is_absolute()) return damaged(where + quoted("Path", path) + " is not a full path");
        if (auto [it, fresh] = seen.emplace(f.path.string(), i); !fresh)
            return damaged(where + quoted("Path", path) + " is listed twice (also in [File" +
                           std::to_string(it->second) + "])");
        if (s["Existed"] != "0" && s["Existed"] != "1")
            return damaged(where + quoted("Existed", s["Existed"]) + " is neither 0 nor 1");
        f.existed = s["Existed"] == "1";
        f.copy = s["Copy"];
        if (f.existed) {
            const fs::path copy(f.copy);
            if (f.copy.empty() || copy.is_absolute() || copy.has_parent_path() || f.copy == "." || f.copy == ".." ||
                f.copy == kManifest || f.copy.find('\\') != std::string::npos)
                return damaged(where + quoted("Copy", f.copy) + " names no file inside the restore point");
            const std::optional<std::uint64_t> size = wholeNumber(s["SizeBefore"]);
            if (!size) return damaged(where + quoted("SizeBefore", s["SizeBefore"]) + " is not a whole number");
            f.sizeBefore = *size;
            f.sha256Before = s["Sha256Before"];
            if (!isHash(f.sha256Before))
                return damaged(where + quoted("Sha256Before", f.sha256Before) + " is no SHA-256");
        } else if (!f.copy.empty()) {
            return damaged(where + "a file that did not exist before has " + quoted("Copy", f.copy));
        }
        f.sha256After = s["Sha256After"];
        if (!f.sha256After.empty()) {
            const std::optional<std::uint64_t> size = wholeNumber(s["SizeAfter"]);
            if (!size) return damaged(where + quoted("SizeAfter", s["SizeAfter"]) + " is not a whole number");
            f.sizeAfter = *size;
            if (!isHash(f.sha256After)) return damaged(where + quoted("Sha256After", f.sha256After) + " is no SHA-256");
        }
        f.checksumRepairedLater = s["Checksum"] == "lfcheck";
        f.sha256AfterBody = s["Sha256AfterBody"];
        f.folderCreated = s["FolderCreated"] == "1";
        if (const std::string ranges = s["Patched"]; !ranges.empty()) {
            auto parsed = f.existed && f.sizeAfter == f.sizeBefore ? patchedRanges(ranges, f.sizeBefore) : std::nullopt;
            if (!parsed) return damaged(where + quoted("Patched", ranges) + " names no bytes of the file");
            f.patched = std::move(*parsed);
        }
        p.files.push_back(std::move(f));
    }
    return p;
}

std::string bodyHash(std::string_view bytes) {
    return sha256Hex(bytes.substr(0, bytes.size() >= 4 ? bytes.size() - 4 : 0));
}

// What a file is now, read once.  Links are not followed: a restore point
// names files, never what a link put in their place leads to.
struct Current {
    bool exists = false;
    std::string kind;  // "" for a regular file (or a missing one), else what it is
    bool readable = true;
    std::string bytes;
    // The SHA-256 of `bytes`, worked out the first time it is asked for
    // (sha256Of): the checks against before and after share it.
    mutable std::optional<std::string> sha256;
};

const std::string& sha256Of(const Current& c) {
    if (!c.sha256) c.sha256 = sha256Hex(c.bytes);
    return *c.sha256;
}

std::string kindOfEntry(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

Current readCurrent(const fs::path& file) {
    Current c;
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0) {
        c.exists = errno != ENOENT;
        c.readable = false;
        return c;
    }
    c.exists = true;
    if (!S_ISREG(st.st_mode)) {
        c.kind = kindOfEntry(st.st_mode);
        c.readable = false;
        return c;
    }
    try {
        c.bytes = readFileBytes(file);
    } catch (const Error&) {
        c.readable = false;
    }
    return c;
}

bool holdsBefore(const RestoreFile& f, const Current& now) {
    if (!f.existed) return !now.exists;
    return now.exists && now.readable && now.bytes.size() == f.sizeBefore && sha256Of(now) == f.sha256Before;
}

// A file of the size after, whose SHA-256 is `hash`, holds what the
// operation left: that hash, or (where lfcheck.exe repairs the checksum
// later) the hash of all but its last four bytes, which `bodyHash` gives.
template <typename BodyHash>
bool hashesAfter(const RestoreFile& f, const std::string& hash, BodyHash&& bodyHash) {
    return hash == f.sha256After || (f.checksumRepairedLater && bodyHash() == f.sha256AfterBody);
}

// The file still holds what the operation left.
bool holdsAfter(const RestoreFile& f, const Current& now) {
    // A file the operation created (lfcheck.exe for a run) may be gone again.
    if (!f.existed && !now.exists) return true;
    if (f.sha256After.empty()) return f.existed;  // never written: nothing to compare with
    if (!now.exists || !now.readable || now.bytes.size() != f.sizeAfter) return false;
    return hashesAfter(f, sha256Of(now), [&] { return bodyHash(now.bytes); });
}

// Ranges (offset, length) sorted by offset, those that overlap or touch
// made one.
std::vector<std::pair<std::uint64_t, std::uint64_t>> mergedRanges(
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges) {
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
    for (const auto& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().first + merged.back().second) {
            merged.back().second = std::max(merged.back().second, r.first + r.second - merged.back().first);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

// The bytes where a file of the point may differ from its content before
// through the program's own writes: the patched ranges, and the checksum
// that lfcheck.exe repairs.
std::vector<std::pair<std::uint64_t, std::uint64_t>> ownRanges(const RestoreFile& f) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges = f.patched;
    if (f.checksumRepairedLater && f.sizeBefore >= 4) ranges.emplace_back(f.sizeBefore - 4, 4);
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

// `now` differs from `before` only inside `ranges` (sorted by offset).
bool differsOnlyIn(const std::string& now, const std::string& before,
                   const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges) {
    if (now.size() != before.size()) return false;
    std::size_t at = 0;
    for (const auto& [offset, length] : ranges) {
        const std::size_t from = static_cast<std::size_t>(offset);
        if (from > at && now.compare(at, from - at, before, at, from - at) != 0) return false;
        at = std::max(at, static_cast<std::size_t>(offset + length));
    }
    return at >= now.size() || now.compare(at, std::string::npos, before, at, std::string::npos) == 0;
}

// The runs of bytes where a file now differs from its content before,
// found a piece at a time (pieces of equal size, in order): each run with
// the bytes from before (`back`, the patches that turn now into before)
// and, where asked, with the bytes now (`undo`).  A run may go on across
// pieces.
struct DifferingRuns {
    bool keepUndo = false;
    std::vector<BytePatch> back, undo;
    std::uint64_t bytes = 0;  // the differing bytes found

    void add(std::uint64_t at, std::string_view now, std::string_view before) {
        constexpr std::size_t kBlock = 4096;  // equal blocks are passed over whole
        for (std::size_t i = 0; i < now.size();) {
            if (!runOpen_ && i % kBlock == 0 && now.size() - i >= kBlock &&
                now.compare(i, kBlock, before.substr(i, kBlock)) == 0) {
                i += kBlock;
                continue;
            }
            if (now[i] == before[i]) {
                runOpen_ = false;
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < now.size() && now[end] != before[end]) ++end;
            if (runOpen_) {
                back.back().bytes.append(before.substr(i, end - i));
                if (keepUndo) undo.back().bytes.append(now.substr(i, end - i));
            } else {
                back.push_back({at + i, std::string(before.substr(i, end - i))});
                if (keepUndo) undo.push_back({at + i, std::string(now.substr(i, end - i))});
            }
            bytes += end - i;
            runOpen_ = end == now.size();
            i = end;
        }
    }

private:
    bool runOpen_ = false;  // the last byte of the piece before differed
};

// The patches that turn `now` into `before` (of the same size): each run of
// differing bytes, with the bytes from before.
std::vector<BytePatch> patchesBack(const std::string& now, const std::string& before) {
    DifferingRuns runs;
    runs.add(0, now, before);
    return std::move(runs.back);
}
// The SHA-256 of a copy.  The file's bytes now, when they are as many,
// are hashed in the same pass: the checks that follow ask for their hash.
std::string copyHash(const std::string& copy, const Current& now) {
    if (!now.readable || now.sha256 || now.bytes.size() != copy.size()) return sha256Hex(copy);
    Sha256 ofCopy, ofNow;
    Sha256::updateBoth(ofCopy, copy, ofNow, now.bytes);
    now.sha256 = ofNow.hex();
    return ofCopy.hex();
}

// The copy of `f` as the manifest describes it, or what is wrong with it.
std::optional<std::string> readCopy(const RestorePoint& point, const RestoreFile& f, const Current& now,
                                    std::string& problem) {
    const fs::path copy = point.folder / f.copy;
    std::string bytes;
    try {
        bytes = readFileBytes(copy);
    } catch (const Error&) {
        problem = copy.string() + " (of " + f.path.string() + ") is missing or cannot be read";
        return std::nullopt;
    }
    if (bytes.size() != f.sizeBefore) {
        problem = copy.string() + " (of " + f.path.string() + ") has " + std::to_string(bytes.size()) +
                  " bytes instead of " + std::to_string(f.sizeBefore);
        return std::nullopt;
    }
    if (copyHash(bytes, now) != f.sha256Before) {
        problem = copy.string() + " (of " + f.path.string() + ") does not hold its SHA-256 " + f.sha256Before;
        return std::nullopt;
    }
    return bytes;
}

fs::path contentsFolder(const AppContext& ctx) { return restoreFolder(ctx) / kContents; }

// Removes the stored contents no restore point links to any more, and the
// temporary files of copies that were never finished.
void collectContents(const AppContext& ctx) {
    std::error_code ec;
    std::vector<fs::path> unused;
    for (fs::directory_iterator it(contentsFolder(ctx), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        const std::string name = it->path().filename().string();
        if ((isHash(name) && fs::hard_link_count(it->path(), e2) == 1 && !e2) || (!name.empty() && name[0] == '.'))
            unused.push_back(it->path());
    }
    for (const fs::path& p : unused) fs::remove(p, ec);
}

void prune(const AppContext& ctx) {
    const std::vector<RestorePoint> all = ListRestorePoints(ctx);
    const std::size_t kept = static_cast<std::size_t>(restorePointsKept(ctx));
    for (std::size_t i = kept; i < all.size(); ++i) {
        // A point whose manifest is not a plain file (a link, dangling or
        // not, a FIFO, a folder) is the user's to look at: it is kept.
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(all[i].folder / kManifest, ec))) continue;
        fs::remove_all(all[i].folder, ec);
    }
    collectContents(ctx);
}

// Removes the folders of restore points that an operation stopped while
// making them, before anything was changed: they have no manifest.
void pruneUnfinished(const AppContext& ctx) {
    std::error_code ec;
    std::vector<fs::path> unfinished;
    for (fs::directory_iterator it(restoreFolder(ctx), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2) && isPointName(it->path().filename().string()) &&
            fs::symlink_status(it->path() / kManifest, e2).type() == fs::file_type::not_found)
            unfinished.push_back(it->path());
    }
    for (const fs::path& p : unfinished) fs::remove_all(p, ec);
}

std::string stamp(const DateTime& t) { return formatIsoDate(t) + " " + formatTime(t); }

// A file of a plan with its content before and after, read and computed once.
struct Staged {
    const FileChange* change = nullptr;
    bool existed = false;
    bool folderCreated = false;     // its folder is made by the operation
    std::string before;             // a replaced file: its whole content before
    std::vector<std::string> held;  // a patched file: the bytes each patch overwrites
    std::uint64_t sizeBefore = 0;
    // The content after the operation, kept as its size and hashes only.
    std::uint64_t sizeAfter = 0;
    std::string sha256Before;
    std::string sha256After;
    std::string sha256AfterBody;  // all but the last four bytes
};

// The byte ranges the patches write, merged, in order of offset.
std::vector<std::pair<std::uint64_t, std::uint64_t>> patchedRangesOf(const std::vector<BytePatch>& patches) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const BytePatch& p : patches)
        if (!p.bytes.empty()) ranges.emplace_back(p.offset, p.bytes.size());
    return mergedRanges(std::move(ranges));
}

// The folder a plan's restore point is made for, as a real path: the GP2
// folder when every file lies in it, otherwise the deepest folder that
// holds them all (the folder of a track file).
fs::path folderForPlan(const AppContext& ctx, const ChangePlan& plan) {
    auto real = [&](const fs::path& p) {
        std::error_code e2;
        const fs::path r = fs::weakly_canonical(fs::absolute(p, e2), e2);
        return e2 ? fs::absolute(p, e2).lexically_normal() : r;
    };
    if (!ctx.gp2Folder.empty() && std::all_of(plan.changes.begin(), plan.changes.end(),
                                              [&](const FileChange& c) { return liesInside(c.target, ctx.gp2Folder); }))
        return real(ctx.gp2Folder);
    fs::path common;
    for (const FileChange& c : plan.changes) {
        const fs::path parent = real(c.target).parent_path();
        if (common.empty()) {
            common = parent;
            continue;
        }
        while (common.has_relative_path() && !liesInside(parent, common)) common = common.parent_path();
    }
    return common;
}

// The staged file holds what it held before the operation.
bool holdsStaged(const Staged& s) {
    std::error_code ec;
    if (!s.existed) return fs::symlink_status(s.change->target, ec).type() == fs::file_type::not_found;
    if (s.change->isPatch()) {
        // Only the patched bytes can have been changed by the operation.
        std::vector<BytePatch> original;
        for (std::size_t i = 0; i < s.held.size(); ++i) original.push_back({s.change->patches[i].offset, s.held[i]});
        return holdsPatches(s.change->target, original).value_or(false);
    }
    try {
        return readFileBytes(s.change->target) == s.before;
    } catch (const Error&) {
        return false;
    }
}

// Reads a file to be patched a piece at a time, never whole: the hashes of
// its content before and after the patches, and the bytes each patch
// overwrites (to undo it).
void stagePatched(Staged& s, const std::vector<BytePatch>& patches) {
    const fs::path& file = s.change->target;
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        throw Error(kErrFileIO, "Cannot read " + file.string(), "RestorePoint");
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    for (const BytePatch& p : patches) {
        if (p.offset > size || p.bytes.size() > size - p.offset) {
            close(fd);
            throw Error(kErrFileIO, "A patch runs past the end of the file", "RestorePoint");
        }
    }
    s.sizeBefore = s.sizeAfter = size;
    s.held.assign(patches.size(), std::string());
    Sha256 before, after, body;
    const std::uint64_t bodyEnd = size >= 4 ? size - 4 : 0;
    // Small pieces, read again and again into the same room: fresh memory
    // costs more to touch than a read costs.
    constexpr std::size_t kPiece = std::size_t(1) << 17;
    std::string piece(kPiece, '\0'), patched(kPiece, '\0');
    std::uint64_t at = 0;
    while (true) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            throw Error(kErrFileIO, "Cannot read " + file.string(), "RestorePoint");
        }
        if (n == 0) break;
        const auto got = static_cast<std::uint64_t>(n);
        const std::string_view view(piece.data(), static_cast<std::size_t>(n));
        // What the file holds under each patch, before any patch is applied.
        for (std::size_t i = 0; i < patches.size(); ++i) {
            const BytePatch& p = patches[i];
            const std::uint64_t from = std::max(p.offset, at), to = std::min(p.offset + p.bytes.size(), at + got);
            if (from >= to) continue;
            s.held[i].resize(p.bytes.size());
            std::copy_n(piece.data() + (from - at), to - from, s.held[i].data() + (from - p.offset));
        }
        // Then the piece as the patches leave it, in order: a later one wins.
        std::copy_n(piece.data(), got, patched.data());
        for (const BytePatch& p : patches) {
            const std::uint64_t from = std::max(p.offset, at), to = std::min(p.offset + p.bytes.size(), at + got);
            if (from >= to) continue;
            std::copy_n(p.bytes.data() + (from - p.offset), to - from, patched.data() + (from - at));
        }
        const std::string_view afterView(patched.data(), view.size());
        Sha256::updateBoth(before, view, after, afterView);
        // All but the checksum, only where lfcheck.exe repairs it later.
        if (s.change->checksumRepairedLater && at < bodyEnd)
            body.update(afterView.substr(0, static_cast<std::size_t>(std::min(got, bodyEnd - at))));
        at += got;
    }
    close(fd);
    if (at != size) throw Error(kErrFileIO, file.string() + " changed while it was read", "RestorePoint");
    s.sha256Before = before.hex();
    s.sha256After = after.hex();
    if (s.change->checksumRepairedLater) s.sha256AfterBody = body.hex();
}

// Puts one staged file back as it was, through `layer`.
void putBackStaged(const Staged& s, FileLayer& layer) {
    const fs::path& target = s.change->target;
    if (!s.existed) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) layer.remove(target);
        return;
    }
    if (s.change->isPatch()) {
        // The bytes it patched, patched back.
        std::vector<BytePatch> back;
        for (std::size_t i = 0; i < s.held.size(); ++i) back.push_back({s.change->patches[i].offset, s.held[i]});
        std::reverse(back.begin(), back.end());
        layer.patchInPlace(target, back);
    } else {
        layer.replaceWhole(target, s.before);
    }
}

}  // namespace

fs::path restoreFolder(const AppContext& ctx) { return ctx.appFolder / "Restore"; }

int restorePointsKept(const AppContext& ctx) {
    const std::int64_t n = ctx.store.value(kSettingsKey, "RestorePoints").asNumber();
    return n >= 1 && n <= 100000 ? static_cast<int>(n) : kDefaultKept;
}

// A folder an operation made goes once the files it made there are gone.
static void removeFoldersMade(const std::vector<RestoreFile>& files) {
    for (const RestoreFile& f : files) {
        std::error_code ec;
        const fs::path folder = f.path.parent_path();
        if (f.folderCreated && fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_empty(folder, ec))
            fs::remove(folder, ec);
    }
}

std::vector<RestorePoint> ListRestorePoints(const AppContext& ctx) {
    std::vector<RestorePoint> points;
    std::error_code ec;
    for (fs::directory_iterator it(restoreFolder(ctx), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec) || !isPointName(it->path().filename().string())) continue;
        points.push_back(readManifest(it->path()));
    }
    // The ids sort as their times do; a second point in the same second has "-2" ...
    std::sort(points.begin(), points.end(), [](const RestorePoint& a, const RestorePoint& b) {
        const std::string ta = a.id.substr(0, 19), tb = b.id.substr(0, 19);
        if (ta != tb) return ta > tb;
        if (a.id.size() != b.id.size()) return a.id.size() > b.id.size();
        return a.id > b.id;
    });
    return points;
}

namespace {

fs::path realPath(const fs::path& p) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? fs::path() : real;
}

// `path` lies below `folder`, component by component.
bool below(const fs::path& path, const fs::path& folder) {
    auto pi = path.begin();
    for (auto fi = folder.begin(); fi != folder.end(); ++fi, ++pi) {
        if (fi->empty()) continue;  // a trailing separator
        if (pi == path.end() || *pi != *fi) return false;
    }
    return pi != path.end();
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

// The folder a point's files must lie in, as a real path, or what stops
// its put back.  A point of an older Lapforge names no folder: it is taken
// as one of the GP2 folder only when all of its files lie there.
fs::path folderOf(const AppContext& ctx, const RestorePoint& point, std::string& problem) {
    if (point.gp2Folder.empty()) {
        const fs::path gp2 = ctx.gp2Folder.empty() ? fs::path() : realPath(ctx.gp2Folder);
        const bool inside = !gp2.empty() &&
                            std::all_of(point.files.begin(), point.files.end(), [&](const RestoreFile& f) {
                                return below(realPath(f.path.parent_path()) / f.path.filename(), gp2);
                            });
        if (!inside) {
            problem = "the restore point " + point.id +
                      " was made by an earlier Lapforge that did not note its GP2 folder, and its files do not all "
                      "lie in the GP2 folder " +
                      (ctx.gp2Folder.empty() ? std::string("(none is set)") : ctx.gp2Folder.string());
            return {};
        }
        return gp2;
    }
    std::error_code ec;
    const fs::path real = fs::canonical(point.gp2Folder, ec);
    if (ec || !fs::is_directory(real, ec)) {
        problem = "the folder " + point.gp2Folder.string() + " it was made for is not there any more";
        return {};
    }
    if (real != point.gp2Folder) {
        problem = "the folder " + point.gp2Folder.string() + " it was made for now leads to " + real.string();
        return {};
    }
    // A folder the program writes into: a GP2 folder, or the folder of a
    // track file, whose files then lie right in it (the track, lfcheck.exe).
    const bool gp2 = sameFolder(real, ctx.gp2Folder) || findNoCase(real, "gp2.exe").has_value();
    const bool trackFolder = std::all_of(point.files.begin(), point.files.end(), [&](const RestoreFile& f) {
        const std::string name = f.path.filename().string();
        return realPath(f.path.parent_path()) == real && !name.empty() && name[0] != '.';
    });
    if (!gp2 && !trackFolder) {
        problem = "the folder " + real.string() +
                  " of the restore point is no GP2 folder, and not all of its files are track files right in it";
        return {};
    }
    return real;
}

// The manifest of `point` as it stands now, through the file layer.
void writeManifest(FileLayer& layer, const RestorePoint& point) {
    layer.writeOwn(point.folder / kManifest, manifestText(point));
}

std::string lineOf(const std::string& text) { return text; }
std::string lineOf(const fs::path& path) { return path.string(); }

// `head` followed by one indented line for each item.
template <typename Items>
std::string listed(std::string head, const Items& items) {
    for (const auto& item : items) head += "\n  " + lineOf(item);
    return head;
}

// One file of a put back, checked.
struct RestoreStep {
    const RestoreFile* file;
    Current now;
    std::optional<std::string> before;  // the copy, checked; nullopt for a file to remove
    std::vector<BytePatch> inPlace;     // put back in place at these bytes; empty: replaced whole
    // The bytes inPlace overwrites, as the file holds them now, where `now`
    // and `before` were not read whole (scanPatched): a failed put back
    // writes them again.
    std::vector<BytePatch> undo;
};

// Reads up to `size` bytes into `into`: the count read, less only at the
// end of the file; -1 when a read fails.
ssize_t readUpTo(int fd, char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// An open file, closed with its scope.
struct OpenFile {
    explicit OpenFile(const fs::path& file, int flags) : fd(open(file.c_str(), flags | O_RDONLY | O_CLOEXEC)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
    // A regular file of `size` bytes.
    bool holds(std::uint64_t size) const {
        struct stat st {};
        return fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == size;
    }
    int fd;
};

// A patched file as it is now beside its copy, read side by side a piece at
// a time into the same room: neither is held whole, as a 6 MB gp2.exe and
// its copy cost more to hold in fresh memory than to read.
struct PatchedScan {
    std::string nowHash, copyHash;
    std::string nowBodyHash;  // all but the last four bytes; only where lfcheck.exe repairs them
    // The file differs from its copy only inside ownRanges: then `back`
    // holds each run of differing bytes with the copy's bytes (patchesBack)
    // and `undo` the same runs with the bytes now.
    bool onlyOwn = true;
    std::vector<BytePatch> back, undo;
};

// scanPatched of `f`, nullopt when the file now (never through a link) or
// its copy is no regular file of the size before, or cannot be read to its
// end at that size: the whole reading names what is wrong.
std::optional<PatchedScan> scanPatched(const RestorePoint& point, const RestoreFile& f) {
    const OpenFile now(f.path, O_NONBLOCK | O_NOFOLLOW), copy(point.folder / f.copy, O_NONBLOCK);
    if (!now.holds(f.sizeBefore) || !copy.holds(f.sizeBefore)) return std::nullopt;
    // The own ranges as one sorted list of ranges that neither overlap nor touch.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> own = mergedRanges(ownRanges(f));
    std::uint64_t ownBytes = 0;
    for (const auto& [offset, length] : own) ownBytes += length;

    PatchedScan scan;
    Sha256 nowHash, copyHash, body;
    const std::uint64_t size = f.sizeBefore, bodyEnd = size >= 4 ? size - 4 : 0;
    constexpr std::size_t kPiece = std::size_t(1) << 17;
    std::string nowPiece(kPiece, '\0'), copyPiece(kPiece, '\0');
    DifferingRuns runs;
    runs.keepUndo = true;
    for (std::uint64_t at = 0; at < size;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - at));
        if (readUpTo(now.fd, nowPiece.data(), want) != static_cast<ssize_t>(want) ||
            readUpTo(copy.fd, copyPiece.data(), want) != static_cast<ssize_t>(want))
            return std::nullopt;
        const std::string_view n(nowPiece.data(), want), c(copyPiece.data(), want);
        Sha256::updateBoth(nowHash, n, copyHash, c);
        if (f.checksumRepairedLater && at < bodyEnd)
            body.update(n.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(want, bodyEnd - at))));
        if (scan.onlyOwn) {
            runs.add(at, n, c);
            // More differing bytes than the own ranges hold: not only there.
            if (runs.bytes > ownBytes) scan.onlyOwn = false;
        }
        at += want;
    }
    char more = 0;
    if (readUpTo(now.fd, &more, 1) != 0 || readUpTo(copy.fd, &more, 1) != 0) return std::nullopt;  // grew meanwhile
    scan.nowHash = nowHash.hex();
    scan.copyHash = copyHash.hex();
    if (f.checksumRepairedLater) scan.nowBodyHash = body.hex();
    // Each run lies inside one own range.
    for (const BytePatch& run : runs.back) {
        const std::uint64_t from = run.offset, to = run.offset + run.bytes.size();
        const auto inside = std::find_if(own.begin(), own.end(),
                                         [&](const auto& r) { return r.first <= from && to <= r.first + r.second; });
        if (inside == own.end()) scan.onlyOwn = false;
    }
    if (scan.onlyOwn) {
        scan.back = std::move(runs.back);
        scan.undo = std::move(runs.undo);
    }
    return scan;
}

enum class Scanned { NotTaken, HoldsBefore, PutBackInPlace };

// The check of a patched file in one side-by-side reading of it and its
// copy (scanPatched), for the two plain outcomes: it holds its content from
// before (nothing to put back), or it holds what the operation left (or,
// for a stopped one, differs only at the bytes it patched) and goes back in
// place.  NotTaken for everything else, which the check that reads both
// whole sorts out (and names).
Scanned checkPatchedInStep(const RestorePoint& point, const RestoreFile& f, bool unfinished, RestoreStep& step) {
    if (!f.existed || f.patched.empty() || f.sizeAfter != f.sizeBefore) return Scanned::NotTaken;
    std::optional<PatchedScan> scan = scanPatched(point, f);
    if (!scan || scan->copyHash != f.sha256Before) return Scanned::NotTaken;
    if (scan->nowHash == f.sha256Before) return Scanned::HoldsBefore;
    const bool after = f.sha256After.empty() || hashesAfter(f, scan->nowHash, [&] { return scan->nowBodyHash; });
    if (!scan->onlyOwn || !(after || unfinished)) return Scanned::NotTaken;
    Current now;
    now.exists = true;
    step = RestoreStep{&f, std::move(now), std::string(), std::move(scan->back), std::move(scan->undo)};
    return Scanned::PutBackInPlace;
}

// What the checks of a put back found, before the first byte changes.
struct RestoreCheck {
    std::vector<RestoreStep> steps;    // the files to put back
    std::vector<std::string> refused;  // files the put back may not touch
    std::vector<std::string> damagedCopies;
    std::vector<fs::path> keptNew;  // files the operation made that something else changed since
};

// Check: every file of the point against the folder it was made for, its
// copy, and what it holds now.  Files changed since go into
// out.changedSince.
RestoreCheck checkRestoreFiles(const RestorePoint& point, const fs::path& folder, RestoreOutcome& out) {
    RestoreCheck check;
    const bool unfinished = point.state == "writing" || point.state == "restoring";
    for (const RestoreFile& f : point.files) {
        // Only inside the folder, compared as real paths: no "..", link or
        // mount leads out of it.
        if (!below(realPath(f.path.parent_path()) / f.path.filename(), folder)) {
            check.refused.push_back(f.path.string() + " lies outside the folder " + folder.string() +
                                    " the restore point was made for");
            continue;
        }
        RestoreStep s{&f, {}, std::nullopt, {}, {}};
        switch (checkPatchedInStep(point, f, unfinished, s)) {
            case Scanned::HoldsBefore: continue;  // nothing to put back
            case Scanned::PutBackInPlace: check.steps.push_back(std::move(s)); continue;
            case Scanned::NotTaken: break;
        }
        s.now = readCurrent(f.path);
        if (!s.now.kind.empty()) {
            check.refused.push_back(f.path.string() + " is now " + s.now.kind + ", not a file");
            continue;
        }
        if (f.existed) {
            std::string copyProblem;
            s.before = readCopy(point, f, s.now, copyProblem);
            if (!s.before) check.damagedCopies.push_back(copyProblem);
        }
        if (holdsBefore(f, s.now)) continue;  // nothing to put back
        bool own = holdsAfter(f, s.now);
        // A stopped operation, or a put back that stopped, may have left a
        // patched file half-written: different only at the bytes it patched.
        if (!own && unfinished && s.before && s.now.readable && !f.patched.empty())
            own = differsOnlyIn(s.now.bytes, *s.before, ownRanges(f));
        if (!own) out.changedSince.push_back(f.path);
        if (!f.existed && !own) {
            check.keptNew.push_back(f.path);  // deleted only while it holds what the operation left
            continue;
        }
        // A patched file goes back the way it was patched, in place: no more
        // room is needed than the operation took.
        if (s.before && own && !f.patched.empty() && s.now.readable &&
            differsOnlyIn(s.now.bytes, *s.before, ownRanges(f)))
            s.inPlace = patchesBack(s.now.bytes, *s.before);
        check.steps.push_back(std::move(s));
    }
    return check;
}

// Plan: the writes of the put back as a change plan, checked; the problems
// that stop it (a folder a file cannot be removed from, a target that
// cannot be written).
std::vector<std::string> planRestore(const std::vector<RestoreStep>& steps) {
    ChangePlan plan;
    std::vector<std::string> problems;
    for (const RestoreStep& s : steps) {
        if (!s.before) {
            // The folder must let the file be removed.
            const fs::path parent = s.file->path.parent_path();
            if (access(parent.c_str(), W_OK | X_OK) != 0)
                problems.push_back("The folder " + parent.string() + " cannot be written.");
        } else if (!s.inPlace.empty()) {
            for (const BytePatch& p : s.inPlace) plan.patch(s.file->path, p.offset, p.bytes);
        } else {
            plan.replace(s.file->path, *s.before);
        }
    }
    for (const std::string& p : checkChangePlan(plan)) problems.push_back(p);
    return problems;
}

// Why nothing of the point may be put back, "" when it may.
std::string restoreRefusal(const RestorePoint& point, const RestoreCheck& check, const RestoreOutcome& out,
                           bool force) {
    if (!check.refused.empty())
        return listed("Nothing was put back from the restore point " + point.id + ":", check.refused);
    if (!check.damagedCopies.empty()) {
        return listed("Nothing was put back: these copies of the restore point " + point.id + " are damaged:",
                      check.damagedCopies);
    }
    if (!out.changedSince.empty() && !force) {
        return listed("Nothing was put back: these files were changed since " + point.created + " by something else:",
                      out.changedSince) +
               "\nPut them back all the same with --force.";
    }
    if (const std::vector<std::string> problems = planRestore(check.steps); !problems.empty())
        return listed("Nothing was put back:", problems);
    return "";
}

// After a write of the put back failed: each file it changed gets what it
// held again; a file the failed write did not change is left alone.
// Returns the files that could not be given their content back.
std::vector<fs::path> undoRestoreWrites(FileLayer& layer, const std::vector<RestoreStep>& steps, std::size_t done) {
    std::vector<fs::path> stuck;
    for (std::size_t i = 0; i <= done && i < steps.size(); ++i) {
        const RestoreStep& s = steps[i];
        try {
            if (!s.undo.empty()) {
                // Only the bytes the put back overwrites were kept: they go
                // back where the file no longer holds them.
                struct stat st {};
                if (lstat(s.file->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                    throw Error(kErrFileIO, "not a file", "Restore");
                if (!holdsPatches(s.file->path, s.undo).value_or(false)) layer.patchInPlace(s.file->path, s.undo);
                continue;
            }
            const Current again = readCurrent(s.file->path);
            if (!again.kind.empty()) throw Error(kErrFileIO, "not a file", "Restore");
            if (!s.now.exists) {
                if (again.exists) layer.remove(s.file->path);
            } else if (s.now.readable && !(again.readable && again.bytes == s.now.bytes)) {
                if (!s.inPlace.empty() && again.readable && again.bytes.size() == s.now.bytes.size())
                    layer.patchInPlace(s.file->path, patchesBack(again.bytes, s.now.bytes));
                else layer.replaceWhole(s.file->path, s.now.bytes);
            }
        } catch (const Error&) {
            stuck.push_back(s.file->path);
        }
    }
    return stuck;
}

// Apply: the writes of the put back, all or nothing.  The manifest says it
// is being put back, so that a put back that stops part-way is finished by
// the next one.  False when nothing was put back (out says why).
bool applyRestore(FileLayer& layer, RestorePoint& point, const std::vector<RestoreStep>& steps, RestoreOutcome& out) {
    const std::string stateBefore = point.state;
    if (!steps.empty()) {
        point.state = "restoring";
        try {
            writeManifest(layer, point);
        } catch (const Error& e) {
            out.message = "Nothing was put back: " + e.description() + ".";
            return false;
        }
    }
    // Each write goes only where a regular file (or nothing) still is.
    auto stillAFile = [](const fs::path& file) {
        struct stat st {};
        if (lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw Error(kErrPermissionDenied, file.string() + " is now " + kindOfEntry(st.st_mode) + ", not a file",
                        "Restore");
    };
    std::size_t done = 0;
    ReplaceBatch batch;
    try {
        for (; done < steps.size(); ++done) {
            const RestoreStep& s = steps[done];
            stillAFile(s.file->path);
            if (!s.before) layer.remove(s.file->path);
            else if (!s.inPlace.empty()) layer.patchInPlace(s.file->path, s.inPlace);
            else layer.stageReplace(s.file->path, *s.before, batch);
        }
        if (!steps.empty()) {
            done = steps.size() - 1;
            // Each target is still a file, just before the renames.
            for (const RestoreStep& s : steps) {
                if (s.before && s.inPlace.empty()) stillAFile(s.file->path);
            }
            layer.commitReplaces(batch);
        }
    } catch (const Error& e) {
        batch.discard();
        const std::vector<fs::path> stuck = undoRestoreWrites(layer, steps, done);
        out.failed.push_back(steps[done].file->path);
        if (stuck.empty()) {
            point.state = stateBefore;
            try {
                writeManifest(layer, point);
            } catch (const Error&) {
                // The files hold what they held; the next put back finds them so.
            }
            out.message = "Nothing was put back: " + e.description() + ". The files were left as they were.";
        } else {
            out.message =
                listed("Putting back stopped: " + e.description() + ". These files could not be put back:", stuck) +
                "\nTheir copies are in " + point.folder.string() + "; restore " + point.id + " again to finish.";
        }
        return false;
    }
    return true;
}

// Finish: the folders the operation made go, the manifest notes the put
// back, and out says what was done.
void finishRestore(const AppContext& ctx, FileLayer& layer, RestorePoint& point, const RestoreCheck& check,
                   RestoreOutcome& out) {
    removeFoldersMade(point.files);
    point.restored = stamp(ctx.clock.now());
    point.state = "done";
    try {
        writeManifest(layer, point);
    } catch (const Error&) {
        // The files are back; only the note in the manifest is missing.
    }
    out.restored = true;
    out.point = point;
    const std::string kept = check.keptNew.empty()
                                 ? std::string()
                                 : listed("\nThese files, which it made and something else changed since, were kept:",
                                          check.keptNew);
    if (check.steps.empty()) {
        out.message = "Nothing to put back: the files already hold what they held before \"" + point.operation +
                      "\" of " + point.created + "." + kept;
        return;
    }
    out.message = "Put back " + std::to_string(point.files.size()) + " file" + (point.files.size() == 1 ? "" : "s") +
                  " as they were before \"" + point.operation + "\" of " + point.created + "." + kept;
}

// What the put back of `point` did, for the user; `force` puts back files
// changed since by something else.  The writer lock of the point's folder
// is held.
RestoreOutcome restoreLocked(const AppContext& ctx, RestorePoint point, bool force) {
    RestoreOutcome out;
    out.point = point;
    if (!point.damage.empty()) {
        out.message = "Nothing was put back: the restore point " + point.id + " is damaged: " + point.damage + ".";
        return out;
    }
    std::string problem;
    const fs::path folder = folderOf(ctx, point, problem);
    if (folder.empty()) {
        out.message = "Nothing was put back: " + problem + ".";
        return out;
    }
    const RestoreCheck check = checkRestoreFiles(point, folder, out);
    if (std::string refusal = restoreRefusal(point, check, out, force); !refusal.empty()) {
        out.message = std::move(refusal);
        return out;
    }
    FileLayer& layer = ctx.files();
    if (!applyRestore(layer, point, check.steps, out)) return out;
    finishRestore(ctx, layer, point, check, out);
    return out;
}

// The unfinished points of `folder`, newest first, but `except`.
std::vector<RestorePoint> unfinishedOf(const AppContext& ctx, const fs::path& folder, const std::string& except) {
    std::vector<RestorePoint> found;
    const fs::path real = realPath(folder);
    for (const RestorePoint& p : ListRestorePoints(ctx)) {
        if (!p.damage.empty() || p.id == except || (p.state != "writing" && p.state != "restoring")) continue;
        std::string problem;
        if (sameFolder(folderOf(ctx, p, problem), real)) found.push_back(p);
    }
    return found;
}

std::vector<std::string> rollBackUnfinished(const AppContext& ctx, const fs::path& folder, const std::string& except) {
    std::vector<std::string> texts;
    for (const RestorePoint& p : unfinishedOf(ctx, folder, except)) {
        const RestoreOutcome out = restoreLocked(ctx, p, false);
        const std::string what = "\"" + p.operation + "\" of " + p.created + " stopped part-way";
        std::string text;
        if (out.restored && out.message.rfind("Nothing to put back", 0) == 0) {
            continue;  // it had changed nothing: the point is closed and there is nothing to tell
        } else if (out.restored) {
            text = what + ". Lapforge put its files back as they were before it (restore point " + p.id + "):";
            for (const RestoreFile& f : p.files) text += "\n  " + f.path.string();
        } else {
            text = what + ", and its files could not be put back. " + out.message;
        }
        Outcome told;
        if (out.restored) {
            told.note(text, Icon::Information);
        } else {
            told.warn(text, Icon::Exclamation);
        }
        ctx.tell(told);
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

std::vector<std::string> RollBackUnfinished(const AppContext& ctx, const fs::path& folder) {
    return rollBackUnfinished(ctx, folder, "");
}

std::vector<RestorePoint> UnfinishedRestorePoints(const AppContext& ctx) {
    if (ctx.gp2Folder.empty()) return {};
    return unfinishedOf(ctx, ctx.gp2Folder, "");
}

std::vector<std::string> offerRollBack(AppContext& ctx, const std::function<bool(const Question&)>& putBackNow) {
    const std::vector<RestorePoint> unfinished = UnfinishedRestorePoints(ctx);
    if (unfinished.empty()) return {};
    std::string text = "An earlier Lapforge stopped part-way while it wrote into " + ctx.gp2Folder.string() + ":";
    for (const RestorePoint& p : unfinished) text += "\n  \"" + p.operation + "\" of " + p.created;
    text += "\nGP2 may hold half of it.  Put its files back as they were before it now?";
    Question question;
    question.text = text;
    if (!putBackNow(question)) return {};
    // The next write into this folder would do the same first.
    FolderLock lock = FolderLock::take(ctx.gp2Folder, ctx.appFolder, ctx.writerWait);
    return rollBackUnfinished(ctx, ctx.gp2Folder, "");
}

RestoreOutcome RestoreFromPoint(AppContext& ctx, const std::string& id, bool force) {
    // One writer at a time: the GP2 folder set now is locked first, as every
    // writer does; a point made for another folder takes that one's lock
    // instead (never both at once).
    FolderLock writerLock;
    if (!ctx.gp2Folder.empty()) {
        writerLock = FolderLock::take(ctx.gp2Folder, ctx.appFolder, ctx.writerWait);
        removeInterruptedWrites(ctx.gp2Folder);
        if (auto circuits = findNoCase(ctx.gp2Folder, "Circuits")) removeInterruptedWrites(*circuits);
    }
    const std::vector<RestorePoint> all = ListRestorePoints(ctx);
    auto it = id.empty() ? all.begin()
                         : std::find_if(all.begin(), all.end(), [&](const RestorePoint& p) { return p.id == id; });
    if (it == all.end()) {
        throw Error(kErrFileNotFound,
                    id.empty() ? "There is no restore point in " + restoreFolder(ctx).string()
                               : "There is no restore point " + id + " in " + restoreFolder(ctx).string(),
                    "Restore");
    }
    std::string problem;
    const fs::path folder = it->damage.empty() ? folderOf(ctx, *it, problem) : fs::path();
    if (folder.empty()) return restoreLocked(ctx, *it, force);  // names what is wrong, writes nothing
    if (!sameFolder(folder, ctx.gp2Folder)) {
        writerLock.release();
        writerLock = FolderLock::take(folder, ctx.appFolder, ctx.writerWait);
    }
    rollBackUnfinished(ctx, folder, it->id);
    // Read again under the lock: another Lapforge may have put it back meanwhile.
    return restoreLocked(ctx, readManifest(it->folder), force);
}

namespace {

// Check: a plan that cannot be carried out throws, naming every problem.
void checkPlanOrThrow(const ChangePlan& plan, const std::string& operation) {
    if (const std::vector<std::string> problems = checkChangePlan(plan); !problems.empty()) {
        std::string text = "Nothing was written:";
        for (const std::string& p : problems) text += "\r\n" + p;
        throw Error(kErrPermissionDenied, text, operation);
    }
}

// Plan: each file read once; its content after the writes computed in memory.
std::vector<Staged> stageChanges(const ChangePlan& plan, const std::string& operation) {
    std::vector<Staged> staged;
    try {
        for (const FileChange& c : plan.changes) {
            Staged s;
            s.change = &c;
            std::error_code ec;
            s.existed = fs::exists(c.target, ec);
            s.folderCreated = !s.existed && c.createFolder && !fs::is_directory(c.target.parent_path(), ec);
            if (c.content) {
                if (s.existed) {
                    s.before = readFileBytes(c.target);
                    s.sizeBefore = s.before.size();
                    s.sha256Before = sha256Hex(s.before);
                }
                s.sizeAfter = c.content->size();
                s.sha256After = sha256Hex(*c.content);
                if (c.checksumRepairedLater) s.sha256AfterBody = bodyHash(*c.content);
            } else if (s.existed) {
                stagePatched(s, c.patches);
            } else {
                throw Error(kErrFileNotFound, c.target.string() + " was not found.", "RestorePoint");
            }
            staged.push_back(std::move(s));
        }
    } catch (const Error& e) {
        throw Error(e.number(), "Nothing was written: " + e.description(), operation);
    }
    return staged;
}

// A restore point that was not used: its folder goes, and the contents only
// it held.
void discardPoint(const AppContext& ctx, const RestorePoint& p) {
    std::error_code ignored;
    fs::remove_all(p.folder, ignored);
    collectContents(ctx);
}

// The restore point's folder, named by the time (-2, -3 .. for a second
// one in the same second).
void makePointFolder(const AppContext& ctx, RestorePoint& p, const DateTime& t) {
    const std::string base = formatIsoDate(t) + "_" + twoDigits(t.hour) + "-" + twoDigits(t.minute) + "-" +
                             twoDigits(t.second);
    std::error_code ec;
    fs::create_directories(contentsFolder(ctx), ec);
    pruneUnfinished(ctx);
    for (int n = 1;; ++n) {
        p.id = n == 1 ? base : base + "-" + std::to_string(n);
        p.folder = restoreFolder(ctx) / p.id;
        if (fs::create_directory(p.folder, ec)) break;
        if (ec)
            throw Error(kErrPermissionDenied,
                        "The restore point " + p.folder.string() + " cannot be made: " + ec.message() +
                            ". Nothing was written.",
                        "RestorePoint");
    }
}

// The manifest's entry of one staged file; its content before is kept in
// the store of contents and linked into the point's folder as copy `index`.
RestoreFile keepStaged(const AppContext& ctx, FileLayer& layer, const RestorePoint& p, const Staged& s, int& index) {
    std::error_code ec;
    RestoreFile f;
    f.path = fs::absolute(s.change->target, ec).lexically_normal();  // a restore may run elsewhere
    f.existed = s.existed;
    f.folderCreated = s.folderCreated;
    f.checksumRepairedLater = s.change->checksumRepairedLater;
    if (s.existed && s.change->isPatch()) f.patched = patchedRangesOf(s.change->patches);
    if (s.existed) {
        f.sizeBefore = s.sizeBefore;
        f.sha256Before = s.sha256Before;
        f.copy = std::to_string(++index) + "-" + f.path.filename().string();
        const fs::path stored = contentsFolder(ctx) / f.sha256Before;
        std::error_code e2;
        if (!fs::is_regular_file(stored, e2) || fs::file_size(stored, e2) != f.sizeBefore) {
            layer.keepCopy(f.path, stored);
            if (fs::file_size(stored, e2) != f.sizeBefore) {
                throw Error(kErrFileIO, f.path.string() + " changed while it was copied", "RestorePoint");
            }
        }
        try {
            layer.link(stored, p.folder / f.copy);
        } catch (const Error&) {
            layer.keepCopy(stored, p.folder / f.copy);  // a file system without hard links
        }
    }
    f.sizeAfter = s.sizeAfter;
    f.sha256After = s.sha256After;
    f.sha256AfterBody = s.sha256AfterBody;
    return f;
}

// The restore point, complete before the first byte changes
// ("State=writing").
RestorePoint makeRestorePoint(const AppContext& ctx, FileLayer& layer, const std::string& operation,
                              const ChangePlan& plan, const std::vector<Staged>& staged) {
    RestorePoint p;
    p.operation = operation;
    const DateTime t = ctx.clock.now();
    p.created = stamp(t);
    p.state = "writing";
    p.gp2Folder = folderForPlan(ctx, plan);
    makePointFolder(ctx, p, t);
    try {
        int index = 0;
        for (const Staged& s : staged) p.files.push_back(keepStaged(ctx, layer, p, s, index));
        // Every copy and link reaches the disk with one sync of the file
        // system, then the manifest that names them.
        syncFileSystemOf(contentsFolder(ctx));
        writeManifest(layer, p);  // syncs the restore point's folder
    } catch (const Error& e) {
        discardPoint(ctx, p);
        throw Error(e.number(), "The restore point cannot be made: " + e.description() + ". Nothing was written.",
                    "RestorePoint");
    }
    return p;
}

// After a failed write: what changed is put back (a write that failed
// before its rename changed nothing, and neither did one that never began),
// the folders made go again, and the Error is thrown naming `cause`.
[[noreturn]] void undoWrites(const AppContext& ctx, FileLayer& layer, const RestorePoint& p,
                             const std::vector<Staged>& staged, std::size_t written, const Error& e,
                             const std::string& cause, const std::string& leftAsItWas) {
    std::vector<fs::path> failed;
    for (std::size_t i = 0; i <= written && i < staged.size(); ++i) {
        if (holdsStaged(staged[i])) continue;
        try {
            putBackStaged(staged[i], layer);
        } catch (const Error&) {
            failed.push_back(staged[i].change->target);
        }
    }
    for (const Staged& s : staged) {
        std::error_code ignored;
        const fs::path folder = s.change->target.parent_path();
        if (s.folderCreated && fs::is_directory(folder, ignored) && fs::is_empty(folder, ignored))
            fs::remove(folder, ignored);
    }
    std::string text = cause;
    if (failed.empty()) {
        text += ". " + leftAsItWas;
        discardPoint(ctx, p);
    } else {
        text += ". These files could not be put back:";
        for (const fs::path& f : failed) text += " " + f.string();
        text += " (their copies are in " + p.folder.string() + ")";
    }
    throw Error(e.number(), text, e.source());
}

// Apply: every change written.  The whole new contents wait in one batch
// and reach their files together, with one sync, after the patches.  On any
// failure what was written is put back (undoWrites).
void writeStaged(const AppContext& ctx, FileLayer& layer, const RestorePoint& p, const std::vector<Staged>& staged,
                 const std::string& leftAsItWas) {
    std::size_t written = 0;
    ReplaceBatch batch;
    try {
        for (; written < staged.size(); ++written) {
            const FileChange& c = *staged[written].change;
            if (c.isPatch()) {
                layer.patchInPlace(c.target, c.patches);
            } else {
                std::error_code ec;
                if (c.createFolder && !fs::is_directory(c.target.parent_path(), ec)) {
                    layer.makeFolder(c.target.parent_path());
                }
                layer.stageReplace(c.target, *c.content, batch);
            }
        }
        written = staged.size() - 1;
        layer.commitReplaces(batch);
    } catch (const Error& e) {
        batch.discard();
        undoWrites(ctx, layer, p, staged, written, e, e.description(), leftAsItWas);
    }
}

// Finish: the manifest completed ("State=done"); a manifest that cannot be
// completed puts every file back as a failed write does.
void finishPoint(const AppContext& ctx, FileLayer& layer, RestorePoint& p, const std::vector<Staged>& staged,
                 const std::string& leftAsItWas) {
    p.state = "done";
    try {
        writeManifest(layer, p);
    } catch (const Error& e) {
        undoWrites(ctx, layer, p, staged, staged.size() - 1, e,
                   "The restore point cannot be completed: " + e.description(), leftAsItWas);
    }
    prune(ctx);
}

}  // namespace

RestorePoint ApplyChangePlan(AppContext& ctx, const std::string& operation, const ChangePlan& plan,
                             const std::string& leftAsItWas) {
    checkPlanOrThrow(plan, operation);
    if (plan.empty()) return {};
    FileLayer& layer = ctx.files();
    const std::vector<Staged> staged = stageChanges(plan, operation);
    RestorePoint p = makeRestorePoint(ctx, layer, operation, plan, staged);
    writeStaged(ctx, layer, p, staged, leftAsItWas);
    finishPoint(ctx, layer, p, staged, leftAsItWas);
    return p;
}

}  // namespace lapforge
