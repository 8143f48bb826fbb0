// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakes.h"

#include "platform/files.h"

namespace lapforge::test {

bool RecordingShell::openDocument(const std::string& target) {
    started.push_back({"document", target, "", ""});
    return result;
}

bool RecordingShell::runBatch(const std::filesystem::path& batchFile) {
    std::string bytes;
    try {
        bytes = readFileBytes(batchFile);
    } catch (...) {
    }
    started.push_back({"batch", batchFile.string(), "", bytes});
    return result;
}

bool RecordingShell::startProgram(const std::filesystem::path& program, const std::filesystem::path& folder) {
    started.push_back({"program", program.string(), folder.string(), ""});
    return result;
}

int RecordingShell::batchCount(const std::string& fileName) const {
    int n = 0;
    for (const auto& s : started) {
        if (s.kind == "batch" && std::filesystem::path(s.target).filename() == fileName) ++n;
    }
    return n;
}

double ScriptedRandom::next() {
    if (!values.empty()) {
        last_ = values.front();
        values.pop_front();
    }
    return last_;
}

}  // namespace lapforge::test
