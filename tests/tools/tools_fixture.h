// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "program/settings_store.h"
#include "season/season_document.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <filesystem>
#include <string>

namespace lapforge::test {

// An application folder in a temporary folder, the scripted seams and an
// open season whose working copy is `File/lf14.lda`.
struct ToolsFixture : TestApp {
    SeasonDocument doc;

    ToolsFixture() {
        std::filesystem::create_directories(ctx.fileFolder());
        doc.WorkingCopy = ctx.fileFolder() / "lf14.lda";
        writeFile(doc.WorkingCopy, templateText());
    }

    // A small season template: the first line, the sixteen slots with a few
    // keys, "Misc" and "Player".
    static std::string templateText() {
        std::string t = "#LF14\r\n";
        for (int n = 1; n <= 16; ++n) {
            t += "[Track " + std::to_string(n) + "]\r\nTPath=\r\nName=Template " + std::to_string(n) +
                 "\r\nLaps=50\r\nBPic=big" + std::to_string(n) + ".bmp\r\nSPic=\r\n";
        }
        t += "[Misc]\r\nYear=1994\r\nPoint=1006040302010000000000000000000000000000000000000000\r\n"
             "[Player]\r\nRPower=780\r\n";
        return t;
    }
};

}  // namespace lapforge::test
