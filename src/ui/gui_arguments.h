// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge::ui {

// The program's command line: --app-folder DIR (or --app-folder=DIR) as the
// command line tool takes it, and the rest for start-up (a season file).
struct GuiArguments {
    std::optional<std::filesystem::path> appFolder;
    bool help = false;     // -h or --help: print usageText() and end
    bool version = false;  // --version: print versionText() and end
    std::vector<std::string> rest;
    std::string error;  // not empty: the command line cannot be used
};

GuiArguments parseGuiArguments(const std::vector<std::string>& arguments);

// What --help and --version print.  main() reads the command line for these
// two before the window system is touched, so they work without a display.
std::string usageText();
std::string versionText();

// The application's names: "Lapforge" for message boxes without a title of
// their own; no display name, so window titles stay exactly as the window
// sets them.
void setUpApplicationNames();

}  // namespace lapforge::ui
