#include "gp2/gp2lap_config.h"

#include <cctype>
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

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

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
    const std::string t = trimmed(body);
    if (t.empty() || t.front() != '[') return std::nullopt;
    const std::size_t close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return trimmed(t.substr(1, close - 1));
}

// A "key = value ; comment" line: where its value lies.
struct Entry {
    std::string key;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    std::string value;  // unquoted
};

std::optional<Entry> entryOf(const std::string& body) {
    const std::string t = trimmed(body);
    if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
    const std::size_t eq = body.find('=');
    if (eq == std::string::npos) return std::nullopt;
    Entry e;
    e.key = trimmed(body.substr(0, eq));
    std::size_t begin = eq + 1;
    while (begin < body.size() && blank(body[begin])) ++begin;
    std::size_t end = begin;
    if (begin < body.size() && body[begin] == '"') {
        const std::size_t close = body.find('"', begin + 1);
        if (close != std::string::npos) {
            end = close + 1;
            e.value = body.substr(begin + 1, close - begin - 1);
        } else {
            end = body.size();
            while (end > begin && blank(body[end - 1])) --end;
            e.value = body.substr(begin + 1, end - begin - 1);
        }
    } else {
        end = body.find(';', begin);
        if (end == std::string::npos) end = body.size();
        while (end > begin && blank(body[end - 1])) --end;
        e.value = body.substr(begin, end - begin);
    }
    e.valueBegin = begin;
    e.valueEnd = end;
    return e;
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

void replaceValue(Line& line, const Entry& e, const std::string& value) {
    std::string text = value;
    if (e.valueBegin == e.valueEnd && e.valueBegin > 0 && line.body[e.valueBegin - 1] == '=') text = " " + text;
    line.body = line.body.substr(0, e.valueBegin) + text + line.body.substr(e.valueEnd);
}

}  // namespace

std::array<std::string, 16> readGp2LapTrackFiles(const std::string& config) {
    std::array<std::string, 16> files;
    std::array<bool, 16> seen{};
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
        if (n == 0 || seen[static_cast<std::size_t>(n - 1)]) continue;
        seen[static_cast<std::size_t>(n - 1)] = true;
        files[static_cast<std::size_t>(n - 1)] = trimmed(e->value);
    }
    return files;
}

std::string patchGp2LapConfig(const std::string& config, const Gp2LapConfigChange& change) {
    std::vector<Line> lines = splitLines(config);
    std::string eol = "\r\n";
    if (!lines.empty() && !lines.front().eol.empty()) eol = lines.front().eol;

    // Every value of a changed key is replaced, in every [Track Files] section.
    std::array<bool, 16> present{};
    bool catchPresent = false;
    std::optional<std::size_t> head;  // the first [Track Files] head
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        if (auto section = sectionOf(line.body)) {
            inSection = sameText(*section, kGp2LapTrackSection);
            if (inSection && !head) head = i;
            continue;
        }
        if (!inSection) continue;
        auto e = entryOf(line.body);
        if (!e) continue;
        if (const int n = slotOf(e->key)) {
            const auto& value = change.trackFiles[static_cast<std::size_t>(n - 1)];
            present[static_cast<std::size_t>(n - 1)] = true;
            if (value && !(e->value == *value && e->valueEnd > e->valueBegin && line.body[e->valueBegin] == '"'))
                replaceValue(line, *e, quoted(*value));
        } else if (sameText(e->key, "CatchTrackInfos")) {
            catchPresent = true;
            if (change.catchTrackInfos && trimmed(e->value) != "1") replaceValue(line, *e, "1");
        }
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
    if (change.catchTrackInfos && !catchPresent) insertAt(afterSlotsBelow(17), "CatchTrackInfos = 1");

    std::string out;
    for (const Line& line : lines) out += line.body + line.eol;
    return out;
}

}  // namespace lapforge
