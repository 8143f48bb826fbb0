#include "laptimes/lap_time_table.h"

#include <algorithm>
#include <numeric>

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

namespace {

unsigned char foldCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// <0, 0 or >0 as `a` sorts before, with or after `b`.
int compareText(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldCase(a[i]);
        const unsigned char y = foldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

std::vector<std::uint32_t> sortedRowOrder(const LapTimeTable& table, LapTimeTable::Column column, bool descending) {
    const std::size_t count = table.size();
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    if (column == LapTimeTable::Column::Pos) {
        if (descending) std::reverse(order.begin(), order.end());
        return order;
    }
    std::vector<std::string_view> keys(count);
    for (std::size_t r = 0; r < count; ++r) keys[r] = table.field(r, column);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = compareText(keys[a], keys[b]);
        return descending ? c > 0 : c < 0;
    });
    return order;
}

}  // namespace lapforge
