// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/about_box.h"

namespace lapforge {

std::string usageLine(std::int64_t starts) {
    return "You have used this program " + std::to_string(starts) + (starts == 1 ? " time." : " times.");
}

namespace {

std::string compilerName() {
#if defined(__clang__)
    return "Clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
           std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
           std::to_string(__GNUC_PATCHLEVEL__);
#else
    return "a C++ compiler";
#endif
}

}  // namespace

std::string builtWithLine(const std::string& compiledQt, const std::string& runningQt) {
    std::string qt = "Qt " + compiledQt;
    if (runningQt != compiledQt) qt += " (run with Qt " + runningQt + ")";
    return "Built with " + qt + ", " + compilerName() + ", C++" + std::to_string(__cplusplus / 100 % 100) + ".";
}

const std::vector<std::string>& creditsList() {
    static const std::vector<std::string> credits = {
        "Special Thanks to",
        "The Lapforge contributors",
        "The GP2 track makers",
        "DOSBox runs the DOS utilities",
    };
    return credits;
}

int nextCreditsEntry(int entry) {
    const int count = static_cast<int>(creditsList().size());
    return entry >= count || entry < 1 ? 1 : entry + 1;
}

bool webEntriesShown() {
    if (*kHomePageAddress) return true;
    for (const CommunitySite& site : kCommunitySites)
        if (*site.address) return true;
    return false;
}

}  // namespace lapforge
