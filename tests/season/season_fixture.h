// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace lapforge::test {

// A small template: two slots filled, the rest of the sections left out.
inline const std::string kSmallTemplate =
    "#LF14\r\n"
    "[Track 1]\r\n"
    "TPath=/tracks/Monza.dat\r\n"
    "Name=Monza\r\n"
    "Laps=53\r\n"
    "[Track 2]\r\n"
    "TPath=\r\n"
    "BPic=/pics/big2.bmp\r\n"
    "[Misc]\r\n"
    "Year=1994\r\n"
    "Quick=5\r\n"
    "CWeight=1313\r\n"
    "0as1=0\r\n"
    "SaveLap=0\r\n"
    "Aids=11111110111111011111101001110100001\r\n"
    "Point=1006040302010000000000000000000000000000000000000000\r\n"
    "[Player]\r\n"
    "RPower=780\r\n"
    "QPower=790\r\n"
    "Grip=198\r\n"
    "Weight=1313\r\n"
    "Speed=50\r\n"
    "NoSpeed=0\r\n"
    "UseTeam=0\r\n";

// An application folder with File/ and Bat/, the template, and a context
// whose seams are the scripted test doubles.
class SeasonTest : public ::testing::Test, protected TestApp {
protected:
    SeasonDocument doc;

    void SetUp() override {
        std::filesystem::create_directories(ctx.fileFolder());
        std::filesystem::create_directories(ctx.batFolder());
        writeFile(ctx.appFolder / "Mall.lda", kSmallTemplate);
    }

    // Makes `bytes` a season file and opens it as the working copy.
    std::filesystem::path seasonFile(const std::string& name, const std::string& bytes) {
        std::filesystem::path file = dir / name;
        writeFile(file, bytes);
        return file;
    }

    std::string logText() {
        std::error_code ec;
        return std::filesystem::exists(ctx.logFile(), ec) ? readFile(ctx.logFile()) : std::string();
    }
};

}  // namespace lapforge::test
