// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lapforge {

// One line of the lap-time database Time.lda (without its line end):
//
//   positions 1-8   time  m:ss.sss
//   position  9     ";"
//   positions 10-19 date  yyyy-mm-dd
//   position  20    ";"
//   positions 21-24 type  "Qual" or "Race"
//   position  25    ";"
//   then            driver ";" team ";" track (rest of the line)
//
// A line is read by its first five ";": time, date, type, driver, team, and
// the rest of the line is the track.  For a record whose time and date have
// their full widths this is the reading by position; a record with an empty
// time or date (which `laptimes add` allows) is read back field for field.
// There is no escape: a ";" inside the driver or team would move the later
// fields, so the writers refuse it (see lapTimeRecordProblem).
struct LapTimeRecord {
    std::string time;
    std::string date;
    std::string type;
    std::string driver;
    std::string team;
    std::string track;

    bool operator==(const LapTimeRecord&) const = default;
};

inline constexpr const char* kQualType = "Qual";
inline constexpr const char* kRaceType = "Race";

// The record text as the add dialog and the slot's record buttons write it:
// time;date;type;driver;team;track, the fields as they stand.
std::string formatLapTimeRecord(const LapTimeRecord& record);

// The fields of a line as views into it.
struct LapTimeFields {
    std::string_view time, date, type, driver, team, track;
};

// Reads a line by its separators.  nullopt for a damaged line, one whose
// fields could have shifted: fewer than five ";", a time that is neither
// empty nor of the form d:dd.ddd, a date neither empty nor dddd-dd-dd, or a
// type that is not four characters long.
std::optional<LapTimeFields> splitLapTimeRecord(std::string_view line);
std::optional<LapTimeRecord> parseLapTimeRecord(std::string_view line);

// What a list shows for a damaged line instead of its fields: "(blank line)",
// or "(damaged) " followed by the line.
std::string damagedLineText(std::string_view line);

// Why `record` may not be added to the database, in a sentence for the user;
// nullopt when it may.  A time is m:ss.sss with seconds under 60 and a date a
// real day as yyyy-mm-dd; either may be empty.  The type is "Qual" or "Race"; driver and team hold no
// ";"; no field holds a line break.  Last, the record must read back from
// its line exactly as it is (formatLapTimeRecord, then parseLapTimeRecord).
std::optional<std::string> lapTimeRecordProblem(const LapTimeRecord& record);

// The checks of lapTimeRecordProblem on one field alone.
std::optional<std::string> lapTimeProblem(std::string_view time);
std::optional<std::string> lapDateProblem(std::string_view date);

}  // namespace lapforge
