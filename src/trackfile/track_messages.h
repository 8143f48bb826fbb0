// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lapforge {

// The texts of the string table that the track file operations show.
inline constexpr const char* kMsgAuthorLocked = "You are not able to change the name of the  Author.";            // 101
inline constexpr const char* kMsgNotATrackFile = "This is not a GP2 Track File.";                                 // 108
inline constexpr const char* kMsgNoCCSetup = "Sorry Lapforge was not able to find the CC Setup for this track.";  // 127
inline constexpr const char* kMsgBadCCSetup = "Unable to read advanced track data from this track.";              // 128
inline constexpr const char* kMsgMissingGP2Info = "This is probably a Track File but it is missing GP2Info.";     // 129
inline constexpr const char* kMsgAddGP2Info = "Do you want to add GP2Info to this Track File?";                   // 130

}  // namespace lapforge
