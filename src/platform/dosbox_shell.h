#pragma once

#include "platform/shell.h"

#include <filesystem>
#include <functional>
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

// True when the environment variable LAPFORGE_DOSBOX is "off": the launcher
// then starts no DOSBox and says what to run by hand (tests set it).
bool dosboxSwitchedOff();

// The Shell of the command line tool and of the GUI's batch files on Linux:
// DOS programs and batch files run under DOSBox with the host root mounted
// as drive C:, documents open with xdg-open.
class DosBoxShell : public Shell {
public:
    // Notices for the user (DOSBox missing, what to run by hand) go to `notices`.
    explicit DosBoxShell(std::ostream& notices);

    bool openDocument(const std::string& target) override;
    bool runBatch(const std::filesystem::path& batchFile) override;
    bool startProgram(const std::filesystem::path& program, const std::filesystem::path& folder) override;

    // The DOSBox command line for a batch file (for tests and for the notice).
    static std::vector<std::string> dosboxArgsForBatch(const std::string& dosBatchPath);

    // Replaces how a process is started (tests).
    using Starter = std::function<bool(const std::string&, const std::vector<std::string>&)>;
    void setStarter(Starter starter, std::string dosboxPath);

private:
    std::string missingDosBox() const;

    std::ostream& notices_;
    Starter starter_;
    std::string dosbox_;
    bool switchedOff_ = false;
};

}  // namespace lapforge
