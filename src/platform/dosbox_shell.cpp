#include "platform/dosbox_shell.h"

#include "platform/dos_path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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
    // Two forks, so the started program is not left as a child of ours.  The
    // middle process starts a session of its own and hands the program
    // /dev/null for its standard streams and no other open file: nothing it
    // does can hold our pipes or our terminal open.
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setsid();
        int null = open("/dev/null", O_RDWR);
        if (null < 0) _exit(127);
        for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
        if (null > 2) close(null);
        if (close_range(3, ~0U, 0) != 0) {
            for (int fd = 3; fd < 1024; ++fd) close(fd);
        }
        pid_t grandchild = 0;
        int rc = posix_spawn(&grandchild, program.c_str(), nullptr, nullptr, argv.data(), environ);
        _exit(rc == 0 ? 0 : 127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool dosboxSwitchedOff() {
    const char* value = std::getenv("LAPFORGE_DOSBOX");
    return value && std::string(value) == "off";
}

DosBoxShell::DosBoxShell(std::ostream& notices)
    : notices_(notices), starter_(startDetached), dosbox_(dosboxSwitchedOff() ? "" : findOnPath("dosbox")),
      switchedOff_(dosboxSwitchedOff()) {}

void DosBoxShell::setStarter(Starter starter, std::string dosboxPath) {
    starter_ = std::move(starter);
    dosbox_ = std::move(dosboxPath);
    switchedOff_ = false;
}

std::string DosBoxShell::missingDosBox() const {
    return switchedOff_ ? "DOSBox is switched off (LAPFORGE_DOSBOX=off)." : "DOSBox was not found.";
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
        notices_ << missingDosBox() << " Run " << batchFile.string();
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
        notices_ << missingDosBox() << " Start " << program.string() << " under DOS.\n";
        return false;
    }
    std::string name = dosProgram.substr(dosProgram.rfind('\\') + 1);
    return starter_(dosbox_, {"-c", "mount c /", "-c", "c:", "-c", "cd " + dosFolder, "-c", name});
}

}  // namespace lapforge
