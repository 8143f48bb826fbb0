// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/gp2info_writer.h"

#include "gp2/batch_runner.h"
#include "platform/error.h"
#include "trackfile/track_bytes.h"

namespace lapforge {

namespace fs = std::filesystem;

std::string GP2InfoText(const TrackFileInfo& info) {
    std::string text = "#GP2INFO|Name|" + info.Name + "|Country|" + info.Country + "|Created|" + kGP2InfoCreated +
                       "|Author|" + info.Author + "|Year|" + info.Year + "|Event|" + info.Event + "|Desc|" + info.Desc +
                       "|Laps|" + info.Laps + "|Slot|" + info.Slot + "|Tyre|" + info.Tyre + "|LengthMeters|" +
                       info.LengthMeters;
    // A present race record is closed by its own bar, so two bars stand
    // before the next key; the empty one relies on the next key's bar.
    if (info.LapRecord.empty()) text += "|LapRecord|None Entered";
    else text += "|LapRecord|" + info.LapRecord + "|";
    if (info.LapRecordQualify.empty()) text += "|LapRecordQualify|None Entered|";
    else text += "|LapRecordQualify|" + info.LapRecordQualify + "|";
    return text;
}

std::string GP2InfoBlock(const TrackFileInfo& info) {
    std::string text = GP2InfoText(info);
    if (text.size() > kGP2InfoSize) {
        const std::size_t over = text.size() - kGP2InfoSize;
        throw Error(kErrInvalidArgument,
                    "The GP2Info text is " + std::to_string(over) + (over == 1 ? " character" : " characters") +
                        " too long: a track file holds at most " + std::to_string(kGP2InfoSize) +
                        " characters of GP2Info.",
                    "MakeText");
    }
    text.resize(kGP2InfoSize, '\0');
    return text;
}

void MakeText(const fs::path& path, const TrackFileInfo& info) {
    const std::string block = GP2InfoBlock(info);
    writeTrackBytes(path, 0, block, "MakeText");
}

GP2InfoSaveResult saveGP2Info(AppContext& ctx, const fs::path& path, const TrackFileInfo& info,
                              const TrackSaveDecisions& decisions, bool startBatch) {
    std::string block;
    try {
        block = GP2InfoBlock(info);
    } catch (const Error& e) {
        GP2InfoSaveResult refused;
        refused.outcome = trackNotChanged(e.number(), e.description());
        return refused;
    }
    return saveTrackPatches(ctx, path, {BytePatch{0, block}},
                            {"Save GP2Info", "gp2info.bat", kNowCloseWindow, "The GP2Info was saved", startBatch},
                            decisions);
}

}  // namespace lapforge
