#pragma once

#include <array>
#include <optional>
#include <string>

namespace lapforge {

// gp2lap.cfg, the configuration file of GP2Lap in the GP2 folder: an INI-like
// text whose section [Track Files] names the sixteen track files GP2Lap loads
// (keys f1ct01 .. f1ct16, each a quoted DOS 8.3 path relative to the GP2
// folder, e.g. f1ct01 = "circuits\f1ct01.dat") and whose key CatchTrackInfos
// tells GP2Lap to take the #GP2INFO block of each track.  Sections and keys
// are matched without regard to case; ";" starts a comment.

inline constexpr const char* kGp2LapConfig = "gp2lap.cfg";
inline constexpr const char* kGp2LapProgram = "gp2lap.exe";
inline constexpr const char* kGp2LapTrackSection = "Track Files";

// The track file of each slot as the file names it ("" for a slot without
// a key or with an empty value), the quotes taken off.  The first key of a
// slot counts when it appears twice.
std::array<std::string, 16> readGp2LapTrackFiles(const std::string& config);

// What an export changes in gp2lap.cfg.
struct Gp2LapConfigChange {
    std::array<std::optional<std::string>, 16> trackFiles;  // the new value of f1ctNN (unquoted), none: left alone
    bool catchTrackInfos = true;                             // CatchTrackInfos = 1
};

// The text with only the values of the changed keys replaced: every other
// byte (comments, blank lines, letter case, the line ends) stays as it was.
// A missing f1ctNN key goes after the nearest key of a lower slot in
// [Track Files] (after the section's head when there is none), a missing
// CatchTrackInfos after the last f1ct key; a missing section is added at
// the end.  New lines end as the file's first line does (CR LF when the
// file has none).
std::string patchGp2LapConfig(const std::string& config, const Gp2LapConfigChange& change);

}  // namespace lapforge
