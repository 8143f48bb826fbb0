// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "trackfile/track_info.h"

#include <filesystem>
#include <functional>
#include <optional>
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

// The decisions of a draw: each drawn file is examined (examineTrackFile,
// which may offer a #GP2INFO block), and what its examination has to say is
// told through `inform` before the next file is examined.
struct RandomSeasonDecisions {
    ExamineDecisions examine;
    std::function<void(const Outcome&)> inform;
};

// Draws sixteen different candidates with ctx.random and writes each one
// that ReadTrackInfo accepts into its slot of the working copy: Adjective,
// Country, Laps, Length, Name, TPath, Ware, QTime, RTime and empty record
// drivers, teams and dates; "BPic" and "SPic" are not touched.  A rejected
// file leaves its slot as it was; no other file is drawn in its place.  A
// file that ReadTrackInfo cannot read counts as no track file: it gets the
// same message and leaves its slot as it was.
// Throws Error 5 with fewer than 16 candidates.
std::vector<RandomDraw> drawRandomSeason(AppContext& ctx, SeasonDocument& doc,
                                         const std::vector<std::filesystem::path>& candidates,
                                         const RandomSeasonDecisions& decisions);

struct RandomSeasonResult {
    bool drawn = false;  // false: fewer than 16 track files, nothing changed
    std::vector<RandomDraw> draws;
    // The *.dat files of the folder that are no GP2 track files (the reader
    // rejects them or cannot read them): left out of the draw.
    std::vector<std::filesystem::path> skipped;
    Outcome outcome;  // too few track files: kTooFewTracksMessage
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
// than 16 track files its outcome holds the message and nothing changes.  Otherwise the
// current slot is stored, CurrentSlot becomes 0, the season is drawn and
// marked changed (also when the draw ends with an error).  The caller then
// rebuilds the season tree and reloads the global settings.
RandomSeasonResult randomSeason(AppContext& ctx, SeasonDocument& doc, const std::filesystem::path& folder,
                                const RandomSeasonDecisions& decisions);

// The window's question before Tools > Random Season replaces filled slots
// (Yes/No, No the default); nullopt when the draw may go on without asking:
// no slot of the working copy (or the panel of the current slot) holds a
// track, or the folder has too few track files for a draw (randomSeason then
// says so).
std::optional<Question> randomSeasonQuestion(AppContext& ctx, const SeasonDocument& doc,
                                             const std::filesystem::path& folder);

// "You need to have 16 track's or more in this directory to make a random season."
inline constexpr const char* kTooFewTracksMessage =
    "You need to have 16 track's or more in this directory to make a random season.";

}  // namespace lapforge
