// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"
#include "season/season_document.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// GP2Edit saves its changes as a DOS patch program.  A season can carry one;
// the export runs it from Export.bat with the GP2 folder and the keys of the
// sections the user switched off.

// The marker GP2Edit leaves in every patch program, and where.
inline constexpr const char* kGP2EditMarker = "Quorbelindra";
inline constexpr std::size_t kGP2EditMarkerOffset = 45444;

inline constexpr const char* kNotAGP2EditPatch = "This is not a valid GP2Edit Dos Patch file.";
inline constexpr const char* kGP2EditFilter = "GP2Edit Dos Patch EXE Files (*.exe)|*.exe";
inline constexpr const char* kMenuHelmetsNote =
    "* If you export menu pictures with gp2hipic then don't use this function, the pictures in gp2 will be "
    "destroyed.";
inline constexpr int kGP2EditHeight = 5160;          // twips
inline constexpr int kGP2EditHeightWithNote = 5985;  // uncovers the note

// One item of the list lstGP2Edit: a section the patch program holds.
struct GP2EditSection {
    std::string key;   // two letters and a blank, "TD "
    std::string text;  // "Team Data", "JAM Files (12)"
    bool ticked = true;
};

// What the dialog frmGP2Edit shows.
struct GP2EditDialog {
    std::vector<GP2EditSection> items;
    bool showMenuHelmetsNote = false;  // Label1
    int heightTwips = kGP2EditHeight;
    std::filesystem::path patch;  // the patch program attached to the season
};

// True when the file carries the GP2Edit marker.
bool IsGP2EditPatch(const std::filesystem::path& file);

// The sections present in the patch program, in list order, each ticked
// unless its two letters occur in `exe` (the saved "Misc" Exe text).  Throws
// Error 53 when the file does not exist.
GP2EditDialog LoadGP2EditDialog(const std::filesystem::path& patch, const std::string& exe);

// The keys of the items that are not ticked, in list order ("TD PD ").
std::string UntickedKeys(const std::vector<GP2EditSection>& items);

// The questions of the toolbar command, answered by its caller.
struct GP2EditDecisions {
    // The "Open" dialog for a patch program (kGP2EditFilter) starting at
    // `start`; nullopt when cancelled.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& start)> choosePatchFile;
    // "The GP2Edit file <path> was not found. Do you want to remove it from
    // this season?": true detaches it.
    std::function<bool(const Question&)> removeMissingPatch;
};

struct GP2EditListResult {
    std::optional<GP2EditDialog> dialog;  // nullopt when there is no list to show
    Outcome outcome;                      // a chosen file that is no patch program
};

// The toolbar command: with a patch file attached, the list of its sections;
// otherwise asks for a patch file, checks its marker and attaches it.  When
// the attached file has gone, asks whether to detach it.
GP2EditListResult openGP2EditList(AppContext& ctx, SeasonDocument& doc, const GP2EditDecisions& decisions);

// cmdClose: stores the keys of the unticked items as "Misc" Exe.
void CloseGP2Edit(AppContext& ctx, SeasonDocument& doc, const GP2EditDialog& dialog);

// cmdDelete: detaches the patch file (empty Exe and ExePath).
void RemoveGP2Edit(AppContext& ctx, SeasonDocument& doc);

// The command line of the patch for Export.bat: its DOS path, a blank, the
// DOS path of the GP2 folder and, with sections switched off, a blank and
// their keys.  Throws like BatchPath.
std::string GP2EditLine(AppContext& ctx, const SeasonDocument& doc);

// Appends GP2EditLine to the lines of Export.bat being built.
void AddGP2EditLine(AppContext& ctx, const SeasonDocument& doc, std::vector<std::string>& lines);

}  // namespace lapforge
