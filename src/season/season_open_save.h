// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"
#include "season/season_document.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lapforge {

// The season commands of the File menu (Open, Save, Save As), the reload of a
// season file another program changed, the save of an import's tracks and
// the start with a season named on the command line.  They show nothing
// themselves: what they must ask goes through the named decisions below, and
// what they have to tell comes back in their outcome (season_file_presenter
// asks and tells through the prompter).

// A file dialog the operation needs: its title, file types ("Name (*.x)|*.x"
// pairs) and start folder.
struct FileDialogRequest {
    std::string title;
    std::string filter;
    std::filesystem::path start;
};

struct SeasonFileDecisions {
    // File > Open's file dialog; nullopt (or an empty path) when cancelled.
    std::function<std::optional<std::filesystem::path>(const FileDialogRequest&)> chooseSeasonToOpen;
    // Save As's file dialog; nullopt (or an empty path) when cancelled.
    std::function<std::optional<std::filesystem::path>(const FileDialogRequest&)> chooseSeasonName;
    // "The file ... already exists. Do you want to replace it?" for the
    // season's name completed with ".lfs" (No is the default).  True: replace.
    std::function<bool(const Question&)> replaceExistingSeasonFile;
    // The season file was changed by another program: replace it with the
    // season shown here?  (No is the default.)  True: replace.
    std::function<bool(const Question&)> replaceChangedSeasonFile;
    // The season file was changed by another program: reload it?  True: reload.
    std::function<bool(const Question&)> reloadChangedSeasonFile;
    // The note before an import's tracks are copied (OK/Cancel).  True: go on.
    std::function<bool(const Question&)> copyImportedTracks;
    // The folder for an import's tracks; nullopt (or empty) when cancelled.
    std::function<std::optional<std::filesystem::path>(const FileDialogRequest&)> chooseTrackFolder;
    // An existing file would take an imported track's copy: replace it?
    std::function<bool(const Question&)> replaceTrackFile;
};

// What a season command did: `done` as the entry points of
// season_file_presenter.h return it, and what is to be told.
struct SeasonFileResult {
    bool done = false;
    Outcome outcome;
};

// File > Open: done when another season was opened.  A file that is not a
// season is said in a warning; other errors are recorded under "OpenFile".
SeasonFileResult OpenFile(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide);

// File > Save: done when the season file was written.
SeasonFileResult SaveSeason(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide);

// File > Save As: done when written.
SeasonFileResult SaveFileAs(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide);

// The save of an import's tracks: done when the season file was written.
SeasonFileResult SaveImportedTracks(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide);

// What CheckOutsideChange did.
enum class OutsideChange { None, Reloaded, Kept };

struct OutsideChangeResult {
    OutsideChange change = OutsideChange::None;
    Outcome outcome;
};

// The reload of a season file another program changed (see the entry point
// of the same name in season_file_presenter.h).
OutsideChangeResult CheckOutsideChange(AppContext& ctx, SeasonDocument& doc, const SeasonFileDecisions& decide);

// The start with a season named on the command line: done when it was
// opened; otherwise the error is recorded under "OpenCommandFile" and a new
// untitled season is begun.
SeasonFileResult OpenSeasonFromCommandLine(AppContext& ctx, SeasonDocument& doc, const std::string& commandLine);

// The questions, exact as the user reads them.
Question reloadChangedQuestion(const std::string& seasonPath, bool editedHere);
Question replaceChangedQuestion(const std::string& seasonPath);
Question replaceExistingQuestion(const std::filesystem::path& file);
Question replaceTrackFileQuestion(const std::filesystem::path& file);
Question copyImportedTracksQuestion();

}  // namespace lapforge
