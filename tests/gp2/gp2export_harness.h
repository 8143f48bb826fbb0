// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/dos_path.h"
#include "program/app_context.h"
#include "short_temp_dir.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lapforge::test {

// An application folder and a context around it with scripted seams, for the
// tests of the batch files, GP2Edit patches, menu pictures and the export.
struct ExportHarness : BasicTestApp<ShortTempDir> {
    ExportHarness() : BasicTestApp("App") {
        std::filesystem::create_directories(ctx.appFolder / "Bat");
        std::filesystem::create_directories(ctx.appFolder / "File");
    }
};

// Lines joined as a batch file holds them: each ended by CR LF.
inline std::string crlfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Lines as WriteBatch writes them, composed with the DOS forms of the whole
// host tree: on drives of their own, the GP2 folder as C:, the Bat folder as
// D:, then each folder the lines reach; each ended by CR LF.
inline std::string crlfOnDrives(const AppContext& ctx, const std::vector<std::string>& lines) {
    DosDrives drives;
    drives.mount(ctx.gp2Folder);
    drives.mount(ctx.batFolder());
    return crlfLines(linesOnDrives(lines, drives));
}

}  // namespace lapforge::test
