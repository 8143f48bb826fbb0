// SPDX-License-Identifier: GPL-3.0-or-later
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
// address is empty, its entry is hidden.  The project's home page and mail
// address are given when the program is built (LAPFORGE_HOME_PAGE and
// LAPFORGE_MAIL_ADDRESS).
#ifndef LAPFORGE_HOME_PAGE
#define LAPFORGE_HOME_PAGE ""
#endif
#ifndef LAPFORGE_MAIL_ADDRESS
#define LAPFORGE_MAIL_ADDRESS ""
#endif
inline constexpr const char* kHomePageAddress = LAPFORGE_HOME_PAGE;
inline constexpr const char* kMailAddress = LAPFORGE_MAIL_ADDRESS;
struct CommunitySite {
    const char* caption;
    const char* address;
};
// Three places where GP2 is still played and its tracks are made: a
// knowledge base and archive of GP2 utilities, a guide to GP2 track editing,
// and the GP2 track editor's own source.
inline constexpr CommunitySite kCommunitySites[3] = {
    {"Grand Prix 2 Knowledge Base", "https://grandprix2.de/"},
    {"Track Editing Information Center", "http://waa63.ch/racesim/TEIC/start.html"},
    {"GP2 Track Editor", "https://github.com/paulhoad/gp2trackeditor"},
};

// The addresses behind the about box's web and mail labels.
struct AboutAddresses {
    std::string homePage = kHomePageAddress;
    std::string mail = kMailAddress;
};

// "You have used this program 5 times." ("1 time." for one start)
std::string usageLine(std::int64_t starts);

// "Built with Qt 6.4.2 (run with Qt 6.4.2), GCC 12.2.0, C++20." for the Qt
// versions the program was compiled against and runs with: what the program
// was built with, said in one line that needs no ticker.
std::string builtWithLine(const std::string& compiledQt, const std::string& runningQt);

// The credits shown one at a time, the first one at the start.
const std::vector<std::string>& creditsList();
// The ticker's next entry: 1-based, after the last one the first again.
int nextCreditsEntry(int entry);

// The Help menu's "On the Web" submenu is shown when any address is set.
bool webEntriesShown();

}  // namespace lapforge
