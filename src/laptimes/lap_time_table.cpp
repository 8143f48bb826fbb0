#include "laptimes/lap_time_table.h"

namespace lapforge {

LapTimeRow lapTimeRow(std::string_view line, std::size_t recordNumber) {
    LapTimeRow row;
    row.recordNumber = recordNumber;
    if (const auto fields = splitLapTimeRecord(line)) {
        row.track = fields->track;
        row.driver = fields->driver;
        row.time = fields->time;
        row.type = fields->type;
    }
    return row;
}

std::string_view LapTimeTable::heading(Column column) {
    switch (column) {
        case Column::Pos: return "Pos.";
        case Column::Track: return "Track";
        case Column::Driver: return "Driver";
        case Column::Time: return "Time";
        case Column::Type: return "Type";
    }
    return {};
}

LapTimeFields LapTimeTable::fields(std::size_t r) const noexcept {
    return splitLapTimeRecord(lines_[r]).value_or(LapTimeFields{});
}

std::string_view LapTimeTable::field(std::size_t r, Column column) const noexcept {
    const LapTimeFields f = fields(r);
    switch (column) {
        case Column::Pos: return {};
        case Column::Track: return f.track;
        case Column::Driver: return f.driver;
        case Column::Time: return f.time;
        case Column::Type: return f.type;
    }
    return {};
}

LapTimeRow LapTimeTable::row(std::size_t r) const { return lapTimeRow(lines_[r], r); }

LapTimeTable::operator std::vector<LapTimeRow>() const {
    std::vector<LapTimeRow> rows;
    rows.reserve(size());
    for (std::size_t r = 0; r < size(); ++r) rows.push_back(row(r));
    return rows;
}

}  // namespace lapforge
