#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lapforge {

// The texts of the about box and its credits ticker.
inline constexpr const char* kAboutCaption = "About GP2 Lapforge";
inline constexpr const char* kAboutProgram = "GP2 Lapforge";
inline constexpr const char* kAboutVersion = "Version 1.4";
inline constexpr const char* kAboutDisclaimer =
    "This program comes without any warranty. Its authors are not liable for any loss caused by its use.";

// The web and mail addresses of the Help menu and the about box.  While an
// address is empty, its entry is hidden.
inline constexpr const char* kHomePageAddress = "";
inline constexpr const char* kMailAddress = "";
struct CommunitySite {
    const char* caption;
    const char* address;
};
inline constexpr CommunitySite kCommunitySites[3] = {{"", ""}, {"", ""}, {"", ""}};

// "You have used this program 5 times."
std::string usageLine(std::int64_t starts);

// The credits shown one at a time, the first one at the start.
const std::vector<std::string>& creditsList();
// The ticker's next entry: 1-based, after the last one the first again.
int nextCreditsEntry(int entry);

// The Help menu's "On the Web" submenu is shown when any address is set.
bool webEntriesShown();

}  // namespace lapforge
