// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gui_arguments.h"

#include <QGuiApplication>

namespace lapforge::ui {

GuiArguments parseGuiArguments(const std::vector<std::string>& arguments) {
    GuiArguments result;
    const std::string option = "--app-folder";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == option) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                result.error = "--app-folder needs a folder: --app-folder DIR";
                return result;
            }
            result.appFolder = arguments[++i];
        } else if (a.rfind(option + "=", 0) == 0) {
            if (a.size() == option.size() + 1) {
                result.error = "--app-folder needs a folder: --app-folder DIR";
                return result;
            }
            result.appFolder = a.substr(option.size() + 1);
        } else if (a == "-h" || a == "--help") {
            result.help = true;
        } else if (a == "--version") {
            result.version = true;
        } else {
            result.rest.push_back(a);
        }
    }
    return result;
}

std::string usageText() {
    return "Usage: lapforge [--app-folder DIR] [SEASON]\n"
           "The Lapforge window: manages the seasons of GP2.  SEASON is a season file to open,\n"
           "or a season pack (*.lfpack) to unpack into the packs folder and open.\n"
           "\n"
           "Options:\n"
           "  --app-folder DIR   the application folder (Mall.lda, Time.lda, File/, Bat/)\n"
           "  -h, --help         print this help and exit\n"
           "  --version          print the program version and exit\n"
           "\n"
           "lapforge-cli does the same work from the command line, without a window.\n";
}

std::string versionText() { return std::string("lapforge ") + LAPFORGE_VERSION + "\n"; }

void setUpApplicationNames() {
    QGuiApplication::setApplicationName(QStringLiteral("Lapforge"));
    QGuiApplication::setDesktopFileName(QStringLiteral("gp2-lapforge"));
}

}  // namespace lapforge::ui
