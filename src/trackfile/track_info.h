#pragma once

#include "season/app_context.h"

#include <array>
#include <filesystem>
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
    NotATrack,      // rejected; message 108 was shown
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
    // The user agreed to add a #GP2INFO block and the save ran.
    bool blockAdded = false;

    explicit operator bool() const { return accepted; }
};

// Whether the track reader takes `path` for a GP2 track file (a #GP2INFO
// block, a known circuit by its size, or a jam list at its end), asking
// nothing; false when the file cannot be read.
bool IsGP2TrackFile(const std::filesystem::path& path);

// Examines one track file and fills `info` with what it finds; only the
// fields found are assigned, so the caller clears `info` beforehand.
// Sources in order: the #GP2INFO block, the known-circuit table, the "jam"
// test of the file's tail.  A track file without a block is offered a new
// block (Yes/No through ctx.prompter); a file that is no track file gets
// message 108 and is rejected.
// Throws lapforge::Error when the file cannot be read (53 missing, 75 not
// readable), is shorter than 8 bytes (63), or holds a key whose value has no
// closing bar (5); fields assigned before the error keep their values and
// nothing is written.
TrackReadResult ReadTrackInfo(AppContext& ctx, const std::filesystem::path& path, TrackFileInfo& info);

}  // namespace lapforge
