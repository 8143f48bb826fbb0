// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/cc_setup.h"

#include "gp2/batch_runner.h"
#include "platform/files.h"
#include "trackfile/track_bytes.h"
#include "trackfile/track_messages.h"

#include <fstream>
#include <utility>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kSearchWindow = 4000;
constexpr std::size_t kNulRun = 98;
constexpr int kWingGearBias = 151;  // wings and gears are stored as value + 151
constexpr int kCompoundBias = 52;   // compounds A..D are stored as '4'..'7'
constexpr std::uintmax_t kRecordSpan = kCCFuelOffset + 2;

enum Offset {
    kFrontWing = 1,
    kRearWing = 2,
    kFirstGear = 3,
    kCompound = 9,
    kBrake = 10,
    kGrip = 12,
    kAccel = 20,
    kAir = 22
};

// The number a box holds, compared as a number: optional blanks, an optional
// sign and digits; anything else counts as 0.  Saturates far outside every
// range so that a long run of digits still compares as "above the top".
long long valueOf(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 1'000'000'000LL) n = 1'000'000'000LL;
    }
    return negative ? -n : n;
}

bool isWholeNumber(const std::string& text) {
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return text.size() <= 6;
}

struct Range {
    long long top;
    const char* empty;
    long long bottom = 0;
};

Range rangeOf(CCBox box) {
    switch (box) {
        case CCBox::FrontWing:
        case CCBox::RearWing: return {20, "0"};
        case CCBox::Grip: return {100, "100"};
        case CCBox::BrakeBalance: return {32, "0", -32};
        case CCBox::Acceleration:
        case CCBox::AirResistance: return {100, "0"};
        case CCBox::Fuel: return {32767, "0"};
    }
    return {0, "0"};
}

unsigned char asByte(long long value) { return static_cast<unsigned char>(value & 0xFF); }

std::string gearName(std::size_t gear) {
    std::string label = ccGearLabels()[gear];
    if (!label.empty() && label.back() == ':') label.pop_back();
    return label;
}

}  // namespace

std::optional<CCSetupRecord> FindCCSetup(const fs::path& path) {
    const char* source = "FindCCSetup";
    const std::uintmax_t size = trackFileSize(path, source);
    // The window is the 4000 bytes before the last byte; it must lie inside the file.
    if (size < kSearchWindow + 1) {
        throw Error(kErrBadRecordNumber,
                    path.string() + " is too short to hold a computer-car setup (" + std::to_string(size) +
                        " bytes; the search needs at least 4001).",
                    source);
    }
    const std::uintmax_t windowStart = size - kSearchWindow - 1;
    const std::string window = readTrackBytes(path, windowStart, kSearchWindow, source);

    const std::size_t jams = findIgnoringCase(window, "gamejams\\");
    if (jams == std::string::npos) return std::nullopt;
    // Only what lies before the jam list counts (its first letter included).
    const std::string cut = window.substr(0, jams + 1);

    std::size_t start;
    if (const std::size_t pdh = findIgnoringCase(cut, "pdh"); pdh != std::string::npos) {
        start = pdh + 3;
    } else {
        const std::size_t run = cut.find(std::string(kNulRun, '\0'));
        if (run == std::string::npos) return std::nullopt;
        const std::size_t after = cut.find_first_not_of('\0', run);
        if (after == std::string::npos) return std::nullopt;
        start = after - 1;  // the record begins on the last NUL of the run
    }

    CCSetupRecord record;
    record.position = windowStart + start;
    if (record.position + kRecordSpan > size) return std::nullopt;
    const std::string bytes = readTrackBytes(path, record.position, static_cast<std::size_t>(kRecordSpan), source);
    if (bytes.size() != kRecordSpan) throw Error(kErrFileIO, "Cannot read " + path.string(), source);
    for (std::size_t i = 0; i < kCCSetupSize; ++i) record.bytes[i] = static_cast<unsigned char>(bytes[i]);
    const auto lo = static_cast<unsigned char>(bytes[kCCFuelOffset]);
    const auto hi = static_cast<unsigned char>(bytes[kCCFuelOffset + 1]);
    record.fuel = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    return record;
}

namespace {

// The 29 bytes from S: the record, the two bytes between (as the file has
// them) and the fuel value.
std::string ccSetupSpan(const fs::path& path, std::uintmax_t S, const CCSetupBytes& bytes, std::int16_t fuel) {
    std::string span = readTrackBytes(path, S, static_cast<std::size_t>(kRecordSpan), "WriteCCSetup");
    if (span.size() != kRecordSpan) throw Error(kErrFileIO, "Cannot read " + path.string(), "WriteCCSetup");
    for (std::size_t i = 0; i < kCCSetupSize; ++i) span[i] = static_cast<char>(bytes[i]);
    const auto value = static_cast<std::uint16_t>(fuel);
    span[kCCFuelOffset] = static_cast<char>(value & 0xFF);
    span[kCCFuelOffset + 1] = static_cast<char>(value >> 8);
    return span;
}

}  // namespace

void WriteCCSetup(const fs::path& path, std::uintmax_t S, const CCSetupBytes& bytes, std::int16_t fuel) {
    const char* source = "WriteCCSetup";
    const std::uintmax_t size = trackFileSize(path, source);
    if (S + kRecordSpan > size) {
        throw Error(kErrInvalidArgument,
                    "The computer-car setup at byte " + std::to_string(S) + " does not lie inside " + path.string(),
                    source);
    }
    writeTrackBytes(path, S, ccSetupSpan(path, S, bytes, fuel), source);
}

const std::array<const char*, 6>& ccGearLabels() {
    static const std::array<const char*, 6> labels = {
        "1st Gear:", "2nd Gear:", "3rd Gear:", "4th Gear:", "5th Gear:", "6th Gear:"};
    return labels;
}

std::string LeaveCCBox(CCBox box, const std::string& text) {
    const Range range = rangeOf(box);
    if (text.empty()) return range.empty;
    const long long value = valueOf(text);
    if (value > range.top) return std::to_string(range.top);
    if (value < range.bottom) return std::to_string(range.bottom);
    return text;
}

void LeaveCCBoxes(CCSetupBoxes& b) {
    b.txtFWing = LeaveCCBox(CCBox::FrontWing, b.txtFWing);
    b.txtRWing = LeaveCCBox(CCBox::RearWing, b.txtRWing);
    b.txtGrip = LeaveCCBox(CCBox::Grip, b.txtGrip);
    b.txtBrack = LeaveCCBox(CCBox::BrakeBalance, b.txtBrack);
    b.txtAcce = LeaveCCBox(CCBox::Acceleration, b.txtAcce);
    b.txtAir = LeaveCCBox(CCBox::AirResistance, b.txtAir);
    b.txtFuel = LeaveCCBox(CCBox::Fuel, b.txtFuel);
}

std::optional<std::string> CCBoxRangeProblem(CCBox box, const std::string& text) {
    if (text.empty()) return std::nullopt;
    const Range range = rangeOf(box);
    const long long value = valueOf(text);
    if (value >= range.bottom && value <= range.top) return std::nullopt;
    const char* name = "";
    switch (box) {
        case CCBox::FrontWing: name = "Front Wing"; break;
        case CCBox::RearWing: name = "Rear Wing"; break;
        case CCBox::Grip: name = "Track Grip"; break;
        case CCBox::BrakeBalance: name = "Brake balance"; break;
        case CCBox::Acceleration: name = "Acceleration"; break;
        case CCBox::AirResistance: name = "Air Resistance"; break;
        case CCBox::Fuel: name = "Fuel Consumption"; break;
    }
    return std::string(name) + " must be a number from " + std::to_string(range.bottom) + " to " +
           std::to_string(range.top) + ".";
}

std::optional<CCBoxProblem> CCBoxOutOfRange(const CCSetupBoxes& b) {
    const std::pair<CCBox, const std::string*> boxes[] = {
        {CCBox::FrontWing, &b.txtFWing}, {CCBox::RearWing, &b.txtRWing},    {CCBox::Acceleration, &b.txtAcce},
        {CCBox::Grip, &b.txtGrip},       {CCBox::AirResistance, &b.txtAir}, {CCBox::BrakeBalance, &b.txtBrack},
        {CCBox::Fuel, &b.txtFuel}};
    for (const auto& [box, text] : boxes)
        if (auto message = CCBoxRangeProblem(box, *text)) return CCBoxProblem{box, std::move(*message)};
    return std::nullopt;
}

std::optional<CCSetupBoxes> ShowCCSetup(const CCSetupRecord& record) {
    const int compound = record.bytes[kCompound] - kCompoundBias;
    if (compound < 0 || compound > 3) return std::nullopt;
    CCSetupBoxes b;
    b.cboTire = compound;
    b.txtFWing = std::to_string(record.bytes[kFrontWing] - kWingGearBias);
    b.txtRWing = std::to_string(record.bytes[kRearWing] - kWingGearBias);
    for (std::size_t g = 0; g < 6; ++g) b.txtGear[g] = std::to_string(record.bytes[kFirstGear + g] - kWingGearBias);
    b.txtAcce = std::to_string(record.bytes[kAccel]);
    b.txtBrack = std::to_string(static_cast<signed char>(record.bytes[kBrake]));
    b.txtGrip = std::to_string(record.bytes[kGrip]);
    b.txtAir = std::to_string(record.bytes[kAir]);
    b.txtFuel = std::to_string(record.fuel);
    return b;
}

CCSetupBytes BuildCCSetup(const CCSetupBytes& original, const CCSetupBoxes& b) {
    const char* source = "BuildCCSetup";
    CCSetupBytes out = original;
    for (std::size_t g = 0; g < 6; ++g) {
        const std::string& text = b.txtGear[g];
        if (text.empty()) throw Error(kErrInvalidArgument, "Please enter a value for the " + gearName(g) + ".", source);
        const long long value = isWholeNumber(text) ? valueOf(text) : -1000;
        if (value + kWingGearBias < 0 || value + kWingGearBias > 255) {
            throw Error(kErrInvalidArgument,
                        "The " + gearName(g) + " value \"" + text +
                            "\" does not fit: a gear lies between -151 and 104.",
                        source);
        }
        out[kFirstGear + g] = asByte(value + kWingGearBias);
    }
    if (b.cboTire < 0 || b.cboTire > 3)
        throw Error(kErrInvalidArgument, "Please choose a tyre compound A to D.", source);
    // The other boxes have been brought into their ranges, so each fits its byte.
    auto clamped = [](CCBox box, const std::string& text) { return valueOf(LeaveCCBox(box, text)); };
    out[kFrontWing] = asByte(clamped(CCBox::FrontWing, b.txtFWing) + kWingGearBias);
    out[kRearWing] = asByte(clamped(CCBox::RearWing, b.txtRWing) + kWingGearBias);
    out[kCompound] = asByte(b.cboTire + kCompoundBias);
    out[kGrip] = asByte(clamped(CCBox::Grip, b.txtGrip));
    out[kBrake] = asByte(clamped(CCBox::BrakeBalance, b.txtBrack));
    out[kAccel] = asByte(clamped(CCBox::Acceleration, b.txtAcce));
    out[kAir] = asByte(clamped(CCBox::AirResistance, b.txtAir));
    return out;
}

std::int16_t ccFuelValue(const std::string& txtFuel) {
    return static_cast<std::int16_t>(valueOf(LeaveCCBox(CCBox::Fuel, txtFuel)));
}

CCSetupOpening openCCSetup(const fs::path& path) {
    CCSetupOpening opening;
    const std::optional<CCSetupRecord> record = FindCCSetup(path);
    if (!record) {
        opening.outcome.note(kMsgNoCCSetup);
        return opening;
    }
    std::optional<CCSetupBoxes> boxes = ShowCCSetup(*record);
    if (!boxes) {
        opening.outcome.note(kMsgBadCCSetup);
        return opening;
    }
    CCSetupDialog dialog;
    dialog.path = path;
    dialog.caption = "Advanced Track Settings [" + path.filename().string() + "]";
    dialog.record = *record;
    dialog.boxes = std::move(*boxes);
    opening.dialog = std::move(dialog);
    return opening;
}

CCSetupSaveResult saveCCSetup(AppContext& ctx, CCSetupDialog& dialog, const TrackSaveDecisions& decisions,
                              bool startBatch) {
    LeaveCCBoxes(dialog.boxes);
    std::string span;
    try {
        const CCSetupBytes bytes = BuildCCSetup(dialog.record.bytes, dialog.boxes);
        if (dialog.record.position + kRecordSpan > trackFileSize(dialog.path, "WriteCCSetup")) {
            throw Error(kErrInvalidArgument,
                        "The computer-car setup at byte " + std::to_string(dialog.record.position) +
                            " does not lie inside " + dialog.path.string(),
                        "WriteCCSetup");
        }
        span = ccSetupSpan(dialog.path, dialog.record.position, bytes, ccFuelValue(dialog.boxes.txtFuel));
    } catch (const Error& e) {
        CCSetupSaveResult refused;
        refused.outcome = trackNotChanged(e.number(), e.description());
        return refused;
    }
    return saveTrackPatches(
        ctx, dialog.path, {BytePatch{dialog.record.position, span}},
        {"Save computer-car setup", "Setup.bat", kCloseWindowNow, "The setup was saved", startBatch}, decisions);
}

}  // namespace lapforge
