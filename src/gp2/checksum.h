// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "safety/change_plan.h"

#include <string>
#include <string_view>

namespace lapforge::checksum {

// The checksum of GP2's data files (track files, f1gstate.sav): the last
// four bytes of the file are two little-endian 16-bit values, the sum of all
// the bytes before them modulo 2^16, then a value that starts at 0 and for
// each of those bytes is rotated left by three bits and has the byte added.

// The four checksum bytes for `body` (the file without its last four bytes).
std::string compute(std::string_view body);

// Whether the last four bytes of `file` are the checksum of the bytes before
// them.  A file of fewer than five bytes has no checksum to verify.
bool verify(std::string_view file);

// `file` with its last four bytes replaced by the checksum of the rest.
// Throws lapforge::Error 5 for a file of fewer than five bytes.
std::string repaired(std::string file);

// Verify first: when the file `change.target` now carries a valid checksum,
// the change is extended by the new checksum of the file as the change leaves
// it, written in the same write, and true is returned.  False (the change
// left as it is) when the file does not verify: it uses another scheme or
// was broken already, and only the outside checksum fixer may touch it.
// Throws lapforge::Error when the file cannot be read.
bool addRepair(FileChange& change);

}  // namespace lapforge::checksum
