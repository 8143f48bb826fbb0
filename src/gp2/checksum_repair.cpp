// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/checksum_repair.h"

#include "gp2/checksum.h"
#include "platform/error.h"
#include "platform/files.h"
#include "safety/gp2_writer_lock.h"
#include "safety/restore_point.h"

namespace lapforge {

ChecksumRepair RepairChecksum(AppContext& ctx, const std::filesystem::path& file) {
    const FolderLock writerLock = lockGP2FolderFor(ctx, file);
    const std::string bytes = readFileBytes(file);
    const std::string repaired = checksum::repaired(bytes);  // refuses a file of fewer than five bytes
    ChecksumRepair result;
    if (repaired == bytes) {
        result.wasValid = true;
        return result;
    }
    ChangePlan plan;
    plan.patch(file, bytes.size() - 4, repaired.substr(bytes.size() - 4));
    result.restorePoint = ApplyChangePlan(ctx, "Repair checksum", plan, "The file was left as it was.").id;
    return result;
}

}  // namespace lapforge
