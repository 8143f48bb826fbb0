// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/random_season.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "season/season_file.h"
#include "season/season_schema.h"
#include "trackfile/original_tracks.h"
#include "trackfile/track_info.h"
#include "trackfile/track_messages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

// The whole part of (random value x u), kept inside 0..u whatever the source
// gives, so that a faulty source can never reach outside the draw array.
std::size_t drawIndex(RandomSource& random, std::size_t u) {
    const double x = random.next() * static_cast<double>(u);
    if (!(x > 0.0)) return 0;
    return std::min(static_cast<std::size_t>(std::floor(x)), u);
}

void writeSlot(AppContext& ctx, const SeasonDocument& doc, int slot, const fs::path& path, const TrackFileInfo& info) {
    const std::string section = trackSection(slot);
    auto write = [&](const char* key, const std::string& value) {
        ctx.misc.WriteINI(section, key, value, doc.WorkingCopy);
    };
    write(seasonKey(&SlotData::adjective), CountryAdjective(info.Country));
    write(seasonKey(&SlotData::country), info.Country);
    write(seasonKey(&SlotData::laps), info.Laps);
    write(seasonKey(&SlotData::length), info.LengthMeters);
    write(seasonKey(&SlotData::name), info.Name);
    write(seasonKey(&SlotData::trackFile), path.string());
    write(seasonKey(&SlotData::tyreWear), info.Tyre);
    write(seasonKey(&SlotData::qualifyingTime), info.LapRecordQualify);
    write(seasonKey(&SlotData::raceTime), info.LapRecord);
    for (const char* key : {seasonKey(&SlotData::qualifyingDriver), seasonKey(&SlotData::raceDriver),
                            seasonKey(&SlotData::qualifyingTeam), seasonKey(&SlotData::raceTeam),
                            seasonKey(&SlotData::qualifyingDate), seasonKey(&SlotData::raceDate)})
        write(key, "");
}

}  // namespace

std::vector<fs::path> ListTrackFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (lowerCase(p.extension().string()) == ".dat" && isPlainFile(p)) files.push_back(p);
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const std::string la = lowerCase(a.filename().string()), lb = lowerCase(b.filename().string());
        return la != lb ? la < lb : a.filename().string() < b.filename().string();
    });
    return files;
}

std::vector<RandomDraw> drawRandomSeason(AppContext& ctx, SeasonDocument& doc, const std::vector<fs::path>& candidates,
                                         const RandomSeasonDecisions& decisions) {
    if (candidates.size() < 16) {
        throw Error(kErrInvalidArgument, "A random season needs 16 track files or more.");
    }
    // The draw array holds candidate numbers 1..N at indices 0..N-1.
    std::vector<int> draw(candidates.size());
    for (std::size_t i = 0; i < draw.size(); ++i) draw[i] = static_cast<int>(i + 1);

    // Thinning to sixteen: the element at a random lower index is replaced
    // by the last one, which is never the one dropped.
    while (draw.size() - 1 > 15) {
        const std::size_t u = draw.size() - 1;
        draw[drawIndex(ctx.random, u)] = draw[u];
        draw.pop_back();
    }

    std::vector<RandomDraw> draws;
    ProfileSession session(ctx.misc);  // the season is written once, at the end
    for (int s = 1; s <= 16; ++s) {
        const std::size_t u = draw.size() - 1;
        const std::size_t r = drawIndex(ctx.random, u);
        RandomDraw d;
        d.slot = s;
        d.candidate = draw[r];
        d.path = candidates[static_cast<std::size_t>(d.candidate - 1)];
        if (s != 16) {
            draw[r] = draw[u];
            draw.pop_back();
        }
        TrackFileInfo info;  // ClearInfo
        bool accepted = false;
        Outcome examined;
        try {
            TrackReadResult read = examineTrackFile(ctx, d.path, info, decisions.examine);
            accepted = static_cast<bool>(read);
            examined = std::move(read.outcome);
        } catch (const Error&) {
            // A file the reader cannot read (empty, too short, cut off inside
            // its #GP2INFO block) is no track file: the slot keeps its track.
            examined.note(kMsgNotATrackFile);
        }
        if (!examined.empty() && decisions.inform) decisions.inform(examined);
        if (accepted) {
            writeSlot(ctx, doc, s, d.path, info);
            d.written = true;
        }
        draws.push_back(std::move(d));
    }
    return draws;
}

std::optional<Question> randomSeasonQuestion(AppContext& ctx, const SeasonDocument& doc, const fs::path& folder) {
    int filled = 0;
    for (int n = 1; n <= 16; ++n) {
        const std::string track =
            n == doc.CurrentSlot ? doc.trackPanel.trackFile
                                 : ctx.misc.ReadINI(trackSection(n), seasonKey(&SlotData::trackFile), doc.WorkingCopy);
        if (!track.empty()) ++filled;
    }
    if (filled == 0 || ListTrackFiles(folder).size() < 16) return std::nullopt;
    Question question;
    question.text = "Random Season puts sixteen tracks drawn from " + folder.string() +
                    " on the slots. The tracks and records of the " + std::to_string(filled) +
                    (filled == 1 ? " filled slot are" : " filled slots are") + " replaced. Draw a random season?";
    question.defaultNo = true;
    return question;
}

SortedTrackFiles SortOutTrackFiles(const std::vector<fs::path>& files) {
    SortedTrackFiles sorted;
    for (const fs::path& file : files) {
        bool track = false;
        try {
            TrackFileInfo info;
            track = static_cast<bool>(ReadTrackInfo(file, info));
        } catch (const Error&) {
            track = false;  // unreadable, too short or cut off: no track file
        }
        (track ? sorted.tracks : sorted.others).push_back(file);
    }
    return sorted;
}

std::string skippedFilesNote(const std::vector<fs::path>& skipped) {
    if (skipped.empty()) return {};
    std::string text = skipped.size() == 1 ? "Not a GP2 track file, left out: " : "Not GP2 track files, left out: ";
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        if (i > 0) text += ", ";
        text += skipped[i].filename().string();
    }
    return text + ".";
}

RandomSeasonResult randomSeason(AppContext& ctx, SeasonDocument& doc, const fs::path& folder,
                                const RandomSeasonDecisions& decisions) {
    RandomSeasonResult result;
    SortedTrackFiles sorted = SortOutTrackFiles(ListTrackFiles(folder));
    result.skipped = std::move(sorted.others);
    const std::vector<fs::path>& candidates = sorted.tracks;
    if (candidates.size() < 16) {
        result.outcome.note(kTooFewTracksMessage);
        return result;
    }
    // As a click on the season's root node: the slot on display is stored
    // and no slot is current any more.
    StoreTrackSlot(ctx, doc, doc.CurrentSlot);
    doc.CurrentSlot = 0;
    try {
        result.draws = drawRandomSeason(ctx, doc, candidates, decisions);
    } catch (...) {
        doc.markChanged();
        throw;
    }
    doc.markChanged();
    result.drawn = true;
    return result;
}

}  // namespace lapforge
