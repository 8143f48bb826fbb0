// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/lap_time_table.h"

#include <algorithm>
#include <cstdint>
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
        case Column::Team: return "Team";
        case Column::Date: return "Date";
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
        case Column::Team: return f.team;
        case Column::Date: return f.date;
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
    // Each row's first sixteen bytes without case as two numbers, and its
    // length: most comparisons are comparisons of numbers, and the text is
    // looked at again only when both are longer and begin alike.
    struct Key {
        std::uint64_t high;
        std::uint64_t low;
        std::uint32_t row;
        std::uint32_t length;
    };
    constexpr std::size_t kPrefix = 16;
    std::vector<std::string_view> texts(count);
    std::vector<Key> keys(count);
    for (std::size_t r = 0; r < count; ++r) {
        const std::string_view text = table.field(r, column);
        texts[r] = text;
        std::uint64_t part[2] = {0, 0};
        for (std::size_t i = 0; i < kPrefix; ++i)
            part[i / 8] = part[i / 8] << 8 | (i < text.size() ? foldCase(text[i]) : 0u);
        keys[r] = {part[0], part[1], static_cast<std::uint32_t>(r),
                   static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX))};
    }
    auto compare = [&](const Key& a, const Key& b) {
        if (a.high != b.high) return a.high < b.high ? -1 : 1;
        if (a.low != b.low) return a.low < b.low ? -1 : 1;
        if (a.length <= kPrefix || b.length <= kPrefix) {
            // The shorter text is the beginning of the other (or equal to it).
            return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
        }
        return compareText(texts[a.row].substr(kPrefix), texts[b.row].substr(kPrefix));
    };
    // Equal texts keep file order in both directions.
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        const int c = descending ? -compare(a, b) : compare(a, b);
        return c != 0 ? c < 0 : a.row < b.row;
    });
    for (std::size_t i = 0; i < count; ++i) order[i] = keys[i].row;
    return order;
}

}  // namespace lapforge
