// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <filesystem>
#include <string>

namespace lapforge::ui {

// The one place where the core's texts meet QString.  Texts of the program
// (names, messages, season values) are Windows-1252 bytes; paths are the
// native bytes of the file system.

QString fromCp1252(const std::string& text);
std::string toCp1252(const QString& text);

QString fromNativePath(const std::string& path);
QString fromPath(const std::filesystem::path& path);
std::string toNativePath(const QString& path);
std::filesystem::path toPath(const QString& path);

// A caption without its access-key marks ("&Laps:" -> "Laps:").
QString withoutAccessKey(const QString& caption);

}  // namespace lapforge::ui
