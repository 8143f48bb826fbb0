#include "season/app_folder.h"

#include "platform/files.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

bool holdsTemplate(const fs::path& folder) {
    return !folder.empty() && findNoCase(folder, "Mall.lda").has_value();
}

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

fs::path prepareAppFolder(const AppFolderSources& s) {
    fs::path folder = chooseAppFolder(s);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!holdsTemplate(folder)) {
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
    fs::create_directories(folder / "File", ec);
    fs::create_directories(folder / "Bat", ec);
    return folder;
}

}  // namespace lapforge
