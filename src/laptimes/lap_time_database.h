// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "laptimes/lap_time_record.h"
#include "laptimes/lap_time_table.h"

#include <filesystem>
#include <optional>

namespace lapforge {

// AppFolder/Time.lda, found without regard to letter case when it exists.
std::filesystem::path timeDatabasePath(const std::filesystem::path& appFolder);
// AppFolder/tmpTime.lda, the temporary file of a deletion.
std::filesystem::path timeDatabaseTempPath(const std::filesystem::path& appFolder);

// The rows of the lap-time database in file order; a missing Time.lda is
// created empty.  A damaged line (see splitLapTimeRecord) keeps its row with
// empty fields, so positions stay the record numbers; the list shows it by
// damagedLineText.  Reads the file
// once, into one table.
LapTimeTable LoadTimeData(const std::filesystem::path& appFolder);

// Saves the record of the "Add New Time" dialog, of a slot's record button or
// of `laptimes add`, appended to Time.lda (created when missing).  A record
// that lapTimeRecordProblem refuses (one that would not read back as it is:
// a line break, a ";" in driver or team, an incomplete or impossible time or
// date) is refused with Error 5 and its sentence before anything is written.
void AddNewTime(const std::filesystem::path& appFolder, const LapTimeRecord& record);

// Deletes the record shown in row `pos` (1-based "Pos.") through tmpTime.lda,
// reading Time.lda once, piece by piece (memory stays the same whatever its
// size).  Error 62 (nothing written) when there is no such record, Error 321
// (nothing written) when the file holds a line far longer than any record.
void DeleteTimeRecord(const std::filesystem::path& appFolder, int pos);

// DeleteTimeRecord, then the new rows.
LapTimeTable DeleteTime(const std::filesystem::path& appFolder, int pos);

// The number of records of Time.lda, counted piece by piece; a missing
// Time.lda is created empty.
std::size_t CountTimeRecords(const std::filesystem::path& appFolder);

// The 1-based row to select after row `pos` was deleted and the list holds
// `rowCount` rows: the same position, or the new last row; 0 when the list is
// empty.
int rowToSelectAfterDelete(int pos, int rowCount);

// What the "Delete" button asks before it deletes row `pos` (1-based) of
// `rows`, naming the record: "Delete lap time 2 (Monaco, Hill, 1:18.002,
// Qual)?"; a damaged line is named by damagedLineText.
std::string deleteTimeQuestion(const LapTimeTable& rows, int pos);

// The list after the "Delete" button: its rows and the row to select (0 = none).
struct DeleteOutcome {
    LapTimeTable rows;
    int selected = 0;
};

// The "Delete" button with row `selectedPos` (1-based) selected: DeleteTime,
// then the selection of rowToSelectAfterDelete.  nullopt, and nothing
// deleted, while no row is selected (selectedPos 0).
std::optional<DeleteOutcome> DeleteSelectedTime(const std::filesystem::path& appFolder, int selectedPos);

}  // namespace lapforge
