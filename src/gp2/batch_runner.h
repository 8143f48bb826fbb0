// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"
#include "safety/change_plan.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {

// Batch files for the two DOS utilities (lfcheck.exe, gp2hipic.exe) and for
// GP2Edit patch programs.  They live in AppFolder/Bat and run under DOS (on
// Linux under DOSBox).  Their lines are composed with the DOS short forms of
// the whole host tree that Misc::GetShortName gives (the root as C:);
// WriteBatch then puts them onto drives of their own: the GP2 folder as C:,
// the Bat folder next, then each folder the lines reach, and writes that
// list of drives beside the batch (see DosDrives), for the run to mount.

// The characters that cmd.exe and COMMAND.COM read as command symbols in a
// batch line: & | < > ^ % and the double quote.
bool hasBatchMetacharacter(const std::string& text);

// The DOS short form of an existing path for use in a batch line.  Throws
// Error 53 when the path has no short form (it does not exist) and Error 5
// when the short form holds a batch metacharacter.
std::string BatchPath(AppContext& ctx, const std::filesystem::path& path);

// The lines that end every batch: they change to the folder of `target`, run
// lfcheck on it and close.  With fileArgument empty the argument of lfcheck is
// the DOS short name of `target`, otherwise fileArgument as given.
//   @echo off / cd <short folder> / <drive> / lfcheck <name> /
//   [del lfcheck.exe] / cls / <closingEcho>
// Throws like BatchPath, and Error 5 with dosPathRefusal's message when
// DOSBox cannot enter the folder of `target` by its DOS form on the drive it
// gets: the GP2 folder's when it lies there (only the names below the GP2
// folder count), else a drive of its own (nothing but the drive).
std::vector<std::string> ChecksumBlock(AppContext& ctx, const std::filesystem::path& target, bool deleteLfcheck,
                                       const std::string& closingEcho, const std::string& fileArgument = "");

// The two closing lines the batch files use.
inline constexpr const char* kCloseWindowNow = "echo You can close this window now.";  // Export.bat, Setup.bat
inline constexpr const char* kNowCloseWindow = "echo You can now close this window.";  // gp2info.bat

// Said of a file whose last four bytes are not the checksum GP2's files
// carry (another scheme, or broken already): only lfcheck.exe may repair it.
inline constexpr const char* kForeignChecksum =
    "does not carry the checksum Lapforge can repair (another scheme, or broken already)";

// The message of a missing DOS utility (lfcheck.exe, gp2hipic.exe) ends with
// the question whether to go on without it.
inline constexpr const char* kGoOnWithout = "Do you want to go on without it?";

// The question (Yes/No) whether to go on without the utility `name`, which
// is neither where it is needed nor in AppFolder/GP2Utils; `purpose`
// completes "put <name> into that folder ...".
Question missingUtilityQuestion(const AppContext& ctx, const std::string& name, const std::string& purpose);

// AppFolder/GP2Utils/<name>, the utility folder and name matched without
// regard to case; "" when the user has not put the utility there.
std::filesystem::path FindUtility(AppContext& ctx, const std::string& name);

// Where lfcheck.exe comes from for a run in `folder`: the folder itself (any
// letter case), else AppFolder/GP2Utils (`source`), else nowhere.
struct LfcheckLocation {
    bool inFolder = false;
    std::filesystem::path source;  // in GP2Utils, when the folder has none
    bool found() const { return inFolder || !source.empty(); }
};
LfcheckLocation FindLfcheck(AppContext& ctx, const std::filesystem::path& folder);

// Makes sure `folder` holds lfcheck.exe (any letter case).  Returns true when
// it copied the utility there for this run (the batch then deletes it again),
// false when the folder already had it.  Throws Error 53 when neither the
// folder nor AppFolder/GP2Utils has it, and Error when the copy fails.
bool CopyLfcheckInto(AppContext& ctx, const std::filesystem::path& folder);

// Writes AppFolder/Bat/<name>: the lines put onto drives (see above), each
// ended by CR LF, replacing any earlier file of that name (the Bat folder is
// made when missing), and beside it the list of the folders its drives mount.
// Every line is checked first: a line with a batch metacharacter throws
// Error 5 and nothing is written; so does a batch that would need more drives
// than DOS has letters for.  Returns the batch file's path.
std::filesystem::path WriteBatch(AppContext& ctx, const std::string& name, const std::vector<std::string>& lines);

// The write stage of an operation whose changes a batch finishes: the batch
// `name` is written first (when `lines` is not empty; its path goes into
// `batchFile`), then the plan behind a restore point (ApplyChangePlan).  When
// that fails, the batch is removed again, so it never runs on files that were
// put back, `batchFile` is cleared and the Error is thrown on.  Returns the id
// of the restore point.
std::string WriteBatchThenApply(AppContext& ctx, const std::string& name, const std::vector<std::string>& lines,
                                const std::string& operation, const ChangePlan& plan, const std::string& leftAsItWas,
                                std::filesystem::path& batchFile);

// WriteBatch, then starts the batch file through ctx.shell without waiting.
// Returns what the shell reported.
bool RunBatch(AppContext& ctx, const std::string& name, const std::vector<std::string>& lines);

}  // namespace lapforge
