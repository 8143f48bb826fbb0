#pragma once

#include <filesystem>
#include <string>

namespace lapforge {

// Profile (INI) files as the Windows profile functions read and write them.
//
// Reads: a missing file, section or key gives ""; blanks around the value and
// one pair of matching quotes (" or ') are stripped; at most 254 characters
// come back.  Section and key names are matched without regard to case and
// the first section and the first key of a name count.
//
// Writes: an existing key's line is rewritten in place, its name keeping the
// spelling of the file; a missing key is added after the last line of its
// section, a missing section at the end of the file; every other line keeps
// its bytes and its place.  New lines end in CR LF.  A line break inside a
// value is written as a blank, so a value never spills into other lines.  A
// write that cannot be done fails silently.  Nothing is cached between calls.
std::string readProfileString(const std::string& section, const std::string& key,
                              const std::filesystem::path& file);
void writeProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::filesystem::path& file);

// Windows-1252 case-insensitive comparison of two names.
bool profileNamesEqual(const std::string& a, const std::string& b);

// Every key=value line of a section, in file order (duplicates removed, first
// wins), values stripped as a read strips them.  For callers that list a
// whole section.
std::string profileSectionText(const std::string& section, const std::filesystem::path& file);

}  // namespace lapforge
