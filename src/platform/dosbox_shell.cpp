// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dosbox_shell.h"

#include "platform/dos_path.h"

#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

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

namespace {

int waitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool runQuietly(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    pid_t child = 0;
    const int rc = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 && waitFor(child) == 0;
}

std::optional<std::vector<std::string>> splitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) return std::nullopt;
            word += line.substr(i + 1, end - i - 1);
            i = end;
            inWord = true;
        } else if (c == '"') {
            inWord = true;
            for (++i;; ++i) {
                if (i >= line.size()) return std::nullopt;
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size() &&
                    std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos) {
                    ++i;
                }
                word += line[i];
            }
        } else if (c == '\\') {
            if (i + 1 >= line.size()) return std::nullopt;
            word += line[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

DosBoxSettings chooseDosBoxSettings(const DosBoxSettings& stored, const std::optional<std::string>& optionCommand,
                                    const std::optional<std::string>& optionConf) {
    DosBoxSettings chosen = stored;
    if (chosen.origin.empty()) chosen.origin = "the DOSBox setting";
    const char* env = std::getenv("LAPFORGE_DOSBOX");
    if (optionCommand) {
        chosen.command = *optionCommand;
        chosen.origin = "--dosbox";
    } else if (env && *env) {
        chosen.command = env;
        chosen.origin = "LAPFORGE_DOSBOX";
    }
    if (optionConf) chosen.confFile = *optionConf;
    return chosen;
}

DosBoxProbe systemDosBoxProbe() {
    return {findOnPath, [](const std::string& flatpak, const std::string& id) {
                return runQuietly(flatpak, {"info", id});
            }};
}

std::vector<std::string> findDosBox(const DosBoxProbe& probe) {
    for (const char* name : {"dosbox", "dosbox-staging", "dosbox-x"}) {
        if (std::string path = probe.onPath(name); !path.empty()) return {path};
    }
    const std::string flatpak = probe.onPath("flatpak");
    if (flatpak.empty()) return {};
    for (const char* id : {"io.github.dosbox-staging", "com.dosbox_x.DOSBox-X", "com.dosbox.DOSBox"}) {
        if (probe.flatpakHas(flatpak, id)) return {flatpak, "run", id};
    }
    return {};
}

bool dosboxSwitchedOff() {
    const char* value = std::getenv("LAPFORGE_DOSBOX");
    return value && std::string(value) == "off";
}

DosBoxShell::DosBoxShell(std::ostream& notices)
    : DosBoxShell(notices, chooseDosBoxSettings({}, std::nullopt, std::nullopt)) {}

DosBoxShell::DosBoxShell(std::ostream& notices, DosBoxSettings settings, DosBoxProbe probe, std::string noticePrefix)
    : notices_(notices), prefix_(std::move(noticePrefix)), starter_(startDetached), settings_(std::move(settings)) {
    if (settings_.command == "off") {
        if (settings_.origin == "LAPFORGE_DOSBOX") problem_ = "DOSBox is switched off (LAPFORGE_DOSBOX=off).";
        else if (settings_.origin == "--dosbox") problem_ = "DOSBox is switched off (--dosbox off).";
        else problem_ = "DOSBox is switched off in the preferences.";
        return;
    }
    if (settings_.command.empty()) {
        command_ = findDosBox(probe);
        if (command_.empty()) {
            problem_ =
                "DOSBox was not found (looked for dosbox, dosbox-staging and dosbox-x on PATH and for their "
                "Flatpaks).";
        }
    } else {
        const auto words = splitCommandLine(settings_.command);
        if (!words || words->empty()) {
            problem_ = "The DOSBox command \"" + settings_.command + "\" (" + settings_.origin +
                       ") cannot be read: a quote is not closed.";
        } else {
            command_ = *words;
            const std::string program = command_.front();
            std::error_code ec;
            const bool found = program.find('/') == std::string::npos
                                   ? !(command_.front() = probe.onPath(program)).empty()
                                   : access(program.c_str(), X_OK) == 0 && !fs::is_directory(program, ec);
            if (!found) {
                problem_ = "The DOSBox command \"" + program + "\" (" + settings_.origin + ") was not found.";
                command_.clear();
            }
        }
    }
    std::error_code ec;
    if (problem_.empty() && !settings_.confFile.empty() && !fs::is_regular_file(settings_.confFile, ec)) {
        problem_ = "The DOSBox configuration file " + settings_.confFile + " was not found.";
        command_.clear();
    }
}

std::string DosBoxShell::missingDosBox() const { return problem_; }

std::optional<std::vector<std::string>> DosBoxShell::dosboxArgs(const std::vector<fs::path>& folders,
                                                                const std::vector<std::string>& commands) const {
    std::vector<std::string> args;
    if (!settings_.confFile.empty()) args.insert(args.end(), {"-conf", settings_.confFile});
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string folder = folders[i].string();
        if (folder.find('"') != std::string::npos || i >= DosDrives::kMostDrives) return std::nullopt;
        args.insert(args.end(), {"-c", "mount " + std::string(1, static_cast<char>(DosDrives::kFirstDrive + i)) +
                                           " \"" + folder + "\""});
    }
    for (const std::string& c : commands) args.insert(args.end(), {"-c", c});
    return args;
}

bool DosBoxShell::start(const std::vector<std::string>& args) {
    std::vector<std::string> all(command_.begin() + 1, command_.end());
    // A Flatpak sees only what it is given: each mounted folder and the
    // configuration file, for this run.
    if (command_.size() >= 3 && fs::path(command_[0]).filename() == "flatpak" && command_[1] == "run") {
        std::vector<std::string> grants;
        for (std::size_t i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == "-conf") grants.push_back("--filesystem=" + args[i + 1] + ":ro");
            if (args[i] == "-c" && args[i + 1].rfind("mount ", 0) == 0) {
                const std::string& m = args[i + 1];
                grants.push_back("--filesystem=" + m.substr(9, m.size() - 10));
            }
        }
        all.insert(all.begin() + 1, grants.begin(), grants.end());
    }
    all.insert(all.end(), args.begin(), args.end());
    return starter_(command_.front(), all);
}

bool DosBoxShell::openDocument(const std::string& target) {
    std::string opener = findOnPath("xdg-open");
    if (opener.empty()) {
        notices_ << prefix_ << "Open " << target << " yourself: no xdg-open was found.\n";
        return false;
    }
    return starter_(opener, {target});
}

namespace {

// "mount /a as C:, /b as D:"
std::string mountList(const std::vector<fs::path>& folders) {
    std::string text;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        text += (i ? ", " : "") + folders[i].string() + " as " +
                std::string(1, static_cast<char>(DosDrives::kFirstDrive + i)) + ":";
    }
    return text;
}

}  // namespace

bool DosBoxShell::runBatch(const fs::path& batchFile) {
    const fs::path folder = fs::absolute(batchFile).parent_path();
    std::vector<fs::path> folders = readDriveList(batchFile).value_or(std::vector<fs::path>{folder});
    std::optional<std::string> dosBatch;
    try {
        DosDrives drives;
        for (const fs::path& f : folders) drives.mount(f);
        if (std::string dos = drives.dosPath(batchFile); !dos.empty()) dosBatch = dos;
        folders = drives.folders();
    } catch (const std::exception&) {
        dosBatch.reset();
    }
    const auto args = dosBatch ? dosboxArgs(folders, {dosBatch->substr(0, 2), "call " + *dosBatch}) : std::nullopt;
    if (command_.empty() || !args) {
        notices_ << prefix_ << (command_.empty() ? missingDosBox() : "DOSBox cannot mount these folders.") << " Run "
                 << batchFile.string();
        if (dosBatch) notices_ << " (" << *dosBatch << ", with DOSBox mounting " << mountList(folders) << ")";
        notices_ << " under DOS to finish.\n";
        return false;
    }
    // No "exit" at the end: DOSBox stays open so the batch's last line can be read.
    if (!start(*args)) {
        notices_ << prefix_ << "DOSBox could not be started. Run " << batchFile.string() << " under DOS to finish.\n";
        return false;
    }
    return true;
}

bool DosBoxShell::startProgram(const fs::path& program, const fs::path& folder) {
    std::string dosProgram;
    std::vector<fs::path> folders;
    try {
        DosDrives drives;
        drives.mount(folder);
        dosProgram = drives.dosPath(program);
        folders = drives.folders();
    } catch (const std::exception&) {
        dosProgram.clear();
    }
    const auto args = dosProgram.empty() ? std::nullopt : dosboxArgs(folders, {dosProgram.substr(0, 2), dosProgram});
    if (command_.empty() || !args) {
        notices_ << prefix_ << (command_.empty() ? missingDosBox() : "DOSBox cannot mount " + folder.string() + ".")
                 << " Start " << program.string() << " under DOS.\n";
        return false;
    }
    return start(*args);
}

}  // namespace lapforge
