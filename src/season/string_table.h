// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace lapforge {

// The program's numbered strings: the captions of the track file info labels
// and the messages that several places show.

// Strings 112 to 123: the labels lblInfoText(0) .. lblInfoText(11) of the
// "Track File Info" frame, in label order.
inline constexpr const char* kStr112Country = "&Country:";
inline constexpr const char* kStr113TrackName = "&Track Name:";
inline constexpr const char* kStr114Laps = "&Laps:";
inline constexpr const char* kStr115Length = "L&ength (m):";
inline constexpr const char* kStr116TyreWear = "Tyre &Wear:";
inline constexpr const char* kStr117BestLapQual = "Best Lap &Qual:";
inline constexpr const char* kStr118BestLapRace = "Best Lap &Race:";
inline constexpr const char* kStr119Year = "&Year:";
inline constexpr const char* kStr120Event = "E&vent:";
inline constexpr const char* kStr121Slot = "&Slot:";
inline constexpr const char* kStr122Author = "&Author:";
inline constexpr const char* kStr123Misc = "&Misc:";

inline constexpr std::array<const char*, 12> kInfoLabelStrings = {
    kStr112Country,     kStr113TrackName, kStr114Laps,  kStr115Length, kStr116TyreWear, kStr117BestLapQual,
    kStr118BestLapRace, kStr119Year,      kStr120Event, kStr121Slot,   kStr122Author,   kStr123Misc,
};

// The field each info label names, in the same order.
inline constexpr std::array<const char*, 12> kInfoFieldNames = {
    "lblCountry", "lblTrackName", "lblLaps",  "lblLen",  "lblWare",   "lblQual",
    "lblRace",    "lblInfoYear",  "lblEvent", "lblSlot", "lblAuthor", "lblMisc",
};

inline constexpr const char* kMsgDropOnNode = "You must drop the track/picture on a node.";
inline constexpr const char* kMsgSaveChanges = "Save changes?";
inline constexpr const char* kMsgDeviceUnavailable = "Device unavailable.";
inline constexpr const char* kMsgPictureNotSupported = "This picture is not supported by Lapforge.";
inline constexpr const char* kMsgFileNotFound = "File not found!";
inline constexpr const char* kMsgTimesAdded = "The times are now added to the new database file.";

}  // namespace lapforge
