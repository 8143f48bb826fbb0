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
    std::vector<std::string> rest;
    std::string error;  // not empty: the command line cannot be used
};

GuiArguments parseGuiArguments(const std::vector<std::string>& arguments);

// The application's names: "Lapforge" for message boxes without a title of
// their own; no display name, so window titles stay exactly as the window
// sets them.
void setUpApplicationNames();

}  // namespace lapforge::ui
