// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {

// The track files (*.dat, extension in any case) of one folder, not of its
// subfolders, as the file browser lists them: plain files only (no hidden
// files), sorted by name without regard to case as a Windows folder lists
// them, so the numbering of the candidates does not depend on the file system.
std::vector<std::filesystem::path> ListTrackFiles(const std::filesystem::path& folder);

// One slot of a draw: the candidate (1-based number in the list) that the
// slot drew and whether it was written (false: ReadTrackInfo rejected the
// file and the slot kept its contents).
struct RandomDraw {
    int slot = 0;
    int candidate = 0;
    std::filesystem::path path;
    bool written = false;
};

// Draws sixteen different candidates with ctx.random and writes each one
// that ReadTrackInfo accepts into its slot of the working copy: Adjective,
// Country, Laps, Length, Name, TPath, Ware, QTime, RTime and empty record
// drivers, teams and dates; "BPic" and "SPic" are not touched.  A rejected
// file leaves its slot as it was; no other file is drawn in its place.  A
// file that ReadTrackInfo cannot read counts as no track file: it gets the
// same message and leaves its slot as it was.
// Throws Error 5 with fewer than 16 candidates.
std::vector<RandomDraw> DrawRandomSeason(AppContext& ctx, SeasonDocument& doc,
                                         const std::vector<std::filesystem::path>& candidates);

struct RandomSeasonResult {
    bool drawn = false;  // false: fewer than 16 track files, nothing changed
    std::vector<RandomDraw> draws;
    // The *.dat files of the folder that are no GP2 track files (the reader
    // rejects them or cannot read them): left out of the draw.
    std::vector<std::filesystem::path> skipped;
};

// The files among `files` that are GP2 track files, and those that are not
// (ReadTrackInfo rejects them or cannot read them).  Reads each file once;
// asks and shows nothing.
struct SortedTrackFiles {
    std::vector<std::filesystem::path> tracks;
    std::vector<std::filesystem::path> others;
};
SortedTrackFiles SortOutTrackFiles(const std::vector<std::filesystem::path>& files);

// What the window's status bar and the command line say about the skipped
// files: "Not GP2 track files, left out: a.dat, b.dat."; "" for none.
std::string skippedFilesNote(const std::vector<std::filesystem::path>& skipped);

// Tools > Random Season on the folder the browser shows.  Files that are no
// GP2 track files are left out of the draw (listed in `skipped`), so that
// every slot gets a track whenever the folder holds 16 of them.  With fewer
// than 16 track files it shows the message and changes nothing.  Otherwise the
// current slot is stored, CurrentSlot becomes 0, the season is drawn and
// marked changed (also when the draw ends with an error).  The caller then
// rebuilds the season tree and reloads the global settings.
RandomSeasonResult RandomSeason(AppContext& ctx, SeasonDocument& doc, const std::filesystem::path& folder);

// The window's question before Tools > Random Season replaces filled slots:
// true when the draw may go on - no slot of the working copy (or the panel
// of the current slot) holds a track, the folder has too few track files
// for a draw (RandomSeason then says so), or the user answered Yes (No is
// the default).
bool ConfirmRandomSeason(AppContext& ctx, const SeasonDocument& doc, const std::filesystem::path& folder);

// "You need to have 16 track's or more in this directory to make a random season."
inline constexpr const char* kTooFewTracksMessage =
    "You need to have 16 track's or more in this directory to make a random season.";

}  // namespace lapforge
