// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "laptimes/lap_time_record.h"
#include "laptimes/record_lines.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lapforge {

// One row of the "Lap Times" list `lstTime`, in the order of its columns, as
// values of its own.
struct LapTimeRow {
    std::size_t recordNumber = 0;  // 0-based line of Time.lda
    std::string track;             // "Track"
    std::string driver;            // "Driver"
    std::string time;              // "Time"
    std::string type;              // "Type"

    std::string key() const { return "k" + std::to_string(recordNumber); }  // the row's key
    std::string pos() const { return std::to_string(recordNumber + 1); }    // column "Pos."
};

// The row of one database line.
LapTimeRow lapTimeRow(std::string_view line, std::size_t recordNumber);

// The lap-time database as the list shows it: the file's bytes read once into
// one buffer, with the place of every line; a row's fields are found in its
// line when they are asked for.  Row r is record number r.  Nothing is
// copied per row, so a list of a million records costs little more than the
// file itself.  The texts are views into the table: valid while it lives.
class LapTimeTable {
public:
    // The columns of `lstTime`.
    enum class Column { Pos, Track, Driver, Time, Type, Team, Date };
    static constexpr int kColumnCount = 7;
    // The column's heading: "Pos.", "Track", "Driver", "Time", "Type", "Team", "Date".
    static std::string_view heading(Column column);

    LapTimeTable() = default;
    explicit LapTimeTable(RecordLines lines) : lines_(std::move(lines)) {}

    std::size_t size() const noexcept { return lines_.size(); }
    bool empty() const noexcept { return lines_.empty(); }

    // The database line of row r, without its line end.
    std::string_view line(std::size_t r) const noexcept { return lines_[r]; }
    // The fields of row r; all empty for a damaged line (see
    // splitLapTimeRecord), which the list shows by damagedLineText.
    LapTimeFields fields(std::size_t r) const noexcept;
    bool damaged(std::size_t r) const noexcept { return !splitLapTimeRecord(lines_[r]); }
    // One text field of row r: Track, Driver, Time, Type, Team or Date ("" for Pos., which
    // is no text of the file; see pos()).
    std::string_view field(std::size_t r, Column column) const noexcept;

    // The row's key "k" followed by r, and its "Pos." text r + 1.
    static std::string key(std::size_t r) { return "k" + std::to_string(r); }
    static std::string pos(std::size_t r) { return std::to_string(r + 1); }

    // Row r as values of its own.
    LapTimeRow row(std::size_t r) const;
    // Every row as values of their own: a copy per row, for callers that
    // keep rows apart from the table.
    operator std::vector<LapTimeRow>() const;

private:
    RecordLines lines_;
};

// The order of the rows when the list is sorted by `column`: the record
// numbers, row by row.  "Pos." sorts by record number; the text columns by
// their bytes without regard to the case of A-Z, equal texts staying in file
// order.  Descending reverses the order of the texts, equal texts still in
// file order.  Each row's field is looked up once and its beginning kept as
// numbers, so a million rows sort in well under a second.
std::vector<std::uint32_t> sortedRowOrder(const LapTimeTable& table, LapTimeTable::Column column, bool descending);

}  // namespace lapforge
