// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_path.h"
#include "platform/text.h"

#include "platform/error.h"
#include "platform/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

// A name as DOSBox prepares it for its 8.3 form: in capitals, without
// blanks, and without leading dots when more than three characters follow
// the first dot.  `length` counts the characters before the first dot.
struct Prepared {
    std::string name;
    std::size_t length = 0;
    bool hasDot = false;
    bool needsAlias = false;
};

Prepared prepare(const std::string& longName) {
    Prepared p;
    for (char c : upperCase(longName)) {
        if (c == ' ') p.needsAlias = true;
        else p.name += c;
    }
    std::size_t dot = p.name.find('.');
    if (dot != std::string::npos && p.name.size() - dot > 4) {
        std::size_t first = p.name.find_first_not_of('.');
        p.name.erase(0, first == std::string::npos ? p.name.size() : first);
        p.needsAlias = true;
        dot = p.name.find('.');
    }
    p.hasDot = dot != std::string::npos;
    p.length = p.hasDot ? dot : p.name.size();
    p.needsAlias = p.needsAlias || p.length > 8;
    return p;
}

// A dot at the end goes, unless the name is "." or "..".
std::string withoutTrailingDot(std::string s) {
    if (!s.empty() && s.back() == '.' && s != "." && s != "..") s.pop_back();
    return s;
}

int compareBytes(const std::string& a, const std::string& b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const int cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

// Whether a prepared name falls under an alias already given: the characters
// before the alias's "~" (more when the name is long and the number short).
int compareWithAlias(const std::string& name, const std::string& alias) {
    const std::size_t tilde = alias.find('~');
    if (tilde == std::string::npos) return compareBytes(name, alias, std::max(name.size(), alias.size()) + 1);
    std::size_t count = tilde;
    const std::size_t numberSize = std::min(alias.find('.', tilde), alias.size()) - tilde;
    const std::size_t nameLength = std::min<std::size_t>(std::min(name.find('.'), name.size()), 8);
    if (nameLength > count + numberSize) count = nameLength - numberSize;
    return compareBytes(name, alias, count);
}

struct Alias {
    std::string shortName;
    int number;
};

// The entries of one folder given their 8.3 forms one after the other, as
// DOSBox's drive cache does when it reads the folder.
class FolderAliases {
public:
    std::string add(const std::string& longName) {
        const Prepared p = prepare(longName);
        bool alias = p.needsAlias;
        if (!alias) {
            const std::string plain = withoutTrailingDot(p.name);
            alias = std::find(shown_.begin(), shown_.end(), plain) != shown_.end();
        }
        std::string shortName = p.name;
        if (alias) {
            const int number = nextNumber(p.name);
            const std::string digits = std::to_string(number);
            const std::size_t keep = p.length + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : p.length;
            shortName = p.name.substr(0, keep) + "~" + digits;
            if (p.hasDot) shortName += p.name.substr(p.name.rfind('.')).substr(0, 4);
            // Kept in byte order, as the number search needs.
            auto at = std::upper_bound(aliases_.begin(), aliases_.end(), shortName,
                                       [](const std::string& s, const Alias& a) { return s < a.shortName; });
            aliases_.insert(at, Alias{shortName, number});
        }
        shortName = withoutTrailingDot(shortName);
        shown_.push_back(shortName);
        return shortName;
    }

private:
    // One more than the number of the last alias in the run of aliases that
    // the name falls under; 1 when there is none.
    int nextNumber(const std::string& name) const {
        long low = 0, high = static_cast<long>(aliases_.size()) - 1;
        int found = 0;
        while (low <= high) {
            long mid = (low + high) / 2;
            int res = compareWithAlias(name, aliases_[static_cast<std::size_t>(mid)].shortName);
            if (res > 0) {
                low = mid + 1;
            } else if (res < 0) {
                high = mid - 1;
            } else {
                do {
                    found = aliases_[static_cast<std::size_t>(mid)].number;
                    ++mid;
                } while (static_cast<std::size_t>(mid) < aliases_.size() &&
                         compareWithAlias(name, aliases_[static_cast<std::size_t>(mid)].shortName) == 0);
                break;
            }
        }
        return found + 1;
    }

    std::vector<Alias> aliases_;
    std::vector<std::string> shown_;
};

}  // namespace

std::string dosShortName(const std::string& name, const std::vector<std::string>& siblings) {
    FolderAliases folder;
    for (const std::string& other : siblings) {
        if (other == name) break;
        folder.add(other);
    }
    return folder.add(name);
}

namespace {

// ---- folder listings ---------------------------------------------------

// The names of a folder in the order the host lists them (readdir order,
// which DOSBox numbers its aliases in); a folder that cannot be read gives
// the names listed up to the failure, and `complete` false.
std::vector<std::string> readFolderNames(const fs::path& folder, bool* complete = nullptr);

struct FolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
};

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool operator==(const FolderStamp& a, const FolderStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.modified == b.modified && a.changed == b.changed;
}

std::optional<FolderStamp> stampOf(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return FolderStamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

std::chrono::nanoseconds sinceEpoch(const timespec& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

struct CachedFolder {
    FolderStamp stamp;
    std::vector<std::string> names;
    std::vector<std::string> shortNames;  // of every name in turn, worked out on first use
};

struct ListingCache {
    std::chrono::nanoseconds racyWindow;
    std::unordered_map<std::string, CachedFolder> folders;
};

thread_local std::unique_ptr<ListingCache> tCache;
thread_local int tScopes = 0;
thread_local std::size_t tFoldersRead = 0;

// The cached listing of `folder`, read (again) when it is missing or the
// folder changed; nullptr without a scope or when the folder cannot be
// stamped or changes while it is read (the caller reads it itself).
CachedFolder* cachedFolder(const fs::path& folder) {
    if (!tCache) return nullptr;
    const std::optional<FolderStamp> before = stampOf(folder);
    if (!before) return nullptr;
    const std::string key = folder.string();
    if (auto it = tCache->folders.find(key); it != tCache->folders.end()) {
        if (it->second.stamp == *before) return &it->second;
        tCache->folders.erase(it);
    }
    // The file system stamps changes with the coarse clock: a folder changed
    // no later than a window before this moment shows any later change in
    // its stamp.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const auto settled = sinceEpoch(now) - tCache->racyWindow;
    if (sinceEpoch(before->modified) >= settled || sinceEpoch(before->changed) >= settled) return nullptr;
    bool complete = false;
    CachedFolder read{*before, readFolderNames(folder, &complete), {}};
    if (!complete) return nullptr;  // a failure may not last: the next use reads again
    const std::optional<FolderStamp> after = stampOf(folder);
    if (!after || !(*after == *before)) return nullptr;  // changed while it was read
    return &tCache->folders.emplace(key, std::move(read)).first->second;
}

std::vector<std::string> readFolderNames(const fs::path& folder, bool* complete) {
    ++tFoldersRead;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    if (complete) *complete = !ec;
    return names;
}

// The DOS forms of a folder's names, in listing order.
std::vector<std::string> allShortNames(const std::vector<std::string>& names) {
    FolderAliases aliases;
    std::vector<std::string> shortNames;
    shortNames.reserve(names.size());
    for (const std::string& n : names) shortNames.push_back(aliases.add(n));
    return shortNames;
}

// The DOS form of `name` in `folder`.
std::string shortNameIn(const fs::path& folder, const std::string& name) {
    CachedFolder* cached = cachedFolder(folder);
    if (!cached) return dosShortName(name, readFolderNames(folder));
    const auto at = std::find(cached->names.begin(), cached->names.end(), name);
    if (at == cached->names.end()) return dosShortName(name, cached->names);
    if (cached->shortNames.empty()) cached->shortNames = allShortNames(cached->names);
    return cached->shortNames[static_cast<std::size_t>(at - cached->names.begin())];
}

// The first entry of `folder`, in listing order, whose DOS form is `wanted`.
std::optional<std::string> entryWithShortName(const fs::path& folder, const std::string& wanted) {
    CachedFolder* cached = cachedFolder(folder);
    if (cached) {
        if (cached->shortNames.empty()) cached->shortNames = allShortNames(cached->names);
        for (std::size_t i = 0; i < cached->names.size(); ++i) {
            if (cached->shortNames[i] == wanted) return cached->names[i];
        }
        return std::nullopt;
    }
    // The aliases are given in listing order, as DOSBox gives them.
    FolderAliases aliases;
    for (const std::string& name : readFolderNames(folder)) {
        if (aliases.add(name) == wanted) return name;
    }
    return std::nullopt;
}

}  // namespace

DosListingScope::DosListingScope(std::chrono::nanoseconds racyWindow) {
    if (tScopes++ == 0) tCache = std::make_unique<ListingCache>(ListingCache{racyWindow, {}});
}

DosListingScope::~DosListingScope() {
    if (--tScopes == 0) tCache.reset();
}

std::size_t DosListingScope::foldersRead() { return tFoldersRead; }

namespace {

// One name of an absolute path: its long (host) form, its DOS form, and the
// folder that holds it.
struct DosComponent {
    std::string longName;
    std::string shortName;
    fs::path folder;
};

// The DOS forms of the names of an existing absolute path; nullopt when the
// path does not exist.
std::optional<std::vector<DosComponent>> dosComponents(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return std::nullopt;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (ec) return std::nullopt;
    std::vector<DosComponent> components;
    fs::path folder = absolute.root_path();
    for (const fs::path& component : absolute.relative_path()) {
        std::string name = component.string();
        if (name.empty()) continue;
        // DOSBox numbers its aliases in the order the host lists the
        // folder (readdir order), so the siblings are taken unsorted.
        components.push_back(DosComponent{name, shortNameIn(folder, name), folder});
        folder /= name;
    }
    return components;
}

std::string joinDos(const std::vector<DosComponent>& components) {
    std::string result = "C:";
    for (const DosComponent& c : components) result += "\\" + c.shortName;
    if (result == "C:") result = "C:\\";
    return result;
}

}  // namespace

std::string dosShortPath(const fs::path& path) {
    const auto components = dosComponents(path);
    if (!components) return "";
    std::string result = joinDos(*components);
    if (result.size() > 254) return "";
    return result;
}

namespace {

// Characters that DOSBox does not take in a name of a path that a batch line
// changes to: its own path separators and the characters it reads as command
// separators, redirections, batch variables or quotes.  Tried with DOSBox
// 0.74: "cd" fails on each of them, on every control character, on DEL and on
// every byte above 127 (a name "GP2 für DOS" keeps its UTF-8 bytes in its
// DOS name).  Blanks never reach a DOS name; "*" and "?" are taken literally.
constexpr std::string_view kRefusedCharacters = "\"%,:;<=>[\\]|";

// The longest DOS form of a file that DOSBox still opens ("C:\" and 79
// more), and the longest 8.3 name (8, the dot, 3).
constexpr std::size_t kLongestDosFile = 82;
constexpr std::size_t kLongestShortName = 12;

}  // namespace

namespace {
std::size_t depth(const fs::path& path);
fs::path normalFolder(const fs::path& path);
}  // namespace

std::string dosPathRefusal(const fs::path& folder, const fs::path& mountedAt) {
    std::error_code ec;
    auto components = folder.empty() || !fs::is_directory(folder, ec) ? std::nullopt : dosComponents(folder);
    if (!components) return "The folder " + folder.string() + " does not exist, so DOS cannot enter it.";
    // The names of the mounted folder itself and above it are not on the DOS path.
    const std::size_t mountDepth = std::min(depth(normalFolder(mountedAt)), components->size());
    components->erase(components->begin(), components->begin() + static_cast<std::ptrdiff_t>(mountDepth));
    for (const DosComponent& c : *components) {
        for (unsigned char ch : c.shortName) {
            std::string why;
            if (ch >= 0x80) {
                why = "letters outside ASCII";
            } else if (ch < 0x20 || ch == 0x7F) {
                why = "a control character";
            } else if (kRefusedCharacters.find(static_cast<char>(ch)) != std::string_view::npos) {
                why = std::string("the character ") + static_cast<char>(ch);
            } else {
                continue;
            }
            return "The folder " + folder.string() + " cannot be entered under DOS: its DOS name " + c.shortName +
                   " (of \"" + c.longName + "\" in " + c.folder.string() + ") holds " + why +
                   ", which DOSBox does not take in a path. Please rename \"" + c.longName +
                   "\" using only letters A-Z, digits, blanks and ! # $ & ' ( ) - @ ^ _ { } ~.";
        }
    }
    const std::string dos = joinDos(*components);
    if (dos.size() + 1 + kLongestShortName > kLongestDosFile) {
        return "The folder " + folder.string() + " cannot be used under DOS: its DOS form " + dos + " has " +
               std::to_string(dos.size()) +
               " characters, and DOS reaches a file only when folder and file name "
               "together have at most " +
               std::to_string(kLongestDosFile) +
               ". Please move the folder, or rename folders on its path, so that its DOS form has at most " +
               std::to_string(kLongestDosFile - 1 - kLongestShortName) + " characters.";
    }
    return "";
}

std::optional<fs::path> hostPathOfDos(const std::string& dosPath) {
    if (dosPath.size() < 2 || std::toupper(static_cast<unsigned char>(dosPath[0])) != 'C' || dosPath[1] != ':') {
        return std::nullopt;
    }
    if (dosPath.size() > 2 && dosPath[2] != '\\') return std::nullopt;
    fs::path host = "/";
    std::size_t start = 3;
    while (start < dosPath.size()) {
        std::size_t end = dosPath.find('\\', start);
        if (end == std::string::npos) end = dosPath.size();
        const std::string wanted = upperCase(dosPath.substr(start, end - start));
        start = end + 1;
        if (wanted.empty()) continue;
        const std::optional<std::string> match = entryWithShortName(host, wanted);
        if (!match) return std::nullopt;
        host /= *match;
    }
    return host;
}

namespace {

// True when `path` is `folder` or lies below it (both absolute and normal).
bool isWithin(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // the empty name after a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

std::size_t depth(const fs::path& path) {
    std::size_t n = 0;
    for (const fs::path& name : path.relative_path()) {
        if (!name.empty()) ++n;
    }
    return n;
}

fs::path normalFolder(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (absolute.has_relative_path() && !absolute.has_filename()) absolute = absolute.parent_path();
    return absolute;
}

}  // namespace

char DosDrives::mount(const fs::path& folder) {
    const fs::path normal = normalFolder(folder);
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folders_[i] == normal) return static_cast<char>(kFirstDrive + i);
    }
    if (normal == normal.root_path()) {
        throw Error(kErrInvalidArgument, "DOSBox would have to mount the whole disk (" + normal.string() +
                                             ") for this run; Lapforge mounts only the folders it needs.");
    }
    if (folders_.size() >= kMostDrives) {
        throw Error(kErrInvalidArgument, "DOSBox has no drive letter left for " + normal.string() +
                                             ": this run already mounts " + std::to_string(kMostDrives) +
                                             " folders as the drives C: to Y:, one for each folder it "
                                             "reaches. Please put the files it needs into fewer folders.");
    }
    folders_.push_back(normal);
    return static_cast<char>(kFirstDrive + folders_.size() - 1);
}

std::optional<std::pair<char, fs::path>> DosDrives::driveOf(const fs::path& path) const {
    const fs::path normal = normalFolder(path);
    std::optional<std::pair<char, fs::path>> best;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (!isWithin(normal, folders_[i])) continue;
        if (!best || depth(folders_[i]) > depth(best->second)) {
            best = std::make_pair(static_cast<char>(kFirstDrive + i), folders_[i]);
        }
    }
    return best;
}

std::string DosDrives::dosPath(const fs::path& path) {
    const auto components = dosComponents(path);
    if (!components) return "";
    const fs::path normal = normalFolder(path);
    auto drive = driveOf(normal);
    if (!drive) {
        std::error_code ec;
        const fs::path folder = fs::is_directory(normal, ec) ? normal : normal.parent_path();
        const char letter = mount(folder);
        drive = std::make_pair(letter, folder);
    }
    std::string result = std::string(1, drive->first) + ":";
    for (std::size_t i = depth(drive->second); i < components->size(); ++i) result += "\\" + (*components)[i].shortName;
    if (result.size() == 2) result += "\\";
    return result;
}

std::vector<std::string> linesOnDrives(const std::vector<std::string>& lines, DosDrives& drives) {
    std::vector<std::string> result;
    char lastDrive = 0;
    for (const std::string& line : lines) {
        std::string out;
        std::size_t start = 0;
        while (start <= line.size()) {
            std::size_t end = line.find(' ', start);
            if (end == std::string::npos) end = line.size();
            std::string word = line.substr(start, end - start);
            const bool onC = word.size() >= 2 && (word[0] == 'C' || word[0] == 'c') && word[1] == ':' &&
                             (word.size() == 2 || word[2] == '\\');
            if (onC && word.size() == 2) {
                if (lastDrive) word[0] = word[0] == 'c' ? static_cast<char>(std::tolower(lastDrive)) : lastDrive;
            } else if (onC) {
                // A file the same write puts there (a utility copied into
                // its folder) does not exist yet: its folder is looked up,
                // and its name kept as written.
                std::string rest;
                std::string known = word;
                std::optional<fs::path> host = hostPathOfDos(known);
                while (!host && known.size() > 3) {
                    const std::size_t cut = known.rfind('\\');
                    rest = known.substr(cut + 1) + (rest.empty() ? "" : "\\" + rest);
                    known = known.substr(0, cut < 3 ? 3 : cut);
                    host = hostPathOfDos(known);
                }
                if (host && *host != host->root_path()) {
                    std::string dos = drives.dosPath(*host);
                    if (!dos.empty() && !rest.empty()) dos += (dos.back() == '\\' ? "" : "\\") + rest;
                    if (!dos.empty()) {
                        lastDrive = dos[0];
                        // A word written in small letters stays in small letters.
                        const bool small = std::none_of(word.begin(), word.end(),
                                                        [](unsigned char c) { return std::isupper(c); });
                        if (small) {
                            for (char& c : dos) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        }
                        word = dos;
                    }
                }
            }
            out += word;
            if (end < line.size()) out += ' ';
            start = end + 1;
        }
        result.push_back(out);
    }
    return result;
}

fs::path driveListFile(const fs::path& batchFile) {
    fs::path file = batchFile;
    file.replace_extension(".drives");
    return file;
}

void writeDriveList(const fs::path& batchFile, const std::vector<fs::path>& folders) {
    std::string text;
    for (const fs::path& folder : folders) {
        const std::string name = folder.string();
        if (name.find_first_of("\r\n") != std::string::npos) {
            throw Error(kErrInvalidArgument,
                        "DOSBox cannot mount the folder " + name + ": its name holds a line break.");
        }
        text += name + "\n";
    }
    writeFileAtomic(driveListFile(batchFile), text);
}

std::optional<std::vector<fs::path>> readDriveList(const fs::path& batchFile) {
    const fs::path file = driveListFile(batchFile);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::vector<fs::path> folders;
    const std::string text = readFileBytes(file);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) folders.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

}  // namespace lapforge
