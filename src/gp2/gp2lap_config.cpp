// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2lap_config.h"
#include "platform/ini_line.h"
#include "platform/text.h"

#include <cctype>
#include <utility>
#include <vector>

namespace lapforge {
namespace {

struct Line {
    std::string body;  // without its line end
    std::string eol;   // "\r\n", "\n", "\r" or "" for a last line without one
};

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back({text.substr(pos), ""});
            break;
        }
        const std::size_t eolSize = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        lines.push_back({text.substr(pos, end - pos), text.substr(end, eolSize)});
        pos = end + eolSize;
    }
    return lines;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The name of a section head "[name]", nullopt for any other line.
std::optional<std::string> sectionOf(const std::string& body) {
    IniLine line = splitIniLine(body, {trimBlanks, true});
    if (line.kind != IniLine::Kind::Section || !line.closed) return std::nullopt;
    return std::move(line.name);
}

// A "key = value ; comment" line, split as GP2Lap reads it.
struct Entry {
    std::string key;
    std::size_t valueBegin = 0;  // the first character after "=" and its blanks
    std::size_t valueEnd = 0;    // the end of the value: before the blanks of a comment, or of the line
    std::string text;            // the value as it stands: body[valueBegin, valueEnd)
};

bool isCommentStart(const std::string& body, std::size_t at, std::size_t valueBegin) {
    return at == valueBegin || blank(body[at - 1]) || body[at - 1] == '"';
}

std::optional<Entry> entryOf(const std::string& body) {
    std::size_t i = 0;
    while (i < body.size() && blank(body[i])) ++i;
    if (i == body.size() || body[i] == ';' || body[i] == '#' || body[i] == '[') return std::nullopt;
    std::size_t k = i;
    while (k < body.size() && !blank(body[k]) && body[k] != '=') ++k;
    Entry e;
    e.key = body.substr(i, k - i);
    while (k < body.size() && blank(body[k])) ++k;
    if (k == body.size() || body[k] != '=') return std::nullopt;
    while (k < body.size() && (blank(body[k]) || body[k] == '=')) ++k;
    e.valueBegin = k;
    // The comment: a ";" that GP2Lap's reading leaves aside (no quote after it).
    const std::size_t lastQuote = body.rfind('"');
    std::size_t end = body.size();
    for (std::size_t p = e.valueBegin; p < body.size(); ++p) {
        if (body[p] != ';' || !isCommentStart(body, p, e.valueBegin)) continue;
        if (lastQuote != std::string::npos && lastQuote > p) continue;
        end = p;
        break;
    }
    while (end > e.valueBegin && blank(body[end - 1])) --end;
    e.valueEnd = end;
    e.text = body.substr(e.valueBegin, end - e.valueBegin);
    return e;
}

// A text value as GP2Lap reads it: between the first and the last quote.
Gp2LapTrackValue textValue(const Entry& e) {
    Gp2LapTrackValue v;
    v.present = true;
    const std::size_t first = e.text.find('"');
    const std::size_t last = e.text.rfind('"');
    if (first != std::string::npos && last > first) {
        v.quoted = true;
        v.value = e.text.substr(first + 1, last - first - 1);
    } else {
        v.value = e.text;
    }
    return v;
}

// The slot 1..16 of a key "f1ctNN", 0 for any other key.
int slotOf(const std::string& key) {
    if (key.size() != 6 || !sameText(key.substr(0, 4), "f1ct")) return 0;
    if (!std::isdigit(static_cast<unsigned char>(key[4])) || !std::isdigit(static_cast<unsigned char>(key[5])))
        return 0;
    const int n = (key[4] - '0') * 10 + (key[5] - '0');
    return n >= 1 && n <= 16 ? n : 0;
}

std::string slotKey(int n) { return std::string("f1ct") + (n < 10 ? "0" : "") + std::to_string(n); }

std::string quoted(const std::string& value) { return "\"" + value + "\""; }

constexpr const char* kCatchTrackInfos = "CatchTrackInfos";

// The value replaced whole; a comment after it keeps its blanks (one blank
// when it had none, so that it reads as a comment again).
void replaceValue(Line& line, const Entry& e, const std::string& value) {
    std::string text = value;
    if (e.valueBegin == e.valueEnd && e.valueBegin > 0 && line.body[e.valueBegin - 1] == '=') text = " " + text;
    std::string rest = line.body.substr(e.valueEnd);
    if (!rest.empty() && rest.front() == ';') rest = " " + rest;
    line.body = line.body.substr(0, e.valueBegin) + text + rest;
}

}  // namespace

std::array<Gp2LapTrackValue, 16> readGp2LapTrackValues(const std::string& config) {
    std::array<Gp2LapTrackValue, 16> values;
    bool inSection = false;
    for (const Line& line : splitLines(config)) {
        if (auto section = sectionOf(line.body)) {
            inSection = sameText(*section, kGp2LapTrackSection);
            continue;
        }
        if (!inSection) continue;
        auto e = entryOf(line.body);
        if (!e) continue;
        const int n = slotOf(e->key);
        if (n == 0 || values[static_cast<std::size_t>(n - 1)].present) continue;
        values[static_cast<std::size_t>(n - 1)] = textValue(*e);
    }
    return values;
}

std::array<std::string, 16> readGp2LapTrackFiles(const std::string& config) {
    std::array<std::string, 16> files;
    const std::array<Gp2LapTrackValue, 16> values = readGp2LapTrackValues(config);
    for (std::size_t i = 0; i < files.size(); ++i) files[i] = trimBlanks(values[i].value);
    return files;
}

std::string patchGp2LapConfig(const std::string& config, const Gp2LapConfigChange& change) {
    std::vector<Line> lines = splitLines(config);
    std::string eol = "\r\n";
    if (!lines.empty() && !lines.front().eol.empty()) eol = lines.front().eol;

    // Every value of a changed key is replaced, in every [Track Files]
    // section.  CatchTrackInfos: the first one in [Track Files] is kept, every
    // other one (in any section: GP2Lap reads the first in the file) goes.
    std::array<bool, 16> present{};
    bool catchKept = false;
    std::vector<bool> dropped(lines.size(), false);
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        if (auto section = sectionOf(line.body)) {
            inSection = sameText(*section, kGp2LapTrackSection);
            continue;
        }
        auto e = entryOf(line.body);
        if (!e) continue;
        if (sameText(e->key, kCatchTrackInfos)) {
            if (!change.catchTrackInfos) continue;
            if (inSection && !catchKept) {
                catchKept = true;
                if (e->text != "1") replaceValue(line, *e, "1");
            } else {
                dropped[i] = true;
            }
            continue;
        }
        if (!inSection) continue;
        if (const int n = slotOf(e->key)) {
            const auto& value = change.trackFiles[static_cast<std::size_t>(n - 1)];
            present[static_cast<std::size_t>(n - 1)] = true;
            if (value && e->text != quoted(*value)) replaceValue(line, *e, quoted(*value));
        }
    }
    {
        std::vector<Line> kept;
        kept.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!dropped[i]) kept.push_back(std::move(lines[i]));
        lines = std::move(kept);
    }

    std::optional<std::size_t> head;  // the first [Track Files] head
    for (std::size_t i = 0; i < lines.size() && !head; ++i) {
        if (auto section = sectionOf(lines[i].body); section && sameText(*section, kGp2LapTrackSection)) head = i;
    }
    if (!head) {
        // No section yet: it goes at the end, after a line end for the last line.
        if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = eol;
        lines.push_back({"[" + std::string(kGp2LapTrackSection) + "]", eol});
        head = lines.size() - 1;
    }

    // The lines of the first section, from its head to the line before the next head.
    auto sectionEnd = [&]() {
        std::size_t end = *head + 1;
        while (end < lines.size() && !sectionOf(lines[end].body)) ++end;
        return end;
    };
    auto insertAt = [&](std::size_t at, const std::string& body) {
        if (at > 0 && lines[at - 1].eol.empty()) lines[at - 1].eol = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{body, eol});
    };
    // The line after the last f1ct key below slot `n` in the first section.
    auto afterSlotsBelow = [&](int n) {
        std::size_t at = *head + 1;
        const std::size_t end = sectionEnd();
        for (std::size_t i = *head + 1; i < end; ++i) {
            auto e = entryOf(lines[i].body);
            if (!e) continue;
            const int k = slotOf(e->key);
            if (k != 0 && k < n) at = i + 1;
        }
        return at;
    };
    for (int n = 1; n <= 16; ++n) {
        const auto& value = change.trackFiles[static_cast<std::size_t>(n - 1)];
        if (!value || present[static_cast<std::size_t>(n - 1)]) continue;
        insertAt(afterSlotsBelow(n), slotKey(n) + " = " + quoted(*value));
    }
    if (change.catchTrackInfos && !catchKept) insertAt(afterSlotsBelow(17), std::string(kCatchTrackInfos) + " = 1");

    std::string out;
    for (const Line& line : lines) out += line.body + line.eol;
    return out;
}

}  // namespace lapforge
