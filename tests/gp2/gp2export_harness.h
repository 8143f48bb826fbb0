#pragma once

#include "season/app_context.h"
#include "short_temp_dir.h"
#include "support/test_app.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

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

}  // namespace lapforge::test
