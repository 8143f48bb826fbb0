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
// Time, date and type are read by position; driver, team and track by the
// separators after position 26.  There is no escape: a ";" inside the driver
// or team moves the later fields, and a time or date of another width is
// read back wrongly.  Writers do not check any of this.
struct LapTimeRecord {
    std::string time;
    std::string date;
    std::string type;
    std::string driver;
    std::string team;
    std::string track;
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

// Reads a line by the fixed positions and the separators after position 26.
// nullopt for a line that is too short for the fixed fields (under 25
// characters) or lacks the two ";" that end driver and team.
std::optional<LapTimeFields> splitLapTimeRecord(std::string_view line);
std::optional<LapTimeRecord> parseLapTimeRecord(std::string_view line);

}  // namespace lapforge
