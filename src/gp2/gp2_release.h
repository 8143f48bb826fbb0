// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lapforge {

// The seven language releases of gp2.exe and the texts that tell them apart.
struct ReleaseSignature {
    int release;           // 1..7
    const char* label;     // with its own leading and trailing blank
    std::uint32_t offset;  // where the text sits in gp2.exe
    const char* text;      // compared byte for byte
};

// In the order they are tested; the first match wins.
const std::array<ReleaseSignature, 7>& releaseSignatures();

// " American " .. " German "; "" for a number outside 1..7.
std::string releaseLabel(int release);

// The release whose signature the file carries, 0 when none does (also for
// a missing or short file).
int detectReleaseOfFile(const std::filesystem::path& exeFile);

// gp2.exe of the folder, found without regard to case; nullopt-like empty
// path when missing.
std::filesystem::path gp2ExePath(const std::filesystem::path& gp2Folder);

// Detects the release of the GP2 folder's gp2.exe and keeps it in
// ctx.gp2Release.  Returns false (and sets 0) when it is not recognised:
// the caller shows message 107 (showReleaseNotFound) and ends the program.
bool DetectGP2Release(AppContext& ctx);

inline constexpr const char* kMsgGp2ExeNotFound =
    "GP2.Exe was not found in this directory, please select a different directory";
inline constexpr const char* kMsgReleaseNotFound =
    "Sorry but Lapforge was not able to find your GP2 Version, please reinstall GP2 if you want this "
    "program to work.";
inline constexpr const char* kSelectGp2Title = "Select GP2 Location";

// Message 107 as the user is told it: information icon.
Outcome releaseNotFoundOutcome();

// How SetGP2Dir ended.
enum class SetDirResult {
    Stored,      // a folder with gp2.exe is the GP2 folder and in the registry
    NotStored,   // cancelled: no folder known, or Cancel to message 105 from the menu
    EndProgram,  // Cancel to message 105 during start-up: the caller ends at once
};

// The questions of choosing the GP2 folder, answered by the caller.
struct Gp2FolderDecisions {
    // The folder dialog titled `title`, starting at `start`; nullopt when
    // cancelled.
    std::function<std::optional<std::filesystem::path>(const std::string& title, const std::filesystem::path& start)>
        chooseFolder;
    // Message 105 (Retry/Cancel) about a folder without gp2.exe: true for Retry.
    std::function<bool(const Question&)> retryAfterNoGp2Exe;
};

// Lets the user choose the GP2 folder, checks it holds gp2.exe and stores it
// as "GP2Path".  fromMenu: true for the menu command.
SetDirResult chooseGp2Folder(AppContext& ctx, bool fromMenu, const Gp2FolderDecisions& decisions);

// The folder as the GP2 folder keeps it: no trailing separator, a root
// stays as it is ("/" on Linux; "D:\" becomes "D:").
std::string normalizeGp2Folder(const std::string& folder);

// Status bar panel 2: "GP2 Version:" + label + "Version 1.0b".
std::string releaseStatusText(int release);
// Status bar panel 3: "GP2 Directory: " + folder.
std::string folderStatusText(const std::filesystem::path& gp2Folder);

}  // namespace lapforge
