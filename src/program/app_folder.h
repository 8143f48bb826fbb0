// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// Where the application folder may come from, in the order they are tried.
struct AppFolderSources {
    std::optional<std::filesystem::path> option;       // --app-folder DIR
    std::optional<std::filesystem::path> environment;  // $LAPFORGE_APP_FOLDER
    std::filesystem::path exeFolder;                   // the program's own folder
    std::filesystem::path userDataFolder;              // $XDG_DATA_HOME/gp2-lapforge
    // Folders that may hold the installed data (Mall.lda, Help/ ...), first
    // one holding Mall.lda wins.
    std::vector<std::filesystem::path> dataFolders;
    // The running program's version.  When it is not the version that last
    // filled the folder, the program's own documents there (the season
    // template and the help pages) are refreshed, unless the user changed
    // them; "" refreshes nothing.
    std::string programVersion;
};

// The folder of the running executable ("" when it cannot be told).
std::filesystem::path executableFolder();

// The sources as this process sees them: the option, the environment, the
// executable's folder, $XDG_DATA_HOME (default ~/.local/share) and the data
// folders (the installed data folder, the executable's folder and
// <exe>/../share/gp2-lapforge).
AppFolderSources appFolderSources(const std::optional<std::filesystem::path>& option,
                                  const std::filesystem::path& exeFolder);

// The chosen folder: the option, else the environment, else the executable's
// folder when it holds Mall.lda and is writable, else the user data folder.
std::filesystem::path chooseAppFolder(const AppFolderSources& sources);

// Chooses the folder, creates it when needed, copies into it every data file
// it lacks (never replacing one it has) and creates File/ and Bat/.  Returns
// the folder.  Failures are left for the operations that use the folder.
//
// After an upgrade (sources.programVersion differs from the version recorded
// in the folder's ".installed-data"), the season template and the help
// pages that the user did not change since they were copied are replaced by
// this version's; one the user changed is kept, and a sentence saying so goes
// to `notes` (once: the new version is recorded).  Time.lda and GP2Utils are
// the user's and are never replaced.
std::filesystem::path prepareAppFolder(const AppFolderSources& sources, std::vector<std::string>* notes = nullptr);

}  // namespace lapforge
