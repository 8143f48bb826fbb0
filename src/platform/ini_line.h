// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace lapforge {

// One line of an INI file split into what it is: a section header, a
// key=value line or anything else.  Every INI reader of the program splits
// its lines here; what each file format adds (quoted values, comments after
// a header, length limits) is done by its reader on top of the split.

// How a format reads its lines.
struct IniLineRules {
    // Takes the blanks (and whatever else the format ignores) around the
    // line, a section or key name and a value.
    std::string (*trim)(const std::string&);
    // A line whose first character (after the trim) is ';' or '#' is a comment.
    bool comments = false;
};

struct IniLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    // Section: the name between '[' and the first ']' (or the end of the
    // line when there is no ']'), trimmed.  Key: the name before the first
    // '=', trimmed and never empty.
    std::string name;
    // Key: what follows the first '=', trimmed.
    std::string value;
    // Section: whether the line has its ']', and what follows that ']'
    // (trimmed).
    bool closed = false;
    std::string afterSection;
};

// The line (without its line end, though a format whose trim takes CR and LF
// may leave them on) as `rules` read it.  A line whose first character is
// '[' is a section header even when it also holds a '='.
IniLine splitIniLine(const std::string& text, const IniLineRules& rules);

}  // namespace lapforge
