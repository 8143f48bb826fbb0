// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/old_formats.h"

#include <random>
#include <stdexcept>

namespace lapforge::test {
namespace {

void putText(std::string& bytes, std::size_t at, std::size_t width, const std::string& text) {
    if (text.size() > width) throw std::invalid_argument("field too long: " + text);
    std::string padded = text;
    padded.resize(width, ' ');
    bytes.replace(at, width, padded);
}

void putString(std::string& bytes, std::size_t at, const std::string& text) {
    if (text.size() > 255) throw std::invalid_argument("string too long");
    bytes[at] = static_cast<char>(text.size());
    bytes.replace(at + 1, text.size(), text);
}

}  // namespace

WinTrackManFile::WinTrackManFile() : bytes_(16 * 896, '\0') {}

WinTrackManFile& WinTrackManFile::slot(int n, const WinTrackManSlot& s) {
    const std::size_t r = static_cast<std::size_t>(n - 1) * 896;
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(r), bytes_.begin() + static_cast<std::ptrdiff_t>(r + 896),
              '\0');
    putString(bytes_, r + 0, s.path);
    putString(bytes_, r + 256, s.name);
    putString(bytes_, r + 283, s.country);
    putString(bytes_, r + 337, s.adjective);
    bytes_[r + 364] = static_cast<char>(s.lengthLo);
    bytes_[r + 365] = static_cast<char>(s.lengthHi);
    bytes_[r + 366] = static_cast<char>(s.laps & 0xFF);
    bytes_[r + 367] = static_cast<char>(s.laps >> 8);
    bytes_[r + 368] = static_cast<char>(s.ware & 0xFF);
    bytes_[r + 369] = static_cast<char>(s.ware >> 8);
    putString(bytes_, r + 380, s.bigPic);
    putString(bytes_, r + 640, s.smallPic);
    return *this;
}

WinTrackManFile& WinTrackManFile::poke(int n, std::size_t offset, std::uint8_t byte) {
    bytes_[static_cast<std::size_t>(n - 1) * 896 + offset] = static_cast<char>(byte);
    return *this;
}

Season10File::Season10File() : bytes_(16 * 893, ' ') {
    for (int n = 1; n <= 16; ++n) slot(n, {"No Data", "No Data", "No Data", "No Data", "No", "", "", "", "No"});
}

Season10File& Season10File::slot(int n, const FixedSlot& s) {
    const std::size_t r = static_cast<std::size_t>(n - 1) * 893;
    putText(bytes_, r + 0, 200, s.path);
    putText(bytes_, r + 200, 20, s.country);
    putText(bytes_, r + 220, 20, s.adjective);
    putText(bytes_, r + 240, 30, s.name);
    putText(bytes_, r + 270, 3, s.laps);
    putText(bytes_, r + 273, 200, s.smallPic);
    putText(bytes_, r + 473, 200, s.bigPic);
    putText(bytes_, r + 673, 4, s.length);
    putText(bytes_, r + 677, 16, "not read here");
    putText(bytes_, r + 693, 200, "not read either");
    return *this;
}

Season12File::Season12File() : bytes_(17 * 578, 'X') {
    for (int n = 1; n <= 16; ++n) {
        slot(n, {"NoLf", "NoLf", "NoLf", "NoLf", "NoL", "NoLf", "NoLf", "NoLf", "NoLf"});
    }
}

Season12File& Season12File::slot(int n, const FixedSlot& s) {
    const std::size_t r = static_cast<std::size_t>(n - 1) * 578;
    putText(bytes_, r + 0, 22, s.name);
    putText(bytes_, r + 22, 22, s.country);
    putText(bytes_, r + 44, 22, s.adjective);
    putText(bytes_, r + 66, 3, s.laps);
    putText(bytes_, r + 69, 5, s.ware);
    putText(bytes_, r + 74, 100, s.smallPic);
    putText(bytes_, r + 174, 100, s.bigPic);
    putText(bytes_, r + 274, 100, s.path);
    putText(bytes_, r + 374, 100, "not read");
    putText(bytes_, r + 474, 4, s.length);
    putText(bytes_, r + 478, 52, "not read");
    putText(bytes_, r + 530, 48, "not read");
    return *this;
}

std::string oldLapRecordBytes(const OldLapRecord& r) {
    std::string bytes(126, ' ');
    putText(bytes, 0, 22, r.track);
    putText(bytes, 22, 8, r.qualTime);
    putText(bytes, 30, 8, r.raceTime);
    putText(bytes, 38, 12, r.qualTeam);
    putText(bytes, 50, 12, r.raceTeam);
    putText(bytes, 62, 22, r.qualDriver);
    putText(bytes, 84, 22, r.raceDriver);
    putText(bytes, 106, 10, r.qualDate);
    putText(bytes, 116, 10, r.raceDate);
    return bytes;
}

std::string noiseBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

}  // namespace lapforge::test
