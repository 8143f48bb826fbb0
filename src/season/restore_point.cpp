#include "season/restore_point.h"

#include "season/gp2_writer_lock.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "platform/text.h"
#include "season/registry.h"

#include <algorithm>
#include <map>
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
            if (code == "25") { out += '%'; i += 2; continue; }
            if (code == "0A") { out += '\n'; i += 2; continue; }
            if (code == "0D") { out += '\r'; i += 2; continue; }
        }
        out += value[i];
    }
    return out;
}

std::string manifestText(const RestorePoint& p) {
    std::ostringstream out;
    out << "[Restore]\n"
        << "Operation=" << escape(p.operation) << "\n"
        << "Created=" << p.created << "\n"
        << "Restored=" << p.restored << "\n"
        << "Files=" << p.files.size() << "\n";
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

std::uint64_t number(const std::string& text) {
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

std::optional<RestorePoint> readManifest(const fs::path& folder) {
    std::string text;
    try {
        text = readFileBytes(folder / kManifest);
    } catch (const Error&) {
        return std::nullopt;
    }
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (auto eq = line.find('='); eq != std::string::npos) {
            sections[section][line.substr(0, eq)] = unescape(line.substr(eq + 1));
        }
    }
    if (!sections.count("Restore")) return std::nullopt;
    auto& head = sections["Restore"];
    RestorePoint p;
    p.id = folder.filename().string();
    p.folder = folder;
    p.operation = head["Operation"];
    p.created = head["Created"];
    p.restored = head["Restored"];
    const std::uint64_t count = number(head["Files"]);
    for (std::uint64_t i = 1; i <= count; ++i) {
        auto& s = sections["File" + std::to_string(i)];
        if (s["Path"].empty()) return std::nullopt;
        RestoreFile f;
        f.path = s["Path"];
        f.existed = s["Existed"] != "0";
        f.copy = s["Copy"];
        f.sizeBefore = number(s["SizeBefore"]);
        f.sha256Before = s["Sha256Before"];
        f.sizeAfter = number(s["SizeAfter"]);
        f.sha256After = s["Sha256After"];
        f.checksumRepairedLater = s["Checksum"] == "lfcheck";
        f.sha256AfterBody = s["Sha256AfterBody"];
        f.folderCreated = s["FolderCreated"] == "1";
        p.files.push_back(std::move(f));
    }
    return p;
}

void writeManifest(const RestorePoint& p) { writeFileAtomic(p.folder / kManifest, manifestText(p)); }

std::string bodyHash(const std::string& bytes) {
    return sha256Hex(std::string_view(bytes).substr(0, bytes.size() >= 4 ? bytes.size() - 4 : 0));
}

// The file still holds what the operation left.
bool unchangedSince(const RestoreFile& f) {
    std::error_code ec;
    const bool exists = fs::exists(f.path, ec);
    // A file the operation created (lfcheck.exe for a run) may be gone again.
    if (!f.existed && !exists) return true;
    if (f.sha256After.empty()) return f.existed;  // never written: nothing to compare with
    if (!exists) return false;
    std::string now;
    try {
        now = readFileBytes(f.path);
    } catch (const Error&) {
        return false;
    }
    if (now.size() == f.sizeAfter && sha256Hex(now) == f.sha256After) return true;
    return f.checksumRepairedLater && now.size() == f.sizeAfter && bodyHash(now) == f.sha256AfterBody;
}

void putBack(const RestorePoint& point, const RestoreFile& f, FileLayer& layer) {
    if (!f.existed) {
        std::error_code ec;
        if (fs::exists(f.path, ec)) layer.remove(f.path);
        return;
    }
    const std::string before = readFileBytes(point.folder / f.copy);
    std::error_code ec;
    if (fs::is_regular_file(f.path, ec) && fs::file_size(f.path, ec) == before.size()) {
        // Same size: written back in place, as the program patched it.
        layer.patchInPlace(f.path, {BytePatch{0, before}});
    } else {
        layer.replaceWhole(f.path, before);
    }
}

void prune(const AppContext& ctx) {
    const std::vector<RestorePoint> all = ListRestorePoints(ctx);
    const std::size_t kept = static_cast<std::size_t>(restorePointsKept(ctx));
    for (std::size_t i = kept; i < all.size(); ++i) {
        std::error_code ec;
        fs::remove_all(all[i].folder, ec);
    }
}

}  // namespace

fs::path restoreFolder(const AppContext& ctx) { return ctx.appFolder / "Restore"; }

int restorePointsKept(const AppContext& ctx) {
    const std::int64_t n = ctx.reg.GetValue(HKEY_CURRENT_USER, kSettingsKey, "RestorePoints").asNumber();
    return n >= 1 && n <= 100000 ? static_cast<int>(n) : kDefaultKept;
}

RestorePoint BeginRestorePoint(AppContext& ctx, const std::string& operation, const ChangePlan& plan) {
    const DateTime t = ctx.clock.now();
    RestorePoint p;
    p.operation = operation;
    p.created = formatIsoDate(t) + " " + formatTime(t);
    const std::string base = formatIsoDate(t) + "_" + twoDigits(t.hour) + "-" + twoDigits(t.minute) + "-" + twoDigits(t.second);
    std::error_code ec;
    fs::create_directories(restoreFolder(ctx), ec);
    for (int n = 1;; ++n) {
        p.id = n == 1 ? base : base + "-" + std::to_string(n);
        p.folder = restoreFolder(ctx) / p.id;
        if (fs::create_directory(p.folder, ec)) break;
        if (ec) throw Error(kErrPermissionDenied, "The restore point " + p.folder.string() + " cannot be made: " +
                                                      ec.message(), "RestorePoint");
    }
    try {
        int index = 0;
        for (const FileChange& c : plan.changes) {
            RestoreFile f;
            f.path = c.target;
            f.checksumRepairedLater = c.checksumRepairedLater;
            f.existed = fs::exists(c.target, ec);
            f.folderCreated = !f.existed && c.createFolder && !fs::exists(c.target.parent_path(), ec);
            if (f.existed) {
                const std::string before = readFileBytes(c.target);
                f.copy = std::to_string(++index) + "-" + c.target.filename().string();
                writeFileAtomic(p.folder / f.copy, before);
                f.sizeBefore = before.size();
                f.sha256Before = sha256Hex(before);
            }
            p.files.push_back(std::move(f));
        }
        writeManifest(p);
    } catch (const Error& e) {
        fs::remove_all(p.folder, ec);
        throw Error(e.number(), "The restore point cannot be made: " + e.description(), "RestorePoint");
    }
    return p;
}

void FinishRestorePoint(AppContext& ctx, RestorePoint& point) {
    for (RestoreFile& f : point.files) {
        std::error_code ec;
        if (!fs::exists(f.path, ec)) continue;
        const std::string after = readFileBytes(f.path);
        f.sizeAfter = after.size();
        f.sha256After = sha256Hex(after);
        if (f.checksumRepairedLater) f.sha256AfterBody = bodyHash(after);
    }
    writeManifest(point);
    prune(ctx);
}

std::vector<fs::path> RollBack(const RestorePoint& point, FileLayer& layer) {
    std::vector<fs::path> failed;
    for (const RestoreFile& f : point.files) {
        try {
            putBack(point, f, layer);
        } catch (const Error&) {
            failed.push_back(f.path);
        }
    }
    // A folder the operation made goes once the files it made there are gone.
    for (const RestoreFile& f : point.files) {
        std::error_code ec;
        const fs::path folder = f.path.parent_path();
        if (f.folderCreated && fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
    }
    return failed;
}

std::vector<RestorePoint> ListRestorePoints(const AppContext& ctx) {
    std::vector<RestorePoint> points;
    std::error_code ec;
    for (fs::directory_iterator it(restoreFolder(ctx), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        if (auto p = readManifest(it->path())) points.push_back(std::move(*p));
    }
    // The ids sort as their times do; a second point in the same second has "-2" ...
    std::sort(points.begin(), points.end(), [](const RestorePoint& a, const RestorePoint& b) {
        if (a.created != b.created) return a.created > b.created;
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
    for (const RestoreFile& f : out.point.files) {
        if (!unchangedSince(f)) out.changedSince.push_back(f.path);
    }
    if (!out.changedSince.empty() && !force) {
        out.message = "Nothing was put back: these files were changed since " + out.point.created +
                      " by something else:";
        for (const fs::path& p : out.changedSince) out.message += "\n  " + p.string();
        out.message += "\nPut them back all the same with --force.";
        return out;
    }
    out.failed = RollBack(out.point, ctx.files());
    const DateTime t = ctx.clock.now();
    out.point.restored = formatIsoDate(t) + " " + formatTime(t);
    try {
        writeManifest(out.point);
    } catch (const Error&) {
        // The files are back; only the note in the manifest is missing.
    }
    out.restored = out.failed.empty();
    if (out.restored) {
        out.message = "Put back " + std::to_string(out.point.files.size()) + " file" +
                      (out.point.files.size() == 1 ? "" : "s") + " as they were before \"" + out.point.operation +
                      "\" of " + out.point.created + ".";
    } else {
        out.message = "These files could not be put back:";
        for (const fs::path& p : out.failed) out.message += "\n  " + p.string();
        out.message += "\nTheir copies are in " + out.point.folder.string() + ".";
    }
    return out;
}

RestorePoint ApplyChangePlan(AppContext& ctx, const std::string& operation, const ChangePlan& plan,
                             const std::string& leftAsItWas) {
    if (const std::vector<std::string> problems = checkChangePlan(plan); !problems.empty()) {
        std::string text = "Nothing was written:";
        for (const std::string& p : problems) text += "\r\n" + p;
        throw Error(kErrPermissionDenied, text, operation);
    }
    RestorePoint point = BeginRestorePoint(ctx, operation, plan);
    FileLayer& layer = ctx.files();
    try {
        for (const FileChange& c : plan.changes) {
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
        const std::vector<fs::path> failed = RollBack(point, layer);
        std::string text = e.description();
        if (failed.empty()) {
            text += ". " + leftAsItWas;
            std::error_code ec;
            fs::remove_all(point.folder, ec);
        } else {
            text += ". These files could not be put back:";
            for (const fs::path& p : failed) text += " " + p.string();
            text += " (their copies are in " + point.folder.string() + ")";
        }
        throw Error(e.number(), text, e.source());
    }
    FinishRestorePoint(ctx, point);
    return point;
}

}  // namespace lapforge
