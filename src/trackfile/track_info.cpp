// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/track_info.h"

#include "platform/error.h"
#include "platform/size_limit.h"
#include "trackfile/gp2info_writer.h"
#include "trackfile/original_tracks.h"
#include "trackfile/track_bytes.h"
#include "trackfile/track_messages.h"

namespace lapforge {

namespace fs = std::filesystem;

namespace {

// The window bounds both the "#GP2INFO" search and readBlock: a key or closing bar past byte 4000
// is not seen, so a value cut off by the window throws instead of being read short.
constexpr std::size_t kInfoWindow = 4000;  // the reader looks at the first 4000 bytes
constexpr const char* kSource = "ReadTrackInfo";

// Reads the #GP2INFO entries from the buffer.  Each key's first occurrence
// counts, wherever it lies; a missing key leaves its field alone.
void readBlock(const std::string& buffer, const fs::path& path, TrackFileInfo& info) {
    for (const TrackInfoField& field : trackInfoFields()) {
        // Bars on both sides keep "|LapRecord|" from matching inside "|LapRecordQualify|". The
        // search covers the whole buffer, not only the text after "#GP2INFO".
        const std::string key = std::string("|") + field.key + "|";
        const std::size_t at = buffer.find(key);
        if (at == std::string::npos) continue;
        const std::size_t start = at + key.size();
        // The value runs up to the next bar. For example, "|Laps|71|" starts just after "|Laps|"
        // and gives "71".
        const std::size_t end = buffer.find('|', start);
        if (end == std::string::npos) {
            throw Error(kErrInvalidArgument,
                        "The GP2Info entry " + std::string(field.key) + " of " + path.string() +
                            " has no closing bar within the first 4000 bytes.",
                        kSource);
        }
        std::string value = buffer.substr(start, end - start);
        const bool isRecord = field.member == &TrackFileInfo::LapRecord ||
                              field.member == &TrackFileInfo::LapRecordQualify;
        // "None Entered" for either lap record leaves that field untouched, so a cleared info
        // keeps it empty.
        if (isRecord && value == "None Entered") continue;
        // Fields are assigned one by one in table order, so a later key without a closing bar
        // throws after the earlier fields were already written.
        info.*field.member = std::move(value);
    }
}

}  // namespace

const std::array<TrackInfoField, 12>& trackInfoFields() {
    // The table is built once. Its order sets the order in which fields are filled and therefore
    // which fields are set when a throw happens.
    static const std::array<TrackInfoField, 12> fields = {{
        {"Name", &TrackFileInfo::Name},
        {"Country", &TrackFileInfo::Country},
        {"Year", &TrackFileInfo::Year},
        {"Author", &TrackFileInfo::Author},
        {"Laps", &TrackFileInfo::Laps},
        {"Tyre", &TrackFileInfo::Tyre},
        {"LengthMeters", &TrackFileInfo::LengthMeters},
        {"LapRecord", &TrackFileInfo::LapRecord},
        {"LapRecordQualify", &TrackFileInfo::LapRecordQualify},
        {"Slot", &TrackFileInfo::Slot},
        {"Event", &TrackFileInfo::Event},
        {"Desc", &TrackFileInfo::Desc},
    }};
    return fields;
}

bool IsGP2TrackFile(const fs::path& path) {
    // An oversized file gives false without being read, whereas ReadTrackInfo throws for it.
    if (!tooLargeFor(path, kTrackFileLimit, kTrackFileKind).empty()) return false;
    try {
        // These are the same three tests as in ReadTrackInfo, in the same order. Here, though, a
        // read error becomes false rather than reaching the caller.
        if (readTrackBytes(path, 0, kInfoWindow, kSource).find("#GP2INFO") != std::string::npos) return true;
        TrackFileInfo ignored;
        // RecogniseOriginalTrack writes into its info argument, so a throwaway is passed to keep
        // this check free of effects.
        if (RecogniseOriginalTrack(path, ignored)) return true;
        const std::uintmax_t size = trackFileSize(path, kSource);
        // For a file of 1000 bytes this reads offsets 992 to 994. After "jam" come one separator
        // byte and four checksum bytes.
        return size >= 8 && readTrackBytes(path, size - 8, 3, kSource) == "jam";
    } catch (const Error&) {
        return false;
    }
}

TrackReadResult ReadTrackInfo(const fs::path& path, TrackFileInfo& info) {
    TrackReadResult result;
    // The size limit is checked before anything is read, so an oversized file never reaches
    // readTrackBytes.
    if (const std::string tooLarge = tooLargeFor(path, kTrackFileLimit, kTrackFileKind); !tooLarge.empty()) {
        throw Error(kErrBadFileFormat, tooLarge, kSource);
    }
    const std::string buffer = readTrackBytes(path, 0, kInfoWindow, kSource);

    if (buffer.find("#GP2INFO") != std::string::npos) {
        readBlock(buffer, path, info);
        result.accepted = true;
        result.source = TrackInfoSource::Block;
    } else if (RecognisedTrack known = RecogniseOriginalTrack(path, info)) {
        result.accepted = true;
        result.source = TrackInfoSource::KnownCircuit;
        result.yearLabel = known.yearLabel;
    } else {
        // A GP2 track file ends with its jam list: the last name's "jam",
        // one separator byte and the four checksum bytes.
        const std::uintmax_t size = trackFileSize(path, kSource);
        // This check must come first, because `size - 8` is unsigned and would wrap around for a
        // shorter file.
        if (size < 8) {
            throw Error(kErrBadRecordNumber,
                        path.string() + " is too short to be a GP2 track file (" + std::to_string(size) +
                            (size == 1 ? " byte)." : " bytes)."),
                        kSource);
        }
        // A tail other than "jam" leaves the default NotATrack with accepted false, and no
        // exception is thrown.
        if (readTrackBytes(path, size - 8, 3, kSource) == "jam") {
            result.accepted = true;
            result.source = TrackInfoSource::UnmarkedTrack;
        }
    }
    // Both flags simply follow acceptance, whichever source accepted the file.
    result.advancedSettingsEnabled = result.accepted;
    result.dragEnabled = result.accepted;
    return result;
}

Question addGP2InfoQuestion() {
    Question question;
    question.text = std::string(kMsgMissingGP2Info) + "\n" + kMsgAddGP2Info;
    question.icon = Icon::None;
    return question;
}

GP2InfoOffer offerGP2Info(AppContext& ctx, const fs::path& path, const TrackFileInfo& info,
                          const ExamineDecisions& decisions) {
    GP2InfoOffer offer;
    // A missing callback counts as No: nothing is saved, `written` stays false and the outcome
    // stays empty.
    if (!decisions.addGP2Info || !decisions.addGP2Info(addGP2InfoQuestion())) return offer;
    // The lfcheck question is passed through to the save, which asks it only if it needs to.
    GP2InfoSaveResult saved = saveGP2Info(ctx, path, info, TrackSaveDecisions{decisions.goOnWithoutLfcheck});
    offer.written = saved.written;
    offer.outcome = std::move(saved.outcome);
    return offer;
}

TrackReadResult examineTrackFile(AppContext& ctx, const fs::path& path, TrackFileInfo& info,
                                 const ExamineDecisions& decisions) {
    // Errors from the reader propagate before any message or offer, so `info` may already be
    // partly filled when the caller catches them.
    TrackReadResult result = ReadTrackInfo(path, info);
    if (result.source == TrackInfoSource::NotATrack) {
        // Block and KnownCircuit results need neither the note nor the offer.
        result.outcome.note(kMsgNotATrackFile);
    } else if (result.source == TrackInfoSource::UnmarkedTrack) {
        GP2InfoOffer offer = offerGP2Info(ctx, path, info, decisions);
        result.blockAdded = offer.written;
        // The save's report travels in the result's outcome, so the caller shows it together with
        // any other messages.
        result.outcome.add(std::move(offer.outcome));
    }
    return result;
}

}  // namespace lapforge
