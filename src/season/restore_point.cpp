#include "season/restore_point.h"

#include "season/gp2_writer_lock.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "platform/text.h"
#include "season/registry.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <unistd.h>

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
            if (code == "25") { out += '%'; i += 2; continue; }
            if (code == "0A") { out += '\n'; i += 2; continue; }
            if (code == "0D") { out += '\r'; i += 2; continue; }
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
    if (!fs::exists(folder / kManifest, ec)) {
        p.damage = "it has no restore.ini: an operation stopped while making it, before anything was changed";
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
            sections[section][line.substr(0, eq)] = unescape(line.substr(eq + 1));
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
        p.files.push_back(std::move(f));
    }
    return p;
}

std::string bodyHash(std::string_view bytes) { return sha256Hex(bytes.substr(0, bytes.size() >= 4 ? bytes.size() - 4 : 0)); }

// What a file holds now, read once.
struct Current {
    bool exists = false;
    bool readable = true;
    std::string bytes;
};

Current readCurrent(const fs::path& file) {
    Current c;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    c.exists = fs::exists(st);
    if (!c.exists) return c;
    try {
        c.bytes = readFileBytes(file);
    } catch (const Error&) {
        c.readable = false;
    }
    return c;
}

bool holdsBefore(const RestoreFile& f, const Current& now) {
    if (!f.existed) return !now.exists;
    return now.exists && now.readable && now.bytes.size() == f.sizeBefore && sha256Hex(now.bytes) == f.sha256Before;
}

// The file still holds what the operation left.
bool holdsAfter(const RestoreFile& f, const Current& now) {
    // A file the operation created (lfcheck.exe for a run) may be gone again.
    if (!f.existed && !now.exists) return true;
    if (f.sha256After.empty()) return f.existed;  // never written: nothing to compare with
    if (!now.exists || !now.readable || now.bytes.size() != f.sizeAfter) return false;
    if (sha256Hex(now.bytes) == f.sha256After) return true;
    return f.checksumRepairedLater && bodyHash(now.bytes) == f.sha256AfterBody;
}

// The copy of `f` as the manifest describes it, or what is wrong with it.
std::optional<std::string> readCopy(const RestorePoint& point, const RestoreFile& f, std::string& problem) {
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
    if (sha256Hex(bytes) != f.sha256Before) {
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
        if ((isHash(name) && fs::hard_link_count(it->path(), e2) == 1 && !e2) ||
            (!name.empty() && name[0] == '.'))
            unused.push_back(it->path());
    }
    for (const fs::path& p : unused) fs::remove(p, ec);
}

void prune(const AppContext& ctx) {
    const std::vector<RestorePoint> all = ListRestorePoints(ctx);
    const std::size_t kept = static_cast<std::size_t>(restorePointsKept(ctx));
    for (std::size_t i = kept; i < all.size(); ++i) {
        std::error_code ec;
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
            !fs::exists(it->path() / kManifest, e2) && !e2)
            unfinished.push_back(it->path());
    }
    for (const fs::path& p : unfinished) fs::remove_all(p, ec);
}

std::string stamp(const DateTime& t) { return formatIsoDate(t) + " " + formatTime(t); }

// A file of a plan with its content before and after, read and computed once.
struct Staged {
    const FileChange* change = nullptr;
    bool existed = false;
    bool folderCreated = false;  // its folder is made by the operation
    std::string before;
    std::string after;
};

std::string applyPatches(std::string bytes, const std::vector<BytePatch>& patches) {
    for (const BytePatch& p : patches) {
        if (p.offset > bytes.size() || p.bytes.size() > bytes.size() - p.offset) {
            throw Error(kErrFileIO, "A patch runs past the end of the file", "RestorePoint");
        }
        bytes.replace(static_cast<std::size_t>(p.offset), p.bytes.size(), p.bytes);
    }
    return bytes;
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
        for (const BytePatch& p : s.change->patches)
            back.push_back({p.offset, s.before.substr(static_cast<std::size_t>(p.offset), p.bytes.size())});
        std::reverse(back.begin(), back.end());
        layer.patchInPlace(target, back);
    } else {
        layer.replaceWhole(target, s.before);
    }
}

}  // namespace

fs::path restoreFolder(const AppContext& ctx) { return ctx.appFolder / "Restore"; }

int restorePointsKept(const AppContext& ctx) {
    const std::int64_t n = ctx.reg.GetValue(HKEY_CURRENT_USER, kSettingsKey, "RestorePoints").asNumber();
    return n >= 1 && n <= 100000 ? static_cast<int>(n) : kDefaultKept;
}

// A folder an operation made goes once the files it made there are gone.
static void removeFoldersMade(const std::vector<RestoreFile>& files) {
    for (const RestoreFile& f : files) {
        std::error_code ec;
        const fs::path folder = f.path.parent_path();
        if (f.folderCreated && fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
    }
}

std::vector<fs::path> RollBack(const RestorePoint& point, FileLayer& layer) {
    std::vector<fs::path> failed;
    for (const RestoreFile& f : point.files) {
        try {
            if (!f.existed) {
                std::error_code ec;
                if (fs::exists(fs::symlink_status(f.path, ec))) layer.remove(f.path);
                continue;
            }
            std::string problem;
            const std::optional<std::string> before = readCopy(point, f, problem);
            if (!before) throw Error(kErrFileIO, problem, "RestorePoint");
            layer.replaceWhole(f.path, *before);
        } catch (const Error&) {
            failed.push_back(f.path);
        }
    }
    removeFoldersMade(point.files);
    return failed;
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

RestoreOutcome RestoreFromPoint(AppContext& ctx, const std::string& id, bool force) {
    const FolderLock writerLock = lockGP2Folder(ctx);  // one writer at a time
    const std::vector<RestorePoint> all = ListRestorePoints(ctx);
    auto it = id.empty() ? all.begin()
                         : std::find_if(all.begin(), all.end(), [&](const RestorePoint& p) { return p.id == id; });
    if (it == all.end()) {
        throw Error(kErrFileNotFound,
                    id.empty() ? "There is no restore point in " + restoreFolder(ctx).string()
                               : "There is no restore point " + id + " in " + restoreFolder(ctx).string(),
                    "Restore");
    }
    RestoreOutcome out;
    out.point = *it;
    RestorePoint& point = out.point;
    if (!point.damage.empty()) {
        out.message = "Nothing was put back: the restore point " + point.id + " is damaged: " + point.damage + ".";
        return out;
    }

    // Every check before the first byte changes.
    struct Step {
        const RestoreFile* file;
        Current now;
        std::optional<std::string> before;  // the copy, checked; nullopt for a file to remove
    };
    std::vector<Step> steps;
    std::vector<std::string> damagedCopies;
    for (const RestoreFile& f : point.files) {
        Step s{&f, readCurrent(f.path), std::nullopt};
        if (f.existed) {
            std::string problem;
            s.before = readCopy(point, f, problem);
            if (!s.before) damagedCopies.push_back(problem);
        }
        if (holdsBefore(f, s.now)) continue;  // nothing to put back
        // A stopped operation, or a put back that stopped, may have left any
        // file as it was before or as the operation leaves it.
        if (!holdsAfter(f, s.now)) out.changedSince.push_back(f.path);
        steps.push_back(std::move(s));
    }
    if (!damagedCopies.empty()) {
        out.message = "Nothing was put back: these copies of the restore point " + point.id + " are damaged:";
        for (const std::string& d : damagedCopies) out.message += "\n  " + d;
        return out;
    }
    if (!out.changedSince.empty() && !force) {
        out.message = "Nothing was put back: these files were changed since " + point.created +
                      " by something else:";
        for (const fs::path& p : out.changedSince) out.message += "\n  " + p.string();
        out.message += "\nPut them back all the same with --force.";
        return out;
    }
    ChangePlan plan;
    std::vector<std::string> problems;
    for (const Step& s : steps) {
        if (s.before) {
            plan.replace(s.file->path, *s.before);
        } else {
            // The folder must let the file be removed.
            const fs::path folder = s.file->path.parent_path();
            if (access(folder.c_str(), W_OK | X_OK) != 0)
                problems.push_back("The folder " + folder.string() + " cannot be written.");
        }
    }
    for (const std::string& p : checkChangePlan(plan)) problems.push_back(p);
    if (!problems.empty()) {
        out.message = "Nothing was put back:";
        for (const std::string& p : problems) out.message += "\n  " + p;
        return out;
    }

    // The manifest says it is being put back, so that a put back that stops
    // part-way is finished by the next one.
    FileLayer& layer = ctx.files();
    const std::string stateBefore = point.state;
    if (!steps.empty()) {
        point.state = "restoring";
        try {
            layer.writeOwn(point.folder / kManifest, manifestText(point));
        } catch (const Error& e) {
            out.message = "Nothing was put back: " + e.description() + ".";
            return out;
        }
    }
    std::size_t done = 0;
    try {
        for (; done < steps.size(); ++done) {
            const Step& s = steps[done];
            if (s.before) layer.replaceWhole(s.file->path, *s.before);
            else layer.remove(s.file->path);
        }
    } catch (const Error& e) {
        // All or nothing: what was put back gets what it held again.
        std::vector<fs::path> stuck;
        for (std::size_t i = 0; i <= done && i < steps.size(); ++i) {
            const Step& s = steps[i];
            try {
                if (!s.now.exists) {
                    std::error_code ec;
                    if (fs::exists(fs::symlink_status(s.file->path, ec))) layer.remove(s.file->path);
                } else if (s.now.readable) {
                    layer.replaceWhole(s.file->path, s.now.bytes);
                }
            } catch (const Error&) {
                stuck.push_back(s.file->path);
            }
        }
        out.failed.push_back(steps[done].file->path);
        if (stuck.empty()) {
            point.state = stateBefore;
            try {
                layer.writeOwn(point.folder / kManifest, manifestText(point));
            } catch (const Error&) {
                // The files hold what they held; the next put back finds them so.
            }
            out.message = "Nothing was put back: " + e.description() + ". The files were left as they were.";
        } else {
            out.message = "Putting back stopped: " + e.description() + ". These files could not be put back:";
            for (const fs::path& p : stuck) out.message += "\n  " + p.string();
            out.message += "\nTheir copies are in " + point.folder.string() + "; restore " + point.id +
                           " again to finish.";
        }
        return out;
    }
    removeFoldersMade(point.files);
    point.restored = stamp(ctx.clock.now());
    point.state = "done";
    try {
        layer.writeOwn(point.folder / kManifest, manifestText(point));
    } catch (const Error&) {
        // The files are back; only the note in the manifest is missing.
    }
    out.restored = true;
    if (steps.empty()) {
        out.message = "Nothing to put back: the files already hold what they held before \"" + point.operation +
                      "\" of " + point.created + ".";
        return out;
    }
    out.message = "Put back " + std::to_string(point.files.size()) + " file" + (point.files.size() == 1 ? "" : "s") +
                  " as they were before \"" + point.operation + "\" of " + point.created + ".";
    return out;
}

RestorePoint ApplyChangePlan(AppContext& ctx, const std::string& operation, const ChangePlan& plan,
                             const std::string& leftAsItWas) {
    if (const std::vector<std::string> problems = checkChangePlan(plan); !problems.empty()) {
        std::string text = "Nothing was written:";
        for (const std::string& p : problems) text += "\r\n" + p;
        throw Error(kErrPermissionDenied, text, operation);
    }
    if (plan.empty()) return {};
    FileLayer& layer = ctx.files();

    // Each file read once; its content after the writes computed in memory.
    std::vector<Staged> staged;
    try {
        for (const FileChange& c : plan.changes) {
            Staged s;
            s.change = &c;
            std::error_code ec;
            s.existed = fs::exists(c.target, ec);
            s.folderCreated = !s.existed && c.createFolder && !fs::is_directory(c.target.parent_path(), ec);
            if (s.existed) s.before = readFileBytes(c.target);
            s.after = c.content ? *c.content : applyPatches(s.before, c.patches);
            staged.push_back(std::move(s));
        }
    } catch (const Error& e) {
        throw Error(e.number(), "Nothing was written: " + e.description(), operation);
    }

    // The restore point, complete before the first byte changes.
    RestorePoint p;
    p.operation = operation;
    const DateTime t = ctx.clock.now();
    p.created = stamp(t);
    p.state = "writing";
    const std::string base = formatIsoDate(t) + "_" + twoDigits(t.hour) + "-" + twoDigits(t.minute) + "-" + twoDigits(t.second);
    std::error_code ec;
    fs::create_directories(contentsFolder(ctx), ec);
    pruneUnfinished(ctx);
    for (int n = 1;; ++n) {
        p.id = n == 1 ? base : base + "-" + std::to_string(n);
        p.folder = restoreFolder(ctx) / p.id;
        if (fs::create_directory(p.folder, ec)) break;
        if (ec) throw Error(kErrPermissionDenied, "The restore point " + p.folder.string() + " cannot be made: " +
                                                      ec.message() + ". Nothing was written.", "RestorePoint");
    }
    auto discard = [&] {
        std::error_code ignored;
        fs::remove_all(p.folder, ignored);
        collectContents(ctx);
    };
    try {
        int index = 0;
        for (const Staged& s : staged) {
            RestoreFile f;
            f.path = fs::absolute(s.change->target, ec).lexically_normal();  // a restore may run elsewhere
            f.existed = s.existed;
            f.folderCreated = s.folderCreated;
            f.checksumRepairedLater = s.change->checksumRepairedLater;
            if (s.existed) {
                f.sizeBefore = s.before.size();
                f.sha256Before = sha256Hex(s.before);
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
            f.sizeAfter = s.after.size();
            f.sha256After = sha256Hex(s.after);
            if (f.checksumRepairedLater) f.sha256AfterBody = bodyHash(s.after);
            p.files.push_back(std::move(f));
        }
        syncFolder(contentsFolder(ctx));
        layer.writeOwn(p.folder / kManifest, manifestText(p));  // syncs the restore point's folder
    } catch (const Error& e) {
        discard();
        throw Error(e.number(), "The restore point cannot be made: " + e.description() + ". Nothing was written.",
                    "RestorePoint");
    }

    // Write; on any failure put back what was written.
    std::size_t written = 0;
    auto undo = [&](const Error& e, const std::string& cause) {
        std::vector<fs::path> failed;
        for (std::size_t i = 0; i <= written && i < staged.size(); ++i) {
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
            discard();
        } else {
            text += ". These files could not be put back:";
            for (const fs::path& f : failed) text += " " + f.string();
            text += " (their copies are in " + p.folder.string() + ")";
        }
        throw Error(e.number(), text, e.source());
    };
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
                layer.replaceWhole(c.target, *c.content);
            }
        }
    } catch (const Error& e) {
        undo(e, e.description());
    }
    p.state = "done";
    try {
        layer.writeOwn(p.folder / kManifest, manifestText(p));
    } catch (const Error& e) {
        written = staged.size() - 1;
        undo(e, "The restore point cannot be completed: " + e.description());
    }
    prune(ctx);
    return p;
}

}  // namespace lapforge
