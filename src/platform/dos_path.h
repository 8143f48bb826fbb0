// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lapforge {

// The folder listings of one operation.  An 8.3 alias depends on every
// entry listed before it in its folder, so each DOS form below reads every
// folder on its path; an export works out many paths in the same folders.
// While an object of this class lives, the DOS forms worked out on its thread
// read each folder once and reuse the listing for as long as the folder is
// unchanged: before each use the folder's identity and its modification and
// change times are compared with those of the listing, and a folder changed
// within `racyWindow` before it was read is never kept (a file system's clock
// may not tell two changes that close apart).  Every answer is the one
// without the object.  Objects nest; the listings go when the outermost one
// does, so no listing outlives the operation that read it.
class DosListingScope {
public:
    explicit DosListingScope(std::chrono::nanoseconds racyWindow = std::chrono::seconds(2));
    ~DosListingScope();
    DosListingScope(const DosListingScope&) = delete;
    DosListingScope& operator=(const DosListingScope&) = delete;

    // How many folders this thread has read so far to work out DOS forms.
    static std::size_t foldersRead();
};

// The DOS form of an existing path as DOSBox shows it with the host root
// mounted as drive C:, e.g. /home/anna/GP2 Season/gp2.exe gives
// C:\HOME\ANNA\GP2SEA~1\GP2.EXE.  "" for a path that does not exist or whose
// DOS form would be longer than 254 characters.
std::string dosShortPath(const std::filesystem::path& path);

// Why DOSBox cannot enter `folder` by its DOS form and reach the files in it,
// as a message that names the folder and what to rename or move; "" when it
// can.  A folder is refused when it does not exist, when a name on its DOS
// path holds a character DOSBox does not take there (" % , : ; < = > [ \ ] |,
// control characters, bytes above 127), or when its DOS form is longer than
// 69 characters (a file in it, with an 8.3 name, would pass DOS's 82).
// With `mountedAt` (a folder that holds `folder` or is it, mounted as a
// drive) only the names below it are on the DOS path, after the drive.
std::string dosPathRefusal(const std::filesystem::path& folder, const std::filesystem::path& mountedAt = "/");

// The host path that a DOS path of the whole host tree (the root mounted as
// C:, the form dosShortPath gives; any letter case) names, resolved as DOSBox
// resolves it: each name matched against the 8.3 aliases of the entries of
// its folder.  nullopt when a name matches no entry.
std::optional<std::filesystem::path> hostPathOfDos(const std::string& dosPath);

// The folders a DOS run reaches, each mounted as a drive of its own, in the
// order C:, D:, E:, ... Y: (A: and B: are the floppy drives under DOS, Z: is
// DOSBox's own), so at most 23 folders.
class DosDrives {
public:
    static constexpr char kFirstDrive = 'C';
    static constexpr char kLastDrive = 'Y';
    static constexpr std::size_t kMostDrives = kLastDrive - kFirstDrive + 1;

    // The drive letter of `folder` (absolute), mounting it when it is not
    // mounted yet.  Throws Error when no drive letter is left.
    char mount(const std::filesystem::path& folder);
    // The drive letter and the folder of the deepest mounted folder that
    // holds `path` (or is it); nullopt when none does.
    std::optional<std::pair<char, std::filesystem::path>> driveOf(const std::filesystem::path& path) const;
    // The DOS form of an existing path on these drives: below a mounted
    // folder it keeps that drive, otherwise its folder (a file) or itself
    // (a folder) is mounted first.  "" when the path does not exist.  Throws
    // Error when no drive letter is left.
    std::string dosPath(const std::filesystem::path& path);

    const std::vector<std::filesystem::path>& folders() const { return folders_; }

private:
    std::vector<std::filesystem::path> folders_;
};

// Batch lines written with the DOS forms of the whole host tree, put onto
// `drives`: every word that is such a DOS path ("C:\..." in any letter
// case) becomes its form on the drives, and a word that is only the drive
// "C:" becomes the drive of the path before it on the line or on an earlier
// line.  A path whose last names do not exist yet (a file the same write
// puts there) keeps them as written, on the drive of the folder that does
// exist; a path none of whose folders exists is left as it is.  Throws Error
// when no drive letter is left.
std::vector<std::string> linesOnDrives(const std::vector<std::string>& lines, DosDrives& drives);

// The file beside a batch file that lists the folders its drives mount
// (Export.bat: Export.drives), and how it is written and read back: one
// absolute folder a line, for C:, D:, ... in turn.  Reading a missing file
// gives nullopt; writing a folder whose name holds a line break throws Error.
std::filesystem::path driveListFile(const std::filesystem::path& batchFile);
void writeDriveList(const std::filesystem::path& batchFile, const std::vector<std::filesystem::path>& folders);
std::optional<std::vector<std::filesystem::path>> readDriveList(const std::filesystem::path& batchFile);

// The 8.3 alias DOSBox gives `name` inside a folder holding `siblings`
// (every entry of the folder, `name` among them, in listing order).
std::string dosShortName(const std::string& name, const std::vector<std::string>& siblings);

}  // namespace lapforge
