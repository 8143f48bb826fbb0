// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>

namespace lapforge {

// The twelve fields that describe one track file, as the "Track File Info"
// frame shows them.  Plain Windows-1252 text: numbers stay digit strings and
// lap records stay in the m:ss.sss form.
struct TrackFileInfo {
    std::string Name;              // lblTrackName
    std::string Country;           // lblCountry
    std::string Year;              // lblInfoYear
    std::string Author;            // lblAuthor
    std::string Laps;              // lblLaps
    std::string Tyre;              // lblWare
    std::string LengthMeters;      // lblLen
    std::string LapRecord;         // lblRace
    std::string LapRecordQualify;  // lblQual
    std::string Slot;              // lblSlot
    std::string Event;             // lblEvent
    std::string Desc;              // lblMisc (several lines)

    bool operator==(const TrackFileInfo&) const = default;
};

// One field with its #GP2INFO key.
struct TrackInfoField {
    const char* key;
    std::string TrackFileInfo::*member;
};

// The twelve fields in the order the reader looks for their keys:
// Name, Country, Year, Author, Laps, Tyre, LengthMeters, LapRecord,
// LapRecordQualify, Slot, Event, Desc.
const std::array<TrackInfoField, 12>& trackInfoFields();

// Where ReadTrackInfo found its answer.
enum class TrackInfoSource {
    Block,          // a #GP2INFO block in the first 4000 bytes
    KnownCircuit,   // recognised by its size (RecogniseOriginalTrack)
    UnmarkedTrack,  // no block, but the tail says it is a track file
    NotATrack,      // rejected (ExamineTrackFile shows message 108)
};

// What ReadTrackInfo decided, with the effects the main window applies.
struct TrackReadResult {
    bool accepted = false;
    TrackInfoSource source = TrackInfoSource::NotATrack;
    // The "Advanced Track Settings" commands (mnuTrackSettings and
    // mnuCCCarSetup) are enabled exactly when the file was accepted.
    bool advancedSettingsEnabled = false;
    // Dragging out of the browser list is on exactly when the file was accepted.
    bool dragEnabled = false;
    // New caption for the season year label (lblYear), "Year: 1996" for the
    // circuits of that year; empty leaves the label as it is.
    std::string yearLabel;
    // ExamineTrackFile: the user agreed to add a #GP2INFO block and it was written.
    bool blockAdded = false;
    // ExamineTrackFile: what the user is told (message 108, a block that
    // could not be saved), in order.
    Outcome outcome;

    explicit operator bool() const { return accepted; }
};

// Whether the track reader takes `path` for a GP2 track file (a #GP2INFO
// block, a known circuit by its size, or a jam list at its end), asking
// nothing; false when the file cannot be read.
bool IsGP2TrackFile(const std::filesystem::path& path);

// Reads one track file and fills `info` with what it finds; only the fields
// found are assigned, so the caller clears `info` beforehand.  Sources in
// order: the #GP2INFO block, the known-circuit table, the "jam" test of the
// file's tail.  Reading is all it does: it asks nothing, shows nothing and
// writes nothing.  A track file without a block comes back accepted with the
// source UnmarkedTrack (the caller may then offer a block, OfferGP2Info); a
// file that is no track file comes back rejected (NotATrack).
// Throws lapforge::Error when the file cannot be read (53 missing, 75 not
// readable), is shorter than 8 bytes (63), or holds a key whose value has no
// closing bar (5); fields assigned before the error keep their values.
TrackReadResult ReadTrackInfo(const std::filesystem::path& path, TrackFileInfo& info);

// The questions of examining a track file.
struct ExamineDecisions {
    // A track file without a #GP2INFO block: add one (strings 129 and 130,
    // Yes and No)?
    std::function<bool(const Question&)> addGP2Info;
    // lfcheck.exe is missing while the block is saved: go on without it?
    std::function<bool(const Question&)> goOnWithoutLfcheck;
};

// The offer of a block: strings 129 and 130, Yes and No, no icon.
Question addGP2InfoQuestion();

// The offer to add a #GP2INFO block to a track file that has none
// (decisions.addGP2Info); on Yes the block built from `info` is saved
// (saveGP2Info, with its restore point and the checksum repair).  Nothing
// runs before the answer.  `written` says whether the block was written.
struct GP2InfoOffer {
    bool written = false;
    Outcome outcome;  // why the block could not be saved
};
GP2InfoOffer offerGP2Info(AppContext& ctx, const std::filesystem::path& path, const TrackFileInfo& info,
                          const ExamineDecisions& decisions);

// What the browser, a drop from the desktop and the random season do with a
// track file: ReadTrackInfo, then message 108 for a rejected file (in the
// result's outcome) or the offer of a block for a track without one
// (blockAdded says whether it was written).  Errors of the reader reach the
// caller.
TrackReadResult examineTrackFile(AppContext& ctx, const std::filesystem::path& path, TrackFileInfo& info,
                                 const ExamineDecisions& decisions);

}  // namespace lapforge
