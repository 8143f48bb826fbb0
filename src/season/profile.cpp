#include "season/profile.h"

#include "platform/error.h"
#include "platform/files.h"

#include <vector>

namespace lapforge {
namespace {

constexpr std::size_t kMaxRead = 254;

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

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && (isBlank(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// One line of the file: its text and the line end that followed it.
struct Line {
    std::string text;
    std::string eol;
};

std::vector<Line> splitLines(const std::string& bytes) {
    std::vector<Line> lines;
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
        lines.push_back(std::move(line));
    }
    return lines;
}

// The section name of a "[name]" line.
bool sectionName(const std::string& text, std::string& name) {
    std::string t = trim(text);
    if (t.empty() || t[0] != '[') return false;
    std::size_t close = t.find(']');
    if (close == std::string::npos) close = t.size();
    name = trim(t.substr(1, close - 1));
    return true;
}

// The key name and value of a "name=value" line.
bool keyLine(const std::string& text, std::string& name, std::string& value) {
    std::size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    name = trim(text.substr(0, eq));
    if (name.empty()) return false;
    value = trim(text.substr(eq + 1));
    return true;
}

std::string stripQuotes(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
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
        if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string readProfileString(const std::string& section, const std::string& key,
                              const std::filesystem::path& file) {
    std::string bytes;
    if (!readWhole(file, bytes)) return "";
    bool inSection = false;
    bool seenSection = false;
    for (const Line& line : splitLines(bytes)) {
        std::string name, value;
        if (sectionName(line.text, name)) {
            if (inSection) break;  // the first section of that name counts
            inSection = !seenSection && profileNamesEqual(name, trim(section));
            seenSection = seenSection || inSection;
            continue;
        }
        if (inSection && keyLine(line.text, name, value) && profileNamesEqual(name, trim(key))) {
            std::string result = stripQuotes(value);
            if (result.size() > kMaxRead) result.resize(kMaxRead);
            return result;
        }
    }
    return "";
}

std::string profileSectionText(const std::string& section, const std::filesystem::path& file) {
    std::string bytes;
    if (!readWhole(file, bytes)) return "";
    std::string out;
    bool inSection = false;
    std::vector<std::string> seen;
    for (const Line& line : splitLines(bytes)) {
        std::string name, value;
        if (sectionName(line.text, name)) {
            if (inSection) break;
            inSection = profileNamesEqual(name, trim(section));
            continue;
        }
        if (!inSection || !keyLine(line.text, name, value)) continue;
        bool dup = false;
        for (const auto& s : seen) dup = dup || profileNamesEqual(s, name);
        if (dup) continue;
        seen.push_back(name);
        out += name + "=" + stripQuotes(value) + "\n";
    }
    return out;
}

void writeProfileString(const std::string& section, const std::string& key,
                        const std::string& rawValue, const std::filesystem::path& file) {
    std::string bytes;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        if (!readWhole(file, bytes)) return;  // silent failure
    }
    std::vector<Line> lines = splitLines(bytes);
    const std::string wantedSection = trim(section);
    const std::string wantedKey = trim(key);
    // A line break inside a value would end its line and could start a new
    // key or section: it is written as a blank.
    std::string value = rawValue;
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }

    // Find the first section of that name and, inside it, the first key.
    std::ptrdiff_t sectionLine = -1, lastContent = -1, keyAt = -1;
    std::string keySpelling;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string name, val;
        if (sectionName(lines[i].text, name)) {
            if (sectionLine >= 0) break;
            if (profileNamesEqual(name, wantedSection)) {
                sectionLine = static_cast<std::ptrdiff_t>(i);
                lastContent = sectionLine;
            }
            continue;
        }
        if (sectionLine < 0) continue;
        if (!trim(lines[i].text).empty()) lastContent = static_cast<std::ptrdiff_t>(i);
        if (keyLine(lines[i].text, name, val) && profileNamesEqual(name, wantedKey)) {
            keyAt = static_cast<std::ptrdiff_t>(i);
            keySpelling = name;
            break;
        }
    }

    const std::string crlf = "\r\n";
    if (keyAt >= 0) {
        lines[static_cast<std::size_t>(keyAt)].text = keySpelling + "=" + value;
        if (lines[static_cast<std::size_t>(keyAt)].eol.empty()) lines[static_cast<std::size_t>(keyAt)].eol = crlf;
    } else if (sectionLine >= 0) {
        Line& before = lines[static_cast<std::size_t>(lastContent)];
        if (before.eol.empty()) before.eol = crlf;
        lines.insert(lines.begin() + lastContent + 1, Line{wantedKey + "=" + value, crlf});
    } else {
        if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = crlf;
        lines.push_back(Line{"[" + wantedSection + "]", crlf});
        lines.push_back(Line{wantedKey + "=" + value, crlf});
    }

    std::string out;
    out.reserve(bytes.size() + wantedKey.size() + value.size() + 32);
    for (const Line& line : lines) out += line.text + line.eol;
    try {
        writeFileAtomic(file, out);
    } catch (const Error&) {
        // a profile write that cannot be done is silent
    }
}

}  // namespace lapforge
