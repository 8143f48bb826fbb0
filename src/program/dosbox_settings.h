// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/dosbox_shell.h"
#include "program/settings_store.h"

#include <string>

namespace lapforge {

// The DOSBox settings in the settings store, values of kSettingsKey:
// "DosBoxCommand" (a program and its arguments; "" finds DOSBox, "off"
// starts none) and "DosBoxConf" (a configuration file passed with -conf).
inline constexpr const char* kDosBoxCommandValue = "DosBoxCommand";
inline constexpr const char* kDosBoxConfValue = "DosBoxConf";

DosBoxSettings storedDosBoxSettings(const SettingsStore& reg);

// What is wrong with settings the user gives, as a message; "" when they can
// be stored: the command must be readable as words (closed quotes) and its
// program must exist (a path) or be on PATH (a name); the configuration
// file, when given, must be an existing file.
std::string dosBoxSettingsProblem(const DosBoxSettings& settings);

// Stores both values (blanks around them trimmed).  Returns the store's
// write error, "" when they were kept.
std::string storeDosBoxSettings(SettingsStore& reg, const DosBoxSettings& settings);

}  // namespace lapforge
