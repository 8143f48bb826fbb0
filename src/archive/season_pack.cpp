// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/season_pack.h"

#include "archive/archive_scan.h"
#include "archive/libarchive_api.h"
#include "gp2/startup.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/sha256.h"
#include "platform/size_limit.h"
#include "platform/text.h"
#include "safety/change_plan.h"
#include "season/season_check.h"
#include "season/season_document.h"
#include "season/season_schema.h"
#include "trackfile/track_bytes.h"

#include <string_view>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <system_error>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

const libarchive::Api& la() { return libarchive::api(); }

constexpr int kSlots = 16;
// The time every entry of a pack carries: 1980-01-01 00:00:00 UTC, the
// earliest a zip archive can hold.
constexpr time_t kPackTime = 315532800;
// The most files a pack can list: the season, 16 tracks and 32 pictures.
constexpr std::size_t kPackFileLimit = 1 + kSlots * 3;
// A value in a profile file is read back up to this many characters.
constexpr std::size_t kProfileValueLimit = 254;

constexpr const char* kPictureKind = "a menu picture";

struct SlotFile {
    const char* key;
    const char* folder;  // in the pack
};
const SlotFile kSlotFiles[] = {{seasonKey(&SlotData::trackFile), "tracks"},
                               {seasonKey(&SlotData::bigPicture), "pictures"},
                               {seasonKey(&SlotData::smallPicture), "pictures"}};

[[noreturn]] void refusePack(const std::string& pack, const std::string& what) { archive_scan::refuse(pack, what); }

// A name that is a plain file name on every system: characters that are
// not printable ASCII or that some file system refuses become "_", and a
// leading dot (a hidden file) gets one in front.
std::string portableName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        const bool bad = c < 0x20 || c >= 0x7F ||
                         std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
        out += bad ? '_' : static_cast<char>(c);
    }
    if (!out.empty() && out[0] == '.') out = "_" + out;
    return out;
}

// The text on one line of the manifest: line breaks and other control
// characters become blanks.
std::string oneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return out;
}

std::string numbered(const std::string& name, int k) {
    if (k == 1) return name;
    const fs::path p(name);
    return p.stem().string() + " (" + std::to_string(k) + ")" + p.extension().string();
}

// ---- the manifest ------------------------------------------------------

std::string manifestText(const PackInfo& info, const std::vector<PackFile>& files) {
    std::string text = "[Pack]\n";
    text += "Name=" + oneLine(info.name) + "\n";
    text += "Author=" + oneLine(info.author) + "\n";
    text += "Note=" + oneLine(info.note) + "\n";
    text += std::string("Version=") + LAPFORGE_VERSION + "\n";
    text += "Files=" + std::to_string(files.size()) + "\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        text += "[File " + std::to_string(i + 1) + "]\n";
        text += "Path=" + files[i].path + "\n";
        text += "Size=" + std::to_string(files[i].size) + "\n";
        text += "SHA256=" + files[i].sha256 + "\n";
    }
    return text;
}

struct Manifest {
    PackInfo info;
    std::string version;
    std::vector<PackFile> files;
};

Manifest parseManifest(const std::string& pack, const std::string& text) {
    const auto bad = [&](const std::string& why) -> void {
        refusePack(pack, std::string("the entry \"") + kPackManifestName +
                             "\" is no manifest of a season pack: " + why + ".");
    };
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string current;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find('\n', from);
        if (to == std::string::npos) to = text.size();
        std::string line = text.substr(from, to - from);
        from = to + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']') bad("the line \"" + line + "\" is broken");
            current = line.substr(1, line.size() - 2);
            if (!sections.emplace(current, std::map<std::string, std::string>{}).second) {
                bad("the section [" + current + "] appears twice");
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || current.empty()) bad("the line \"" + line + "\" is no value of a section");
        if (!sections[current].emplace(line.substr(0, eq), line.substr(eq + 1)).second) {
            bad("the value " + line.substr(0, eq) + " of [" + current + "] appears twice");
        }
    }
    const auto value = [&](const std::string& section, const std::string& key) -> std::string {
        auto s = sections.find(section);
        if (s == sections.end()) bad("it has no section [" + section + "]");
        auto v = s->second.find(key);
        if (v == s->second.end()) bad("[" + section + "] has no " + key);
        return v->second;
    };
    const auto optional = [&](const std::string& section, const std::string& key) -> std::string {
        auto s = sections.find(section);
        if (s == sections.end()) return "";
        auto v = s->second.find(key);
        return v == s->second.end() ? "" : v->second;
    };
    Manifest m;
    m.info = {optional("Pack", "Name"), optional("Pack", "Author"), optional("Pack", "Note")};
    m.version = value("Pack", "Version");
    const std::optional<std::int64_t> count = parseWholeNumber(value("Pack", "Files"));
    if (!count || *count < 1 || static_cast<std::uint64_t>(*count) > kPackFileLimit) {
        bad("Files is not a number from 1 to " + std::to_string(kPackFileLimit));
    }
    std::set<std::string> paths;
    for (std::int64_t k = 1; k <= *count; ++k) {
        const std::string section = "File " + std::to_string(k);
        PackFile f;
        f.path = value(section, "Path");
        const std::optional<std::int64_t> size = parseWholeNumber(value(section, "Size"));
        if (!size || *size < 0) bad("the Size of [" + section + "] is not a number");
        f.size = static_cast<std::uintmax_t>(*size);
        f.sha256 = value(section, "SHA256");
        const bool hex = f.sha256.size() == 64 && f.sha256.find_first_not_of("0123456789abcdef") == std::string::npos;
        if (!hex) bad("the SHA256 of [" + section + "] is no SHA-256 digest");
        const std::size_t slash = f.path.find('/');
        const std::string folder = slash == std::string::npos ? "" : f.path.substr(0, slash);
        const std::string name = slash == std::string::npos ? f.path : f.path.substr(slash + 1);
        const bool placed = (f.path == kPackSeasonName) || ((folder == "tracks" || folder == "pictures") &&
                                                            isPlainFileName(name) && portableName(name) == name);
        if (!placed)
            bad("the path \"" + f.path + "\" of [" + section + "] is not season.lfs, tracks/NAME or pictures/NAME");
        if (!paths.insert(lowerCase(f.path)).second) bad("the path \"" + f.path + "\" is listed twice");
        m.files.push_back(std::move(f));
    }
    if (!paths.count(kPackSeasonName)) bad(std::string("it lists no ") + kPackSeasonName);
    return m;
}

// ---- reading a pack ----------------------------------------------------

PackContents checkPack(const std::string& pack, archive_scan::Result scan) {
    std::map<std::string, std::string> bytes;  // path in the pack -> bytes
    for (archive_scan::File& f : scan.files) bytes.emplace(f.path, std::move(f.bytes));
    auto manifestBytes = bytes.find(kPackManifestName);
    if (manifestBytes == bytes.end()) {
        refusePack(pack, std::string("this is not a season pack: it holds no ") + kPackManifestName + ".");
    }
    Manifest m = parseManifest(pack, manifestBytes->second);
    std::map<std::string, const PackFile*> listed;
    for (const PackFile& f : m.files) listed.emplace(f.path, &f);
    for (const auto& [path, data] : bytes) {
        if (path == kPackManifestName) continue;
        if (!listed.count(path)) {
            refusePack(pack, "the entry " + archive_scan::quote(path) + " is not listed in " + kPackManifestName +
                                 "; the pack is refused.");
        }
    }
    PackContents contents;
    contents.info = m.info;
    contents.version = m.version;
    // The season first, then the other files sorted by path.
    std::vector<PackFile> ordered = m.files;
    std::sort(ordered.begin(), ordered.end(), [](const PackFile& a, const PackFile& b) {
        const bool aSeason = a.path == kPackSeasonName, bSeason = b.path == kPackSeasonName;
        if (aSeason != bSeason) return aSeason;
        return a.path < b.path;
    });
    for (const PackFile& f : ordered) {
        auto it = bytes.find(f.path);
        if (it == bytes.end()) {
            refusePack(pack, "the entry " + archive_scan::quote(f.path) + " that " + kPackManifestName +
                                 " lists is missing; the pack is refused.");
        }
        if (it->second.size() != f.size) {
            refusePack(pack, "the entry " + archive_scan::quote(f.path) + " holds " +
                                 std::to_string(it->second.size()) + " bytes, and " + kPackManifestName + " says " +
                                 std::to_string(f.size) + "; the pack is refused.");
        }
        if (sha256Hex(it->second) != f.sha256) {
            refusePack(pack, "the entry " + archive_scan::quote(f.path) + " does not have the SHA-256 that " +
                                 kPackManifestName + " gives it; the pack is refused.");
        }
        contents.files.push_back(f);
        contents.bytes.push_back(std::move(it->second));
    }
    // The season names a track in every slot and only files of the pack.
    const std::string& seasonBytes = contents.bytes.front();
    const ProfileDocument season(seasonBytes);
    if (const std::string why = notASeason(kPackSeasonName, seasonBytes, season); !why.empty()) {
        refusePack(pack, "the entry " + archive_scan::quote(kPackSeasonName) + " is no season: " + why);
    }
    for (int n = 1; n <= kSlots; ++n) {
        for (const SlotFile& sf : kSlotFiles) {
            const std::string value = season.read(trackSection(n), sf.key);
            if (value.empty() && sf.key != std::string_view(seasonKey(&SlotData::trackFile))) continue;
            const bool inPack = listed.count(value) && value.rfind(std::string(sf.folder) + "/", 0) == 0;
            if (!inPack) {
                refusePack(pack, "the entry " + archive_scan::quote(kPackSeasonName) + " names \"" + value + "\" as " +
                                     sf.key + " of slot " + std::to_string(n) +
                                     ", which is no file of the pack; the pack is refused.");
            }
        }
    }
    return contents;
}

archive_scan::Rules packRules(const std::string& name) {
    archive_scan::Rules rules;
    rules.archiveName = name;
    rules.zipOnly = true;
    rules.skipUnreadable = false;
    rules.limitFor = [](const std::string& path) -> std::optional<std::uintmax_t> {
        return path == kPackSeasonName ? kSeasonFileLimit : kArchiveEntryLimit;
    };
    rules.keep = [](const std::string&) { return true; };
    return rules;
}

// ---- writing a pack ----------------------------------------------------

struct WriterFree {
    void operator()(archive* a) const { la().archive_write_free(a); }
};

struct EntryFree {
    void operator()(archive_entry* e) const { la().archive_entry_free(e); }
};

struct SinkClient {
    const ByteSink* sink;
    bool ok = true;
};

la_ssize_t writeToSink(archive*, void* client, const void* buffer, size_t length) {
    auto* c = static_cast<SinkClient*>(client);
    if (!(*c->sink)(std::string_view(static_cast<const char*>(buffer), length))) {
        c->ok = false;
        return -1;
    }
    return static_cast<la_ssize_t>(length);
}

// Writes the entries, sorted by path, as a zip archive into the sink.
bool writeZip(const std::map<std::string, std::string>& entries, const ByteSink& sink) {
    std::unique_ptr<archive, WriterFree> a(la().archive_write_new());
    if (!a) throw std::bad_alloc();
    const auto check = [&](int r, const char* what) {
        if (r != ARCHIVE_OK) {
            const char* why = la().archive_error_string(a.get());
            throw Error(kErrFileIO, std::string("The pack cannot be written: ") + what + " (" +
                                        (why ? why : "no reason given") + ").");
        }
    };
    check(la().archive_write_set_format_zip(a.get()), "zip format");
    check(la().archive_write_set_options(a.get(), "zip:compression=deflate"), "compression");
    check(la().archive_write_set_bytes_per_block(a.get(), 1 << 16), "block size");
    check(la().archive_write_set_bytes_in_last_block(a.get(), 1), "block size");
    SinkClient client{&sink};
    check(la().archive_write_open(a.get(), &client, nullptr, writeToSink, nullptr), "open");
    for (const auto& [path, bytes] : entries) {
        std::unique_ptr<archive_entry, EntryFree> e(la().archive_entry_new());
        la().archive_entry_set_pathname(e.get(), path.c_str());
        la().archive_entry_set_filetype(e.get(), AE_IFREG);
        la().archive_entry_set_perm(e.get(), 0644);
        la().archive_entry_set_size(e.get(), static_cast<la_int64_t>(bytes.size()));
        la().archive_entry_set_mtime(e.get(), kPackTime, 0);
        la().archive_entry_set_uid(e.get(), 0);
        la().archive_entry_set_gid(e.get(), 0);
        if (la().archive_write_header(a.get(), e.get()) != ARCHIVE_OK) {
            if (!client.ok) return false;
            check(ARCHIVE_FATAL, path.c_str());
        }
        if (!bytes.empty() &&
            la().archive_write_data(a.get(), bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size())) {
            if (!client.ok) return false;
            check(ARCHIVE_FATAL, path.c_str());
        }
    }
    if (la().archive_write_close(a.get()) != ARCHIVE_OK) {
        if (!client.ok) return false;
        check(ARCHIVE_FATAL, "close");
    }
    return client.ok;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

}  // namespace

void writeSeasonPack(AppContext& ctx, const fs::path& season, const fs::path& out, const PackInfo& info) {
    ctx.misc.flushProfiles();
    if (const std::string why = notASeasonBySize(season); !why.empty()) throw Error(kErrBadFileFormat, why);
    const std::string seasonBytes = readFileBytes(season);
    ProfileDocument packed(seasonBytes);
    if (const std::string why = notASeason(season, seasonBytes, packed); !why.empty()) {
        throw Error(kErrBadFileFormat, why);
    }
    std::vector<std::string> problems;
    std::vector<fs::path> sources{season};
    std::map<std::string, std::string> entries;    // path in the pack -> bytes
    std::map<std::string, std::string> byContent;  // folder + digest -> path in the pack
    std::set<std::string> takenNames;              // lower-case paths in the pack
    for (int n = 1; n <= kSlots; ++n) {
        const std::string section = trackSection(n);
        for (const SlotFile& sf : kSlotFiles) {
            const std::string value = packed.read(section, sf.key);
            const bool track = sf.key == std::string_view(seasonKey(&SlotData::trackFile));
            if (value.empty()) {
                if (track) problems.push_back("Slot " + std::to_string(n) + " has no track.");
                continue;
            }
            const std::string what = track                                                          ? "track"
                                     : sf.key == std::string_view(seasonKey(&SlotData::bigPicture)) ? "big picture"
                                                                                                    : "small picture";
            std::string bytes;
            try {
                bytes = readFileBytesOfKind(value, track ? kTrackFileLimit : kArchiveEntryLimit,
                                            track ? kTrackFileKind : kPictureKind);
            } catch (const Error& e) {
                problems.push_back("Slot " + std::to_string(n) + ", " + what + " " + value + ": " + e.description());
                continue;
            }
            sources.push_back(value);
            const std::string key = std::string(sf.folder) + "/" + sha256Hex(bytes);
            auto known = byContent.find(key);
            if (known != byContent.end()) {
                packed.write(section, sf.key, known->second);
                continue;
            }
            std::string own = portableName(fs::path(value).filename().string());
            if (own.empty()) own = track ? "track.dat" : "picture.bmp";
            std::string path;
            for (int k = 1;; ++k) {
                path = std::string(sf.folder) + "/" + numbered(own, k);
                if (takenNames.insert(lowerCase(path)).second) break;
            }
            byContent.emplace(key, path);
            entries.emplace(path, std::move(bytes));
            packed.write(section, sf.key, path);
        }
    }
    for (const fs::path& source : sources) {
        if (sameFile(source, out)) {
            problems.push_back("The pack " + out.string() + " would replace " + source.string() +
                               ", a file of the season.");
        }
    }
    if (!problems.empty()) {
        std::string message = "No pack was written:";
        for (const std::string& p : problems) message += "\n  " + p;
        throw Error(kErrFileNotFound, message);
    }
    entries.emplace(kPackSeasonName, packed.bytes());
    std::vector<PackFile> files;
    for (const auto& [path, bytes] : entries) files.push_back({path, bytes.size(), sha256Hex(bytes)});
    std::stable_partition(files.begin(), files.end(), [](const PackFile& f) { return f.path == kPackSeasonName; });
    PackInfo named = info;
    if (named.name.empty()) named.name = season.stem().string();
    entries.emplace(kPackManifestName, manifestText(named, files));
    writeFileAtomicFrom(out, [&](const ByteSink& sink) { return writeZip(entries, sink); });
}

PackContents readSeasonPack(const fs::path& pack) {
    return checkPack(pack.string(), archive_scan::scanFile(pack, packRules(pack.string())));
}

PackContents readSeasonPackBytes(const std::string& packBytes) {
    return checkPack("the pack", archive_scan::scanBytes(packBytes, packRules("the pack")));
}

UnpackedPack unpackSeasonPack(AppContext& ctx, const fs::path& pack, const std::optional<fs::path>& into) {
    PackContents contents = readSeasonPack(pack);
    const fs::path base = fs::absolute(into ? *into : defaultPacksFolder(ctx)).lexically_normal();
    std::string name = portableName(contents.info.name);
    if (name.empty() || name == "." || name == "..") name = portableName(pack.stem().string());
    if (name.empty() || name == "." || name == "..") name = "Pack";

    // The season with its paths turned to the unpacked files of `folder`.
    const auto seasonFor = [&](const fs::path& folder) {
        ProfileDocument season(contents.bytes.front());
        for (int n = 1; n <= kSlots; ++n) {
            for (const SlotFile& sf : kSlotFiles) {
                const std::string value = season.read(trackSection(n), sf.key);
                if (value.empty()) continue;
                const std::string unpacked = (folder / value).string();
                if (unpacked.size() > kProfileValueLimit) {
                    throw Error(kErrBadFileName,
                                "The unpacked file " + unpacked + " has a path longer than " +
                                    std::to_string(kProfileValueLimit) +
                                    " characters, which a season cannot name; choose a folder with a shorter path.");
                }
                season.write(trackSection(n), sf.key, unpacked);
            }
        }
        return season.bytes();
    };

    for (int k = 1; k <= 999; ++k) {
        const fs::path folder = base / numbered(name, k);
        const fs::path seasonFile = folder / (name + ".lfs");
        const std::string seasonBytes = seasonFor(folder);
        // Every file of the pack where it would go, with its bytes.
        std::vector<std::pair<fs::path, const std::string*>> targets{{seasonFile, &seasonBytes}};
        for (std::size_t i = 1; i < contents.files.size(); ++i) {
            targets.emplace_back(folder / contents.files[i].path, &contents.bytes[i]);
        }
        bool free = true;
        std::error_code ec;
        for (const fs::path& dir : {folder, folder / "tracks", folder / "pictures"}) {
            const fs::file_status s = fs::symlink_status(dir, ec);
            if (fs::exists(s) && !fs::is_directory(s)) free = false;
        }
        for (const auto& [target, bytes] : targets) {
            const fs::file_status s = fs::symlink_status(target, ec);
            if (fs::exists(s) && !(fs::is_regular_file(s) && fileHoldsBytes(target, *bytes))) free = false;
        }
        if (!free) continue;

        UnpackedPack result;
        result.season = seasonFile;
        result.folder = folder;
        result.info = contents.info;
        std::vector<fs::path> made;  // files and folders this call made, in order
        try {
            for (const fs::path& dir : {base, folder, folder / "tracks", folder / "pictures"}) {
                if (dir == folder / "tracks" || dir == folder / "pictures") {
                    const bool needed = std::any_of(targets.begin(), targets.end(),
                                                    [&](const auto& t) { return t.first.parent_path() == dir; });
                    if (!needed) continue;
                }
                std::vector<fs::path> missing;
                for (fs::path p = dir; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
                    missing.insert(missing.begin(), p);
                    if (p == p.parent_path()) break;
                }
                for (const fs::path& p : missing) {
                    if (!fs::create_directory(p, ec) && !fs::is_directory(p)) {
                        throw Error(kErrPathNotFound, "The folder " + p.string() + " cannot be made: " + ec.message());
                    }
                    made.push_back(p);
                }
            }
            for (const auto& [target, bytes] : targets) {
                if (fs::exists(fs::symlink_status(target, ec))) {
                    result.notes.push_back("Used the existing " + target.string() + ", which has the same bytes.");
                    continue;
                }
                archive_scan::writeNewFile(target, *bytes);
                made.push_back(target);
            }
            // The files reach the disk together, before the season is reported.
            syncFileSystemOf(folder);
        } catch (...) {
            for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ec);
            throw;
        }
        result.notes.insert(result.notes.begin(), "The files of the pack are in " + folder.string() + ".");
        return result;
    }
    throw Error(kErrFileIO, "There is no free folder name for the pack in " + base.string() + ".");
}

fs::path defaultPacksFolder(const AppContext& ctx) {
    const std::string set = ctx.store.value(kSettingsKey, kPacksPathSetting).asText();
    if (!set.empty()) return set;
    const AppSettings settings = ReadAppSettings(ctx.store);
    if (!settings.trackPath.empty()) {
        const fs::path track = fs::path(settings.trackPath).lexically_normal();
        const fs::path parent = (track.has_filename() ? track : track.parent_path()).parent_path();
        return parent / "Packs";
    }
    return ctx.appFolder / "Packs";
}

void savePacksFolder(AppContext& ctx, const std::string& folder) {
    ctx.store.setText(kSettingsKey, kPacksPathSetting, folder);
    if (!ctx.store.writeError().empty()) throw Error(kErrFileIO, ctx.store.writeError());
}

}  // namespace lapforge
