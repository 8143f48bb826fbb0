// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/outcome.h"
#include "program/app_context.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lapforge {

// The files of older versions and of WinTrackMan 1.5 that the converter
// knows, told apart by their exact size (the lap-time database by its name).
enum class OldFileKind {
    WinTrackMan15,  // 14336 bytes: 16 records of 896 bytes
    Season10,       // 14288 bytes: 16 records of 893 bytes (versions 1.0 and 1.1)
    Season12,       // 9826 bytes: 17 records of 578 bytes
    LapDatabase13,  // "database.tdb" in any case: records of 126 bytes
    Season14,       // a season file of the present format ("#LF14"): nothing to convert
    Unknown,
};

inline constexpr std::uintmax_t kWinTrackManSize = 14336;
inline constexpr std::uintmax_t kSeason10Size = 14288;
inline constexpr std::uintmax_t kSeason12Size = 9826;
inline constexpr std::size_t kLapDatabaseRecordSize = 126;

// Recognises a file: the name "database.tdb" (any case) first, then the
// size, then the first five bytes "#LF14" (any case).  Throws Error 53 when
// the file does not exist.
OldFileKind RecogniseOldFile(const std::filesystem::path& input);

// The dialog's caption for a kind, "File Converter - WinTrackMan 1.5 file" ...
std::string converterCaption(OldFileKind kind);

// True for the kinds that Convert accepts.
bool isConvertible(OldFileKind kind);

// The proposed output season file: beside the input, "lf14" + the input's
// name; for a WinTrackMan file the input's name with the extension "lfs"
// (unless that is the input itself).
std::filesystem::path ProposeOutputPath(const std::filesystem::path& input, OldFileKind kind);

// The file list of the dialog shows only these names (case does not matter).
inline constexpr const char* kConverterFilePattern = "*.lfs;*.set;database.tdb";
bool matchesConverterPattern(const std::string& fileName);

// What selecting a file in the dialog shows: the caption, whether Convert
// and the output box are enabled, and the proposed output.  The output box is
// disabled only for the lap-time database, whose times go to Time.lda of
// `appFolder`: that file is what the box shows then.
struct ConverterSelection {
    OldFileKind kind = OldFileKind::Unknown;
    std::string caption;
    bool convertEnabled = false;
    bool outputEnabled = true;
    std::filesystem::path output;
};
// Throws Error 53 when the file does not exist.
ConverterSelection SelectConverterFile(const std::filesystem::path& input, const std::filesystem::path& appFolder);

// The keys of one slot in the order they are written.
using SlotValues = std::vector<std::pair<std::string, std::string>>;
using SeasonValues = std::array<SlotValues, 16>;

// The readers: the 16 slot records of an old season's bytes.  Throw Error 321
// when the bytes are not of the format's size; they never write.
SeasonValues ReadWinTrackManSeason(const std::string& bytes);
SeasonValues ReadSeason10(const std::string& bytes);
SeasonValues ReadSeason12(const std::string& bytes);

// Reads the old season `input` and writes its slots through WriteINI into
// sections "Track 1" .. "Track 16" of `output`, which must exist (Error 53
// otherwise).  The input is read and checked completely before the first
// write, so a bad input leaves `output` untouched.
void ConvertWinTrackMan(AppContext& ctx, const std::filesystem::path& input, const std::filesystem::path& output);
void ConvertSeason10(AppContext& ctx, const std::filesystem::path& input, const std::filesystem::path& output);
void ConvertSeason12(AppContext& ctx, const std::filesystem::path& input, const std::filesystem::path& output);

// A date of an old lap-time database in the program's own form yyyy-mm-dd,
// blank-padded to the field's width: month/day/year ("08/28/1994",
// "8/28/1994"), day/month/year when the first number cannot be a month, and
// day.month.year.  A field that is no such date (blank, already yyyy-mm-dd, a
// two-digit year, no calendar date) is returned as it is.
std::string ProgramDate(const std::string& field);

// The lines that a database.tdb of version 1.3 gives for Time.lda: two per
// record (qualifying, then race), dates through ProgramDate.  The record count is the whole number
// nearest to size / 126, an exact half going to the even number; the bytes
// missing from a last, short record count as blanks.
std::vector<std::string> ReadLapDatabase13(const std::string& bytes);

// What a conversion of the lap-time database added.
struct LapDatabaseAdded {
    int records = 0;         // records with a lap time not yet in Time.lda
    int alreadyPresent = 0;  // records whose two lines Time.lda already held
};

// Appends the lines of ReadLapDatabase13 to AppFolder/Time.lda through
// clsDB::SaveNew, leaving out every line Time.lda already holds (so the same
// database converted twice adds nothing the second time).
LapDatabaseAdded ConvertLapDatabase(AppContext& ctx, const std::filesystem::path& input);

// "1 record (2 lap times) added to the lap-time database /app/Time.lda.",
// followed by " 3 records already in it were not added again." when some were.
std::string LapTimesAddedMessage(const std::filesystem::path& database, const LapDatabaseAdded& added);

struct ConvertResult {
    OldFileKind kind = OldFileKind::Unknown;
    std::filesystem::path output;  // the season file written; empty for the database
    int records = 0;               // lap-time records added
    std::string message;           // for the database: LapTimesAddedMessage, also in the outcome
    Outcome outcome;               // for the database: LapTimesAddedMessage (information icon)
};

// The Convert button.  The lap-time database is added to Time.lda and
// LapTimesAddedMessage is what the outcome tells.  An old season becomes a new season file at `output`
// that starts from the template Mall.lda of the application folder; it is
// built in a temporary file beside `output` and renamed over it only when
// complete, so a failure leaves no partial file.  Throws Error when the file
// cannot be converted, when `output` is the input itself, when the template
// is missing or `output` cannot be written.
// The question after an old season was converted.
inline constexpr const char* kMsgOpenConvertedSeason = "The season is converted. Do you want to open it now?";

ConvertResult convertFile(AppContext& ctx, const std::filesystem::path& input, const std::filesystem::path& output);

}  // namespace lapforge
