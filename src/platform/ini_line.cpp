// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_line.h"

namespace lapforge {

IniLine splitIniLine(const std::string& text, const IniLineRules& rules) {
    IniLine line;
    const std::string t = rules.trim(text);
    if (t.empty()) return line;
    if (rules.comments && (t[0] == ';' || t[0] == '#')) return line;
    if (t[0] == '[') {
        line.kind = IniLine::Kind::Section;
        const std::size_t close = t.find(']');
        line.closed = close != std::string::npos;
        line.name = rules.trim(t.substr(1, line.closed ? close - 1 : std::string::npos));
        if (line.closed) line.afterSection = rules.trim(t.substr(close + 1));
        return line;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos) return line;
    line.name = rules.trim(t.substr(0, eq));
    if (line.name.empty()) return line;
    line.kind = IniLine::Kind::Key;
    line.value = rules.trim(t.substr(eq + 1));
    return line;
}

}  // namespace lapforge
