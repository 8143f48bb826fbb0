#include "laptimes/lap_time_database.h"

#include "laptimes/cls_db.h"
#include "platform/error.h"
#include "platform/files.h"

#include <system_error>

namespace lapforge {

namespace fs = std::filesystem;

fs::path timeDatabasePath(const fs::path& appFolder) { return resolveNoCase(appFolder, "Time.lda"); }

fs::path timeDatabaseTempPath(const fs::path& appFolder) { return joinPath(appFolder, "tmpTime.lda"); }

namespace {

void fillRow(LapTimeRow& row, std::string_view line, std::size_t recordNumber) {
    row.recordNumber = recordNumber;
    if (const auto fields = splitLapTimeRecord(line)) {
        row.track = fields->track;
        row.driver = fields->driver;
        row.time = fields->time;
        row.type = fields->type;
    }
}

}  // namespace

LapTimeRow lapTimeRow(std::string_view line, std::size_t recordNumber) {
    LapTimeRow row;
    fillRow(row, line, recordNumber);
    return row;
}

std::vector<LapTimeRow> LoadTimeData(const fs::path& appFolder) {
    const fs::path file = timeDatabasePath(appFolder);
    clsDB db;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        db.RecCount(file);  // creates the empty database
        return {};
    }
    std::vector<LapTimeRow> rows;
    db.forEachRecord(
        file, [&](std::size_t count) { rows.reserve(count); },
        [&](std::string_view line) {
            // Filled in place: a large database lists without copying rows.
            const std::size_t recordNumber = rows.size();
            fillRow(rows.emplace_back(), line, recordNumber);
        });
    return rows;
}

void AddNewTime(const fs::path& appFolder, const LapTimeRecord& record) {
    const std::string text = formatLapTimeRecord(record);
    if (text.find_first_of("\r\n") != std::string::npos) {
        throw Error(kErrInvalidArgument, "A lap time record cannot hold a line break", "AddNewTime");
    }
    clsDB().SaveNew(timeDatabasePath(appFolder), text);
}

std::vector<LapTimeRow> DeleteTime(const fs::path& appFolder, int pos) {
    clsDB().DeleteRecord(timeDatabasePath(appFolder), timeDatabaseTempPath(appFolder), pos - 1);
    return LoadTimeData(appFolder);
}

int rowToSelectAfterDelete(int pos, int rowCount) {
    if (rowCount <= 0) return 0;
    return pos > rowCount ? rowCount : pos;
}

std::optional<DeleteOutcome> DeleteSelectedTime(const fs::path& appFolder, int selectedPos) {
    if (selectedPos < 1) return std::nullopt;
    DeleteOutcome outcome;
    outcome.rows = DeleteTime(appFolder, selectedPos);
    outcome.selected = rowToSelectAfterDelete(selectedPos, static_cast<int>(outcome.rows.size()));
    return outcome;
}

}  // namespace lapforge
