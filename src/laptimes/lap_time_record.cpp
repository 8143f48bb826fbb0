#include "laptimes/lap_time_record.h"

#include "platform/byte_search.h"

namespace lapforge {

namespace {

constexpr std::size_t kTimeStart = 0, kTimeWidth = 8;
constexpr std::size_t kDateStart = 9, kDateWidth = 10;
constexpr std::size_t kTypeStart = 20, kTypeWidth = 4;
constexpr std::size_t kDriverStart = 25;  // position 26, 1-based

}  // namespace

std::string formatLapTimeRecord(const LapTimeRecord& record) {
    std::string line;
    line.reserve(record.time.size() + record.date.size() + record.type.size() +
                 record.driver.size() + record.team.size() + record.track.size() + 5);
    line += record.time;
    line += ';';
    line += record.date;
    line += ';';
    line += record.type;
    line += ';';
    line += record.driver;
    line += ';';
    line += record.team;
    line += ';';
    line += record.track;
    return line;
}

std::optional<LapTimeFields> splitLapTimeRecord(std::string_view line) {
    if (line.size() < kDriverStart) return std::nullopt;
    const std::size_t driverEnd = findByte(line, ';', kDriverStart);
    if (driverEnd == std::string_view::npos) return std::nullopt;
    const std::size_t teamEnd = findByte(line, ';', driverEnd + 1);
    if (teamEnd == std::string_view::npos) return std::nullopt;

    LapTimeFields fields;
    fields.time = line.substr(kTimeStart, kTimeWidth);
    fields.date = line.substr(kDateStart, kDateWidth);
    fields.type = line.substr(kTypeStart, kTypeWidth);
    fields.driver = line.substr(kDriverStart, driverEnd - kDriverStart);
    fields.team = line.substr(driverEnd + 1, teamEnd - driverEnd - 1);
    fields.track = line.substr(teamEnd + 1);
    return fields;
}

std::optional<LapTimeRecord> parseLapTimeRecord(std::string_view line) {
    const auto fields = splitLapTimeRecord(line);
    if (!fields) return std::nullopt;
    return LapTimeRecord{std::string(fields->time),   std::string(fields->date),
                         std::string(fields->type),   std::string(fields->driver),
                         std::string(fields->team),   std::string(fields->track)};
}

}  // namespace lapforge
