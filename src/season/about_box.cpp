#include "season/about_box.h"

namespace lapforge {

std::string usageLine(std::int64_t starts) {
    return "You have used this program " + std::to_string(starts) + (starts == 1 ? " time." : " times.");
}

const std::vector<std::string>& creditsList() {
    static const std::vector<std::string> credits = {
        "Special Thanks to",
        "The Lapforge contributors",
        "The GP2 track makers",
        "Built with",
        "Qt 6",
        "GoogleTest",
        "CMake and Ninja",
        "GCC and the C++ standard library",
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
