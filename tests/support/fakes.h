// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"
#include "platform/random_source.h"
#include "platform/shell.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace lapforge::test {

// Records what would have been started.
class RecordingShell : public Shell {
public:
    struct Started {
        std::string kind;  // "document", "batch", "program"
        std::string target;
        std::string folder;
        std::string contents;  // a batch file's bytes at the moment it was started
    };
    std::vector<Started> started;
    bool result = true;

    bool openDocument(const std::string& target) override;
    bool runBatch(const std::filesystem::path& batchFile) override;
    bool startProgram(const std::filesystem::path& program, const std::filesystem::path& folder) override;
    int batchCount(const std::string& fileName) const;
};

class FixedClock : public Clock {
public:
    DateTime time{2026, 12, 14, 9, 30, 15};
    DateTime now() const override { return time; }
};

// Gives the scripted numbers in order, then repeats the last one (0 when none).
class ScriptedRandom : public RandomSource {
public:
    std::deque<double> values;
    double next() override;

private:
    double last_ = 0.0;
};

}  // namespace lapforge::test
