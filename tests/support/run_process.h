// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lapforge::test {

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program with its arguments (no shell), standard input empty, and
// collects its exit status and both outputs.  `env` entries are added to
// (or replace) the environment.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {});

// A settings store file private to this test process.
std::string defaultTestRegistry();

#ifdef LAPFORGE_CLI_PATH
// Runs the built lapforge-cli.  LAPFORGE_REGISTRY points at a private store
// unless `env` sets it, so a test never touches the user's settings, and the
// DOSBox launcher is switched off, so no test ever starts DOSBox.
inline ProcessResult runCli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    std::map<std::string, std::string> full = env;
    if (!full.count("LAPFORGE_REGISTRY")) full["LAPFORGE_REGISTRY"] = defaultTestRegistry();
    if (!full.count("LAPFORGE_DOSBOX")) full["LAPFORGE_DOSBOX"] = "off";
    return runProcess(LAPFORGE_CLI_PATH, args, full);
}
#endif

}  // namespace lapforge::test
