// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "laptimes/lap_time_record.h"
#include "platform/error.h"
#include "platform/outcome.h"
#include "program/app_context.h"
#include "season/season_document.h"
#include "season/season_model.h"

#include <functional>
#include <optional>
#include <string>

namespace lapforge {

// The database record of the slot's qualifying or race lap record as the
// panel holds it: time;date;type;driver;team;track name.
LapTimeRecord slotRecord(const SlotData& panel, RecordKind kind);

// cmdSaveQual / cmdSaveRace: appends the slot's record to Time.lda, nothing
// checked (the caller then lists the database again with LoadTimeData).
void SaveSlotRecord(AppContext& ctx, const SlotData& panel, RecordKind kind);

// Puts a database line into the panel's qualifying fields when its type
// (positions 21-24) is "Qual", otherwise into the race fields; the record's
// track name is not used.  Error 5 for a line that is no record; the panel is
// then unchanged.  (A record's time and date always have their full widths,
// so the entry masks never add to them.)
void applyRecordToPanel(SlotData& panel, const std::string& line);

// What became of a drop of a lap-time row.
enum class DropResult {
    Stored,    // the record is in the target slot
    NoTarget,  // dropped outside any node, or on the root: nothing stored
    Failed,    // an error, reported under "DropTime"
    Declined,  // a record of another track than the slot's, and the user said No
};

// The question of a drop of a lap-time row.
struct TimeDropDecisions {
    // The record was set at another track than the slot's: put it there all
    // the same?  (Yes/No, No the default.)
    std::function<bool(const Question&)> putOnOtherTrack;
};

struct TimeDropResult {
    DropResult result = DropResult::NoTarget;
    Outcome outcome;             // NoTarget: "You can't drop this here"
    std::optional<Error> error;  // Failed: the error, for the standard error report
};

// The drop of a lap-time row onto the season tree.  `data` is the dropped
// text (the row's "Pos."), `targetKey` the key of the node under the drop
// point ("" over empty space).  The slot that was current is stored first;
// the record goes into the target slot (a node's slot is characters 2-3 of
// its key minus 10); afterwards the panel shows the slot that was shown
// before and CurrentSlot is what it was.  The dropped row and its record are
// checked before anything else changes, so a failed drop leaves the panel and
// CurrentSlot as they were.  When the record's track name (its last field)
// and the slot's "Name" are both given and differ (blanks around them and
// letter case aside), decisions.putOnOtherTrack is asked first.  The
// caller clears the tree's drop-target mark in every case.
TimeDropResult dropTime(AppContext& ctx, SeasonDocument& doc, const std::string& data, const std::string& targetKey,
                        const TimeDropDecisions& decisions);

// Writes into all sixteen slots of the working copy: `time` as "QTime" and
// "RTime", "Drevanholt" as the drivers, "Microprose" as the teams and today's
// date (yyyy-mm-dd) as "QDate" and "RDate".  The other keys are not touched.
// A time holding a line break is refused (Error 5) before anything is written.
void ResetAllRecords(AppContext& ctx, const SeasonDocument& doc, const std::string& time);

// The question of Tools > Reset all records...: the time typed into an input
// box (`prompt`, `title`, the box's `defaultText`); nullopt when cancelled.
struct ResetRecordsDecisions {
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText)>
        askTime;
};

// Tools > Reset all records...: stores the current slot, asks for the time
// ("Set all records to:", title "Reset Records", default "3:00.000"),
// resets unless the answer is empty or cancelled, and loads the current slot
// again.  True when the records were reset.
bool resetRecords(AppContext& ctx, SeasonDocument& doc, const ResetRecordsDecisions& decisions);

}  // namespace lapforge
