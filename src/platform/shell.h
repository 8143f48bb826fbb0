// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace lapforge {

// What the program starts outside itself.  None of these waits for the
// started program.
class Shell {
public:
    virtual ~Shell() = default;

    // A document, a folder or a web or mail address, with the desktop's handler.
    virtual bool openDocument(const std::string& target) = 0;
    // A DOS batch file (under DOSBox on Linux).
    virtual bool runBatch(const std::filesystem::path& batchFile) = 0;
    // A program with its working folder (gp2.exe under DOSBox on Linux).
    virtual bool startProgram(const std::filesystem::path& program, const std::filesystem::path& folder) = 0;
};

}  // namespace lapforge
