// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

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
// value is written as a blank, so a value never spills into other lines.
class ProfileDocument {
public:
    ProfileDocument() = default;  // an empty file
    explicit ProfileDocument(const std::string& bytes);

    std::string read(const std::string& section, const std::string& key) const;
    void write(const std::string& section, const std::string& key, const std::string& value);
    // Every key=value line of a section, in file order (duplicates removed,
    // first wins), values stripped as a read strips them, each ending in "\n".
    std::string sectionText(const std::string& section) const;
    // True when the file has a section of that name.
    bool hasSection(const std::string& section) const { return findSection(section) != nullptr; }
    // The file as it now is.
    std::string bytes() const;
    // True once anything was written.
    bool changed() const { return changed_; }

private:
    struct Line {
        std::string text;
        std::string eol;  // the line end that followed it: "\r\n", "\n" or "" at the end
    };
    // A section: its "[name]" line and the lines up to the next one.  The
    // first block holds the lines before the first section and has no header.
    struct Block {
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> keys;  // folded name -> first line of that key
    };
    const Block* findSection(const std::string& section) const;
    void indexKeys(Block& block, std::size_t from);

    std::vector<Block> blocks_{Block{}};
    std::unordered_map<std::string, std::size_t> sections_;  // folded name -> first block of that name
    bool changed_ = false;
};

// One read or write of a file, whole: the file is parsed for each call.  A
// write that cannot be done fails silently.
std::string readProfileString(const std::string& section, const std::string& key, const std::filesystem::path& file);
void writeProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::filesystem::path& file);

// Windows-1252 case-insensitive comparison of two names.
bool profileNamesEqual(const std::string& a, const std::string& b);

// ProfileDocument::sectionText of a file.
std::string profileSectionText(const std::string& section, const std::filesystem::path& file);

// Profile files held in memory while an operation works on them: each file
// is read on its first use only, reads and writes go to its document, and
// flush() writes every file that changed once, through the atomic replace (a
// write that cannot be done is silent, as a single write is), and forgets
// them all, so that the next use reads the file again.
class ProfileCache {
public:
    std::string read(const std::string& section, const std::string& key, const std::filesystem::path& file);
    void write(const std::string& section, const std::string& key, const std::string& value,
               const std::filesystem::path& file);
    void flush();
    bool empty() const { return files_.empty(); }

private:
    struct Entry {
        std::filesystem::path file;
        bool readable = true;  // false: it exists and cannot be read; writes are dropped
        ProfileDocument document;
    };
    Entry& entry(const std::filesystem::path& file);

    std::map<std::filesystem::path, Entry> files_;  // by absolute, normal path
};

}  // namespace lapforge
