// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/dosbox_settings.h"
#include "platform/text.h"

#include <unistd.h>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

namespace {}  // namespace

DosBoxSettings storedDosBoxSettings(const SettingsStore& reg) {
    DosBoxSettings s;
    s.command = reg.value(kSettingsKey, kDosBoxCommandValue).asText();
    s.confFile = reg.value(kSettingsKey, kDosBoxConfValue).asText();
    s.origin = "the DOSBox setting";
    return s;
}

std::string dosBoxSettingsProblem(const DosBoxSettings& settings) {
    const std::string command = trimBlanks(settings.command);
    if (!command.empty() && command != "off") {
        const auto words = splitCommandLine(command);
        if (!words || words->empty())
            return "The DOSBox command " + command + " cannot be read: a quote is not closed.";
        const std::string& program = words->front();
        std::error_code ec;
        if (program.find('/') == std::string::npos) {
            if (findOnPath(program).empty()) return "The DOSBox command " + program + " was not found on PATH.";
        } else if (access(program.c_str(), X_OK) != 0 || fs::is_directory(program, ec)) {
            return "The DOSBox command " + program + " was not found, or is no program.";
        }
    }
    const std::string conf = trimBlanks(settings.confFile);
    std::error_code ec;
    if (!conf.empty() && !fs::is_regular_file(conf, ec)) {
        return "The DOSBox configuration file " + conf + " was not found.";
    }
    return "";
}

std::string storeDosBoxSettings(SettingsStore& reg, const DosBoxSettings& settings) {
    reg.setText(kSettingsKey, kDosBoxCommandValue, trimBlanks(settings.command));
    if (!reg.writeError().empty()) return reg.writeError();
    reg.setText(kSettingsKey, kDosBoxConfValue, trimBlanks(settings.confFile));
    return reg.writeError();
}

}  // namespace lapforge
