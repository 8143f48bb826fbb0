// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>

namespace lapforge {

// gp2lap.cfg, the configuration file of GP2Lap in the GP2 folder: an INI-like
// text whose section [Track Files] names the sixteen track files GP2Lap loads
// (keys f1ct01 .. f1ct16, each a quoted DOS 8.3 path relative to the GP2
// folder, e.g. f1ct01 = "circuits\f1ct01.dat") and whose key CatchTrackInfos
// tells GP2Lap to take the #GP2INFO block of each track.
//
// The values are read as GP2Lap reads them.  GP2Lap skips a line that starts
// (after blanks) with ";", "#" or "[", so section heads mean nothing to it:
// a key counts where it first appears in the file, in any letter case (the
// program reads and writes the f1ct keys in [Track Files], and keeps
// CatchTrackInfos as a single key there).  A
// key is followed by blanks, "=" and blanks, and its value is the rest of
// the line: a text value is what lies between the first and the last double
// quote (none without two quotes: GP2Lap then loads GP2's own circuit file),
// a number value the digits it starts with.  A trailing comment is what
// GP2Lap's reading leaves aside: a ";" at the start of the value or after a
// blank or a quote, with no double quote after it.  A value is replaced
// whole up to that comment (up to the end of the line without one); the
// comment and the blanks before it stay.

inline constexpr const char* kGp2LapConfig = "gp2lap.cfg";
inline constexpr const char* kGp2LapProgram = "gp2lap.exe";
inline constexpr const char* kGp2LapTrackSection = "Track Files";

// How gp2lap.cfg gives the track file of one slot: the first f1ctNN key of
// the slot in a [Track Files] section.
struct Gp2LapTrackValue {
    bool present = false;  // the slot has a key
    bool quoted = false;   // GP2Lap reads the value (it stands in double quotes)
    std::string value;     // the file as GP2Lap reads it; the bare text when not quoted
};
std::array<Gp2LapTrackValue, 16> readGp2LapTrackValues(const std::string& config);

// The track file of each slot as the file names it ("" for a slot without
// a key or with an empty value), the quotes taken off.  The first key of a
// slot counts when it appears twice.
std::array<std::string, 16> readGp2LapTrackFiles(const std::string& config);

// What an export changes in gp2lap.cfg.
struct Gp2LapConfigChange {
    std::array<std::optional<std::string>, 16> trackFiles;  // the new value of f1ctNN (unquoted), none: left alone
    bool catchTrackInfos = true;                            // CatchTrackInfos = 1
};

// The text with only the values of the changed keys replaced: every other
// byte (comments, blank lines, letter case, the line ends) stays as it was.
// A value that is already what the change asks for, written as the change
// writes it, is left alone, so patching twice gives the text of patching
// once.  A missing f1ctNN key goes after the nearest key of a lower slot in
// [Track Files] (after the section's head when there is none); a missing
// section is added at the end.  CatchTrackInfos ends as one key, in [Track
// Files] where GP2Lap's own file has it: the first one in that section is
// set to 1 (or one is added after the last f1ct key), and any other
// CatchTrackInfos line, in that section or another, is taken out (GP2Lap
// would read the first of them).  New lines end as the file's first line
// does (CR LF when the file has none).
std::string patchGp2LapConfig(const std::string& config, const Gp2LapConfigChange& change);

}  // namespace lapforge
