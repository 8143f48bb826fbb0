// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/lap_records.h"

#include "laptimes/cls_db.h"
#include "laptimes/lap_time_database.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/text.h"
#include "season/season_file.h"
#include "season/season_schema.h"
#include "season/season_tree.h"

#include <cstdint>

namespace lapforge {

namespace {

// The title of a message box that names none of its own.
constexpr const char* kApplicationTitle = "Lapforge";
constexpr const char* kCannotDropHere = "You can't drop this here";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The record number of a dropped "Pos." text: the whole number minus 1.
std::int32_t recordNumberOf(const std::string& data) {
    std::size_t begin = data.find_first_not_of(' ');
    std::size_t end = data.find_last_not_of(' ');
    if (begin == std::string::npos) throw Error(kErrTypeMismatch, "Type mismatch", "DropTime");
    std::int64_t value = 0;
    for (std::size_t i = begin; i <= end; ++i) {
        if (!isDigit(data[i])) throw Error(kErrTypeMismatch, "Type mismatch", "DropTime");
        value = value * 10 + (data[i] - '0');
        if (value > INT32_MAX) throw Error(kErrOverflow, "Overflow", "DropTime");
    }
    return static_cast<std::int32_t>(value - 1);
}

}  // namespace

LapTimeRecord slotRecord(const SlotData& panel, RecordKind kind) {
    if (kind == RecordKind::Qualifying) {
        return {panel.qualifyingTime,   panel.qualifyingDate, kQualType,
                panel.qualifyingDriver, panel.qualifyingTeam, panel.name};
    }
    return {panel.raceTime, panel.raceDate, kRaceType, panel.raceDriver, panel.raceTeam, panel.name};
}

void SaveSlotRecord(AppContext& ctx, const SlotData& panel, RecordKind kind) {
    AddNewTime(ctx.appFolder, slotRecord(panel, kind));
}

void applyRecordToPanel(SlotData& panel, const std::string& line) {
    const auto record = parseLapTimeRecord(line);
    if (!record) throw Error(kErrInvalidArgument, "Invalid procedure call or argument", "DropTime");
    const bool qual = record->type == kQualType;
    (qual ? panel.qualifyingTime : panel.raceTime) = record->time;
    (qual ? panel.qualifyingDate : panel.raceDate) = record->date;
    (qual ? panel.qualifyingDriver : panel.raceDriver) = record->driver;
    (qual ? panel.qualifyingTeam : panel.raceTeam) = record->team;
}

TimeDropResult dropTime(AppContext& ctx, SeasonDocument& doc, const std::string& data, const std::string& targetKey,
                        const TimeDropDecisions& decisions) {
    TimeDropResult dropped;
    ProfileSession session(ctx.misc);  // the season is read once and written once
    const int p = doc.CurrentSlot;
    if (p != 0) StoreTrackSlot(ctx, doc, p);

    const int n = SlotOfKey(targetKey);
    if (n == 0) {
        // Empty space, or the root, which has no slot.
        dropped.outcome.note(kCannotDropHere, Icon::None, kApplicationTitle);
        return dropped;
    }

    std::string line;
    try {
        line = clsDB().GetRecord(timeDatabasePath(ctx.appFolder), recordNumberOf(data));
        // Checks the record before the panel changes.
        SlotData probe;
        applyRecordToPanel(probe, line);
    } catch (const Error& e) {
        dropped.result = DropResult::Failed;
        dropped.error = e;
        return dropped;
    }

    // A record of another track than the slot's is put there only when the user says so.
    const std::string recordTrack = trimBlanks(line.substr(line.rfind(';') + 1));
    const std::string slotTrack =
        trimBlanks(ctx.misc.ReadINI(trackSection(n), seasonKey(&SlotData::name), doc.WorkingCopy));
    if (!recordTrack.empty() && !slotTrack.empty() && lowerCase(recordTrack) != lowerCase(slotTrack)) {
        Question question;
        question.defaultNo = true;
        question.text = "This lap time was set at " + recordTrack + ", but slot " + std::to_string(n) + " holds " +
                        slotTrack + ". Put it on slot " + std::to_string(n) +
                        " all the same? Its record there is replaced.";
        if (!decisions.putOnOtherTrack || !decisions.putOnOtherTrack(question)) {
            dropped.result = DropResult::Declined;
            return dropped;
        }
    }

    doc.CurrentSlot = n;
    LoadTrackSlot(ctx, doc, n);
    applyRecordToPanel(doc.trackPanel, line);
    StoreTrackSlot(ctx, doc, n);
    if (n != p && p != 0) LoadTrackSlot(ctx, doc, p);
    doc.CurrentSlot = p;
    dropped.result = DropResult::Stored;
    return dropped;
}

void ResetAllRecords(AppContext& ctx, const SeasonDocument& doc, const std::string& time) {
    if (time.find_first_of("\r\n") != std::string::npos) {
        throw Error(kErrInvalidArgument, "A lap time cannot hold a line break", "ResetAllRecords");
    }
    const std::string today = formatIsoDate(ctx.clock.now());
    ProfileSession session(ctx.misc);  // the season is read once and written once
    const std::pair<const char*, std::string> values[] = {
        {seasonKey(&SlotData::qualifyingTime), time},           {seasonKey(&SlotData::raceTime), time},
        {seasonKey(&SlotData::qualifyingDriver), "Drevanholt"}, {seasonKey(&SlotData::raceDriver), "Drevanholt"},
        {seasonKey(&SlotData::qualifyingTeam), "Microprose"},   {seasonKey(&SlotData::raceTeam), "Microprose"},
        {seasonKey(&SlotData::qualifyingDate), today},          {seasonKey(&SlotData::raceDate), today},
    };
    for (int n = 1; n <= 16; ++n) {
        const std::string section = trackSection(n);
        for (const auto& [key, value] : values) ctx.misc.WriteINI(section, key, value, doc.WorkingCopy);
    }
}

bool resetRecords(AppContext& ctx, SeasonDocument& doc, const ResetRecordsDecisions& decisions) {
    if (doc.CurrentSlot != 0) StoreTrackSlot(ctx, doc, doc.CurrentSlot);
    const std::optional<std::string> answer =
        decisions.askTime ? decisions.askTime("Set all records to:", "Reset Records", "3:00.000") : std::nullopt;
    const bool reset = answer && !answer->empty();
    if (reset) ResetAllRecords(ctx, doc, *answer);
    if (doc.CurrentSlot != 0) LoadTrackSlot(ctx, doc, doc.CurrentSlot);
    return reset;
}

}  // namespace lapforge
