// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_file.h"
#include "platform/text.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_line.h"

#include <unordered_set>
#include <utility>

namespace lapforge {
namespace {

constexpr std::size_t kMaxRead = 254;
const std::string kCrLf = "\r\n";

unsigned char foldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Windows-1252 capitals with a small letter of their own.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;  // S caron
        case 0x8C: return 0x9C;  // OE
        case 0x8E: return 0x9E;  // Z caron
        case 0x9F: return 0xFF;  // Y diaeresis
        default: return c;
    }
}

// The name in the one letter case names are compared in.
std::string folded(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isBlankLine(const std::string& text) {
    for (char c : text) {
        if (!isBlank(c) && c != '\r' && c != '\n') return false;
    }
    return true;
}

// Profile lines: blanks before, blanks and line ends after; no comments (a
// line ";x=1" is the key ";x").
const IniLineRules kProfileLines{trimBlanksAndLineEnd, false};

// The section name of a "[name]" line ("[name" without its ']' too).
bool sectionName(const std::string& text, std::string& name) {
    IniLine line = splitIniLine(text, kProfileLines);
    if (line.kind != IniLine::Kind::Section) return false;
    name = std::move(line.name);
    return true;
}

// The key name and value of a "name=value" line.
bool keyLine(const std::string& text, std::string& name, std::string& value) {
    IniLine line = splitIniLine(text, kProfileLines);
    if (line.kind != IniLine::Kind::Key) return false;
    name = std::move(line.name);
    value = std::move(line.value);
    return true;
}

bool keyName(const std::string& text, std::string& name) {
    std::string value;
    return keyLine(text, name, value);
}

std::string stripQuotes(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool readWhole(const std::filesystem::path& file, std::string& bytes) {
    try {
        bytes = readFileBytes(file);
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

bool profileNamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

ProfileDocument::ProfileDocument(const std::string& bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            std::size_t end = nl;
            if (end > pos && bytes[end - 1] == '\r') --end;
            line.text = bytes.substr(pos, end - pos);
            line.eol = bytes.substr(end, nl + 1 - end);
            pos = nl + 1;
        }
        std::string name;
        if (sectionName(line.text, name)) {
            sections_.emplace(folded(name), blocks_.size());
            blocks_.emplace_back();
        }
        blocks_.back().lines.push_back(std::move(line));
    }
    for (std::size_t b = 1; b < blocks_.size(); ++b) indexKeys(blocks_[b], 1);
}

void ProfileDocument::indexKeys(Block& block, std::size_t from) {
    for (std::size_t i = from; i < block.lines.size(); ++i) {
        std::string name;
        if (keyName(block.lines[i].text, name)) block.keys.emplace(folded(name), i);
    }
}

const ProfileDocument::Block* ProfileDocument::findSection(const std::string& section) const {
    auto it = sections_.find(folded(trimBlanksAndLineEnd(section)));
    return it == sections_.end() ? nullptr : &blocks_[it->second];
}

std::string ProfileDocument::read(const std::string& section, const std::string& key) const {
    const Block* block = findSection(section);
    if (!block) return "";
    auto it = block->keys.find(folded(trimBlanksAndLineEnd(key)));
    if (it == block->keys.end()) return "";
    std::string name, value;
    keyLine(block->lines[it->second].text, name, value);
    std::string result = stripQuotes(value);
    if (result.size() > kMaxRead) result.resize(kMaxRead);
    return result;
}

std::string ProfileDocument::sectionText(const std::string& section) const {
    const Block* block = findSection(section);
    if (!block) return "";
    std::string out;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 1; i < block->lines.size(); ++i) {
        std::string name, value;
        if (!keyLine(block->lines[i].text, name, value) || !seen.insert(folded(name)).second) continue;
        out += name + "=" + stripQuotes(value) + "\n";
    }
    return out;
}

void ProfileDocument::write(const std::string& section, const std::string& key, const std::string& rawValue) {
    changed_ = true;
    const std::string wantedSection = trimBlanksAndLineEnd(section);
    const std::string wantedKey = trimBlanksAndLineEnd(key);
    // A line break inside a value would end its line and could start a new
    // key or section: it is written as a blank.
    std::string value = rawValue;
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }

    std::string written;  // the text of the line written
    auto found = sections_.find(folded(wantedSection));
    if (found != sections_.end()) {
        Block& block = blocks_[found->second];
        auto keyAt = block.keys.find(folded(wantedKey));
        if (keyAt != block.keys.end()) {
            // Rewritten in place, the name spelled as the file spells it.
            Line& line = block.lines[keyAt->second];
            std::string spelling;
            keyName(line.text, spelling);
            line.text = spelling + "=" + value;
            if (line.eol.empty()) line.eol = kCrLf;
            written = line.text;
        } else {
            // Added after the last line of the section that is not blank.
            std::size_t lastContent = block.lines.size() - 1;
            while (lastContent > 0 && isBlankLine(block.lines[lastContent].text)) --lastContent;
            Line& before = block.lines[lastContent];
            if (before.eol.empty()) before.eol = kCrLf;
            written = wantedKey + "=" + value;
            block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1),
                               Line{written, kCrLf});
            // Only blank lines follow the new one: no key moved.
            std::string name;
            if (keyName(written, name)) block.keys.emplace(folded(name), lastContent + 1);
        }
    } else {
        // A new section at the end of the file.
        for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
            if (b->lines.empty()) continue;
            if (b->lines.back().eol.empty()) b->lines.back().eol = kCrLf;
            break;
        }
        Block block;
        block.lines.push_back(Line{"[" + wantedSection + "]", kCrLf});
        written = wantedKey + "=" + value;
        block.lines.push_back(Line{written, kCrLf});
        std::string name;
        sectionName(block.lines[0].text, name);
        sections_.emplace(folded(name), blocks_.size());
        indexKeys(block, 1);
        blocks_.push_back(std::move(block));
    }
    // A key whose name begins with "[" makes its line a section line when
    // the file is read again: the document is read again, as the file would be.
    std::string name;
    if (sectionName(written, name)) *this = ProfileDocument(bytes());
    changed_ = true;
}

std::string ProfileDocument::bytes() const {
    std::size_t size = 0;
    for (const Block& block : blocks_) {
        for (const Line& line : block.lines) size += line.text.size() + line.eol.size();
    }
    std::string out;
    out.reserve(size);
    for (const Block& block : blocks_) {
        for (const Line& line : block.lines) {
            out += line.text;
            out += line.eol;
        }
    }
    return out;
}

std::string readProfileString(const std::string& section, const std::string& key, const std::filesystem::path& file) {
    std::string bytes;
    if (!readWhole(file, bytes)) return "";
    return ProfileDocument(bytes).read(section, key);
}

std::string profileSectionText(const std::string& section, const std::filesystem::path& file) {
    std::string bytes;
    if (!readWhole(file, bytes)) return "";
    return ProfileDocument(bytes).sectionText(section);
}

void writeProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::filesystem::path& file) {
    ProfileCache one;
    one.write(section, key, value, file);
    one.flush();
}

ProfileCache::Entry& ProfileCache::entry(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path key = file.empty() ? file : std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) key = file;
    auto it = files_.find(key);
    if (it != files_.end()) return it->second;
    Entry e;
    e.file = file;
    if (std::filesystem::exists(file, ec)) {
        std::string bytes;
        if (readWhole(file, bytes)) {
            e.document = ProfileDocument(bytes);
        } else {
            e.readable = false;
        }
    }
    return files_.emplace(key, std::move(e)).first->second;
}

std::string ProfileCache::read(const std::string& section, const std::string& key, const std::filesystem::path& file) {
    return entry(file).document.read(section, key);
}

void ProfileCache::write(const std::string& section, const std::string& key, const std::string& value,
                         const std::filesystem::path& file) {
    Entry& e = entry(file);
    if (e.readable) e.document.write(section, key, value);
}

void ProfileCache::flush() {
    for (auto& [key, e] : files_) {
        if (!e.readable || !e.document.changed()) continue;
        try {
            writeFileAtomic(e.file, e.document.bytes());
        } catch (const Error&) {
            // a profile write that cannot be done is silent
        }
    }
    files_.clear();
}

}  // namespace lapforge
