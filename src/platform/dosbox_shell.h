// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/shell.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lapforge {

// Finds an executable on PATH; "" when there is none.
std::string findOnPath(const std::string& program);

// Starts a program with its arguments as a list (never through a shell) and
// does not wait for it: it runs in a session of its own, with its standard
// streams on /dev/null and none of our other files open.  False when it
// could not be started.
bool startDetached(const std::string& program, const std::vector<std::string>& args);

// Runs a program with its arguments as a list, its standard streams on
// /dev/null, and waits for it.  True when it ran and exited with status 0.
bool runQuietly(const std::string& program, const std::vector<std::string>& args);

// Splits a command line into its words as a POSIX shell would, without
// running one: blanks separate words, '...' keeps everything literally,
// "..." keeps blanks (a backslash there escapes only " \ $ `), and a
// backslash outside quotes keeps the next character.  No variables, globs or
// substitutions.  nullopt when a quote is not closed or the line ends in a
// lone backslash.
std::optional<std::vector<std::string>> splitCommandLine(const std::string& line);

// Which DOSBox runs the DOS programs, and how it is started.
struct DosBoxSettings {
    // The command: a program and its arguments ("flatpak run
    // io.github.dosbox-staging"), "" to find one, "off" to start none.
    std::string command;
    // A DOSBox configuration file passed with -conf; "" for DOSBox's own.
    std::string confFile;
    // Where `command` came from, for the notices ("LAPFORGE_DOSBOX",
    // "--dosbox", "the DOSBox setting").
    std::string origin;
};

// The settings of one run: the command is --dosbox (`optionCommand`), else
// the environment variable LAPFORGE_DOSBOX, else the stored one; the
// configuration file is --dosbox-conf (`optionConf`), else the stored one.
DosBoxSettings chooseDosBoxSettings(const DosBoxSettings& stored, const std::optional<std::string>& optionCommand,
                                    const std::optional<std::string>& optionConf);

// What the search for DOSBox asks the system (tests replace both).
struct DosBoxProbe {
    std::function<std::string(const std::string&)> onPath;  // findOnPath
    // Whether `flatpak info ID` succeeds; flatpak is the program's path.
    std::function<bool(const std::string& flatpak, const std::string& id)> flatpakHas;
};
DosBoxProbe systemDosBoxProbe();

// The DOSBox found when none is set: dosbox, dosbox-staging, dosbox-x on
// PATH in that order, then the Flatpaks io.github.dosbox-staging,
// com.dosbox_x.DOSBox-X and com.dosbox.DOSBox when flatpak is on PATH and
// has one of them installed.  The command's words, the program first with
// its path; empty when there is none.
std::vector<std::string> findDosBox(const DosBoxProbe& probe);

// True when the environment variable LAPFORGE_DOSBOX is "off": the launcher
// then starts no DOSBox and says what to run by hand (tests set it).
bool dosboxSwitchedOff();

// The Shell of the command line tool and of the GUI's batch files on Linux:
// DOS programs and batch files run under DOSBox, which mounts only the
// folders the run needs, each as a drive of its own; documents open with
// xdg-open.
class DosBoxShell : public Shell {
public:
    // Notices for the user (DOSBox missing, what to run by hand) go to
    // `notices`, each line begun with `noticePrefix`.  The one-argument form
    // takes LAPFORGE_DOSBOX or else finds DOSBox.
    explicit DosBoxShell(std::ostream& notices);
    DosBoxShell(std::ostream& notices, DosBoxSettings settings, DosBoxProbe probe = systemDosBoxProbe(),
                std::string noticePrefix = "");

    bool openDocument(const std::string& target) override;
    // Mounts the folders listed beside the batch (see writeDriveList; only
    // the batch's own folder when there is no list) and calls the batch.
    bool runBatch(const std::filesystem::path& batchFile) override;
    // Mounts `folder` as C: and starts `program` in it.
    bool startProgram(const std::filesystem::path& program, const std::filesystem::path& folder) override;

    // The DOSBox arguments that mount `folders` as C:, D:, ... and then run
    // `commands` (-conf first when a configuration file is set).  nullopt
    // when a folder's name cannot be given to DOSBox's mount (a double quote).
    std::optional<std::vector<std::string>> dosboxArgs(const std::vector<std::filesystem::path>& folders,
                                                       const std::vector<std::string>& commands) const;

    // The command that starts DOSBox (the program with its path first, then
    // its own arguments); empty when there is none.
    const std::vector<std::string>& command() const { return command_; }

    // Replaces how a process is started (tests).
    using Starter = std::function<bool(const std::string&, const std::vector<std::string>&)>;
    void setStarter(Starter starter) { starter_ = std::move(starter); }

private:
    bool start(const std::vector<std::string>& args);
    std::string missingDosBox() const;

    std::ostream& notices_;
    std::string prefix_;
    Starter starter_;
    DosBoxSettings settings_;
    std::vector<std::string> command_;
    std::string problem_;  // why there is no command
};

}  // namespace lapforge
