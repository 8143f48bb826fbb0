// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/app_folder.h"

#include "platform/files.h"
#include "platform/sha256.h"

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

bool holdsTemplate(const fs::path& folder) { return !folder.empty() && findNoCase(folder, "Mall.lda").has_value(); }

bool isWritableFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0;
}

// Copies what `from` holds and `to` lacks, folders included; nothing that
// exists in `to` is replaced.
void copyMissing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        std::error_code e2;
        if (it->is_directory(e2)) {
            fs::create_directories(target, e2);
            copyMissing(it->path(), target);
        } else if (it->is_regular_file(e2) && !fs::exists(fs::symlink_status(target, e2))) {
            try {
                copyFileAtomic(it->path(), target);
            } catch (const std::exception&) {
                // an unreadable data file is missed here and reported where it is used
            }
        }
    }
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

constexpr const char* kStampName = ".installed-data";

// The program's own documents in a data folder, as paths relative to it: the
// season template and the help pages.
std::vector<fs::path> documentsOf(const fs::path& data) {
    std::vector<fs::path> files;
    if (auto mall = findNoCase(data, "Mall.lda")) files.push_back(mall->filename());
    if (auto help = findNoCase(data, "Help")) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(*help, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code e2;
            if (it->is_regular_file(e2)) files.push_back(it->path().lexically_relative(data));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string hashOf(const fs::path& file) {
    try {
        return sha256Hex(readFileBytes(file));
    } catch (const std::exception&) {
        return "";
    }
}

// The stamp: "Version=..." and one "relative/path=SHA-256" line per
// document, the content this program put there.
std::map<std::string, std::string> readStamp(const fs::path& folder) {
    std::map<std::string, std::string> stamp;
    std::string text;
    try {
        text = readFileBytes(folder / kStampName);
    } catch (const std::exception&) {
        return stamp;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (const std::size_t eq = line.rfind('='); eq != std::string::npos)
            stamp[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return stamp;
}

void writeStamp(const fs::path& folder, const std::string& version, const std::map<std::string, std::string>& hashes) {
    std::string text = "Version=" + version + "\n";
    for (const auto& [name, hash] : hashes) text += name + "=" + hash + "\n";
    try {
        writeFileAtomic(folder / kStampName, text);
    } catch (const std::exception&) {
        // without a stamp the next start keeps every document it finds changed
    }
}

// Brings the documents of `folder` to this version's from `data`.
void refreshDocuments(const fs::path& folder, const fs::path& data, const std::string& version, bool copiedNow,
                      std::vector<std::string>* notes) {
    const std::map<std::string, std::string> stamp = readStamp(folder);
    if (!copiedNow) {
        const auto recorded = stamp.find("Version");
        if (recorded != stamp.end() && recorded->second == version) return;
    }
    std::map<std::string, std::string> hashes;
    for (const fs::path& relative : documentsOf(data)) {
        const std::string name = relative.generic_string();
        const fs::path installed = data / relative;
        const fs::path target = folder / relative;
        const std::string wanted = hashOf(installed);
        if (wanted.empty()) continue;
        hashes[name] = wanted;
        std::error_code ec;
        const bool present = fs::exists(fs::symlink_status(target, ec));
        const std::string have = present ? hashOf(target) : "";
        if (have == wanted) continue;
        const auto put = stamp.find(name);
        if (!present || (put != stamp.end() && put->second == have)) {
            try {
                fs::create_directories(target.parent_path(), ec);
                copyFileAtomic(installed, target);
            } catch (const std::exception&) {
                // reported where the file is used
            }
        } else if (notes) {
            notes->push_back("Your own " + target.string() + " was kept; the one of version " + version + " is " +
                             installed.string() + ".");
        }
    }
    writeStamp(folder, version, hashes);
}

}  // namespace

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

AppFolderSources appFolderSources(const std::optional<fs::path>& option, const fs::path& exeFolder) {
    AppFolderSources s;
    s.option = option;
    if (auto e = env("LAPFORGE_APP_FOLDER")) s.environment = fs::path(*e);
    s.exeFolder = exeFolder;
    if (auto xdg = env("XDG_DATA_HOME")) {
        s.userDataFolder = fs::path(*xdg) / "gp2-lapforge";
    } else if (auto home = env("HOME")) {
        s.userDataFolder = fs::path(*home) / ".local" / "share" / "gp2-lapforge";
    } else {
        s.userDataFolder = fs::path(".gp2-lapforge");
    }
    s.programVersion = LAPFORGE_VERSION;
#ifdef LAPFORGE_INSTALLED_DATA_DIR
    s.dataFolders.emplace_back(LAPFORGE_INSTALLED_DATA_DIR);
#endif
    if (!exeFolder.empty()) {
        s.dataFolders.push_back(exeFolder);
        s.dataFolders.push_back((exeFolder.parent_path() / "share" / "gp2-lapforge").lexically_normal());
    }
    return s;
}

fs::path chooseAppFolder(const AppFolderSources& s) {
    if (s.option && !s.option->empty()) return *s.option;
    if (s.environment && !s.environment->empty()) return *s.environment;
    if (holdsTemplate(s.exeFolder) && isWritableFolder(s.exeFolder)) return s.exeFolder;
    return s.userDataFolder;
}

fs::path prepareAppFolder(const AppFolderSources& s, std::vector<std::string>* notes) {
    fs::path folder = chooseAppFolder(s);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const bool copiedNow = !holdsTemplate(folder);
    if (copiedNow) {
        for (const fs::path& data : s.dataFolders) {
            if (!holdsTemplate(data) || sameFolder(data, folder)) continue;
            // Only the program's own data: the executable's folder holds
            // programs and other things that do not belong here.
            for (const char* name : {"Mall.lda", "Time.lda", "Help", "GP2Utils"}) {
                auto from = findNoCase(data, name);
                if (!from) continue;
                std::error_code e2;
                const fs::path to = folder / from->filename();
                if (fs::is_directory(*from, e2)) {
                    fs::create_directories(to, e2);
                    copyMissing(*from, to);
                } else if (!fs::exists(fs::symlink_status(to, e2))) {
                    try {
                        copyFileAtomic(*from, to);
                    } catch (const std::exception&) {
                    }
                }
            }
            break;
        }
    }
    if (!s.programVersion.empty()) {
        for (const fs::path& data : s.dataFolders) {
            if (!holdsTemplate(data) || sameFolder(data, folder)) continue;
            refreshDocuments(folder, data, s.programVersion, copiedNow, notes);
            break;
        }
    }
    fs::create_directories(folder / "File", ec);
    fs::create_directories(folder / "Bat", ec);
    return folder;
}

}  // namespace lapforge
