// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"

#include <filesystem>
#include <string>

namespace lapforge {

struct ChecksumRepair {
    bool wasValid = false;     // nothing had to change
    std::string restorePoint;  // the restore point made before the repair
};

// Writes the checksum of a GP2 data file (a track file, f1gstate.sav) into
// its last four bytes, in place and behind a restore point.  A file whose
// checksum is valid already is left alone.  Throws lapforge::Error: 5 for a
// file of fewer than five bytes, 53 for a missing one, others when it
// cannot be read or written; the file is then as it was.
ChecksumRepair RepairChecksum(AppContext& ctx, const std::filesystem::path& file);

}  // namespace lapforge
