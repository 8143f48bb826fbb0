#include "platform/dosbox_shell.h"

#include "platform/dos_path.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lapforge {
namespace fs = std::filesystem;

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string all = path;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t colon = all.find(':', start);
        std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty()) {
            fs::path candidate = fs::path(dir) / program;
            if (access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return candidate.string();
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return "";
}

bool startDetached(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Two forks, so the started program is not left as a child of ours.
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setsid();
        pid_t grandchild = 0;
        int rc = posix_spawn(&grandchild, program.c_str(), nullptr, nullptr, argv.data(), environ);
        _exit(rc == 0 ? 0 : 127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DosBoxShell::DosBoxShell(std::ostream& notices)
    : notices_(notices), starter_(startDetached), dosbox_(findOnPath("dosbox")) {}

void DosBoxShell::setStarter(Starter starter, std::string dosboxPath) {
    starter_ = std::move(starter);
    dosbox_ = std::move(dosboxPath);
}

std::vector<std::string> DosBoxShell::dosboxArgsForBatch(const std::string& dosBatchPath) {
    // No "exit" at the end: DOSBox stays open so the batch's last line can be read.
    return {"-c", "mount c /", "-c", "c:", "-c", "call " + dosBatchPath};
}

bool DosBoxShell::openDocument(const std::string& target) {
    std::string opener = findOnPath("xdg-open");
    if (opener.empty()) {
        notices_ << "Open " << target << " yourself: no xdg-open was found.\n";
        return false;
    }
    return starter_(opener, {target});
}

bool DosBoxShell::runBatch(const fs::path& batchFile) {
    std::string dosPath = dosShortPath(batchFile);
    if (dosbox_.empty() || dosPath.empty()) {
        notices_ << "DOSBox was not found. Run " << batchFile.string();
        if (!dosPath.empty()) notices_ << " (" << dosPath << " with the root mounted as C:)";
        notices_ << " under DOS to finish.\n";
        return false;
    }
    if (!starter_(dosbox_, dosboxArgsForBatch(dosPath))) {
        notices_ << "DOSBox could not be started. Run " << batchFile.string() << " under DOS to finish.\n";
        return false;
    }
    return true;
}

bool DosBoxShell::startProgram(const fs::path& program, const fs::path& folder) {
    std::string dosFolder = dosShortPath(folder);
    std::string dosProgram = dosShortPath(program);
    if (dosbox_.empty() || dosFolder.empty() || dosProgram.empty()) {
        notices_ << "DOSBox was not found. Start " << program.string() << " under DOS.\n";
        return false;
    }
    std::string name = dosProgram.substr(dosProgram.rfind('\\') + 1);
    return starter_(dosbox_, {"-c", "mount c /", "-c", "c:", "-c", "cd " + dosFolder, "-c", name});
}

}  // namespace lapforge
