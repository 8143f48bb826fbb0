// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/lap_time_database.h"

#include "laptimes/cls_db.h"
#include "platform/error.h"
#include "platform/files.h"

#include <system_error>

namespace lapforge {

namespace fs = std::filesystem;

fs::path timeDatabasePath(const fs::path& appFolder) { return resolveNoCase(appFolder, "Time.lda"); }

fs::path timeDatabaseTempPath(const fs::path& appFolder) { return joinPath(appFolder, "tmpTime.lda"); }

LapTimeTable LoadTimeData(const fs::path& appFolder) {
    const fs::path file = timeDatabasePath(appFolder);
    clsDB db;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        db.RecCount(file);  // creates the empty database
        return {};
    }
    return LapTimeTable(db.readLines(file));
}

void AddNewTime(const fs::path& appFolder, const LapTimeRecord& record) {
    if (const auto problem = lapTimeRecordProblem(record)) throw Error(kErrInvalidArgument, *problem, "AddNewTime");
    clsDB().SaveNew(timeDatabasePath(appFolder), formatLapTimeRecord(record));
}

void DeleteTimeRecord(const fs::path& appFolder, int pos) {
    clsDB().DeleteRecord(timeDatabasePath(appFolder), timeDatabaseTempPath(appFolder), pos - 1);
}

LapTimeTable DeleteTime(const fs::path& appFolder, int pos) {
    DeleteTimeRecord(appFolder, pos);
    return LoadTimeData(appFolder);
}

std::size_t CountTimeRecords(const fs::path& appFolder) {
    const fs::path file = timeDatabasePath(appFolder);
    clsDB db;
    std::error_code ec;
    if (!fs::exists(file, ec)) db.RecCount(file);  // creates the empty database
    return db.countLines(file);
}

int rowToSelectAfterDelete(int pos, int rowCount) {
    if (rowCount <= 0) return 0;
    return pos > rowCount ? rowCount : pos;
}

std::string deleteTimeQuestion(const LapTimeTable& rows, int pos) {
    const auto r = static_cast<std::size_t>(pos - 1);
    std::string what;
    if (const auto f = splitLapTimeRecord(rows.line(r))) {
        what = std::string(f->track) + ", " + std::string(f->driver) + ", " + std::string(f->time) + ", " +
               std::string(f->type);
    } else {
        what = damagedLineText(rows.line(r));
    }
    return "Delete lap time " + std::to_string(pos) + " (" + what + ")?";
}

std::optional<DeleteOutcome> DeleteSelectedTime(const fs::path& appFolder, int selectedPos) {
    if (selectedPos < 1) return std::nullopt;
    DeleteOutcome outcome;
    outcome.rows = DeleteTime(appFolder, selectedPos);
    outcome.selected = rowToSelectAfterDelete(selectedPos, static_cast<int>(outcome.rows.size()));
    return outcome;
}

}  // namespace lapforge
