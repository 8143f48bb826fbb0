// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/settings_store.h"
#include "platform/text.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/ini_line.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

// The hives as the section names of the store file spell them.
constexpr std::uint32_t HKEY_CURRENT_USER = static_cast<std::uint32_t>(Hive::CurrentUser);

// The store is an INI file:
//
//   ; comment                      (also "# comment"; kept as written)
//   [Settings]                     HKEY_CURRENT_USER\Software\GP2 Lapforge\Settings
//   GP2Path=/home/me/GP2           a text, as it is
//   Toolbar=0                      a number: decimal, -2147483648 .. 2147483647
//   Nr="41"                        a text that looks like a number
//   Title="  two spaces"           a text in double quotes
//   [HKEY_CLASSES_ROOT\.lfs]       a key elsewhere: its hive and full path
//   @=Lapforge                     "@" is the key's default value (no name)
//
// Spaces around the name and the value are not part of them.  A text (or a
// name) is written in double quotes when it would not read back as written:
// when it begins or ends with a space or tab, begins with '"', ';', '#' or
// '[', holds a control character, would read as a number (texts), or holds
// '=' or is "@" (names; the empty name is written as a bare @).  Within the
// quotes \\ is a backslash, \" a quote, \n, \r and \t line feed, carriage
// return and tab, and \xHH any other byte; every other byte stands for
// itself, so bytes above 0x7F (Windows-1252 or UTF-8 text) stay as they are.
// A value that is not one complete quoted string is taken as it stands.
//
// Section and value names match without regard to case; of a value named
// twice the first counts, and a write keeps the first line and drops the
// others.  A header may be followed by a comment.  Lines the store does not
// understand, and lines before the first header, are not read and are
// written back as they were; so are comments and blank lines.  A header it
// cannot read ends the section before it.

constexpr const char* kAppKey = "Software\\GP2 Lapforge\\";
constexpr const char* kOldHeader = "# GP2 Lapforge settings";
constexpr const char* kNewHeader =
    "; GP2 Lapforge settings: one \"name=value\" a line under the [section] of its key.\n"
    "; A text that would not read back as written stands in double quotes, with\n"
    "; \\\\, \\\", \\n, \\r, \\t and \\xHH for a backslash, a quote and control characters.\n";

struct HiveName {
    std::uint32_t handle;
    const char* name;
};
constexpr HiveName kHives[] = {
    {0x80000000u, "HKEY_CLASSES_ROOT"}, {0x80000001u, "HKEY_CURRENT_USER"},   {0x80000002u, "HKEY_LOCAL_MACHINE"},
    {0x80000003u, "HKEY_USERS"},        {0x80000005u, "HKEY_CURRENT_CONFIG"},
};

std::string hiveName(std::uint32_t hive) {
    for (const HiveName& h : kHives) {
        if (h.handle == hive) return h.name;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "HKEY_%08X", hive);
    return buf;
}

std::optional<std::uint32_t> hiveFromName(const std::string& name) {
    for (const HiveName& h : kHives) {
        if (profileNamesEqual(name, h.name)) return h.handle;
    }
    if (name.size() == 13 && profileNamesEqual(name.substr(0, 5), "HKEY_")) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(name.c_str() + 5, &end, 16);
        if (*end == '\0') return static_cast<std::uint32_t>(v);
    }
    return std::nullopt;
}

// Key paths compare without case and without leading, trailing or doubled
// backslashes.
std::string normalPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

bool pathIsBelowOrSame(const std::string& path, const std::string& key) {
    if (profileNamesEqual(path, key)) return true;
    return path.size() > key.size() && path[key.size()] == '\\' && profileNamesEqual(path.substr(0, key.size()), key);
}

struct Key {
    std::uint32_t hive = 0;
    std::string path;
    bool known = true;  // false for a section header the store cannot read
    bool matches(std::uint32_t h, const std::string& p) const {
        return known && hive == h && profileNamesEqual(path, p);
    }
    bool isBelowOrSame(std::uint32_t h, const std::string& p) const {
        return known && hive == h && pathIsBelowOrSame(path, p);
    }
};

std::string sectionName(const Key& key) {
    const std::string prefix = kAppKey;
    if (key.hive == HKEY_CURRENT_USER && key.path.size() > prefix.size() &&
        profileNamesEqual(key.path.substr(0, prefix.size()), prefix)) {
        const std::string rest = key.path.substr(prefix.size());
        if (!hiveFromName(rest.substr(0, rest.find('\\')))) return rest;
    }
    return key.path.empty() ? hiveName(key.hive) : hiveName(key.hive) + "\\" + key.path;
}

Key keyOfSection(const std::string& section) {
    const std::string name = normalPath(section);
    const std::string first = name.substr(0, name.find('\\'));
    if (const auto hive = hiveFromName(first)) {
        return {*hive, name.size() > first.size() ? name.substr(first.size() + 1) : std::string()};
    }
    return {HKEY_CURRENT_USER, kAppKey + name};
}

// A value as stored: a number or a text.
struct Value {
    bool isNumber = false;
    std::int32_t number = 0;
    std::string text;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The store's lines: blanks, tabs and carriage returns around them ignored;
// ';' and '#' begin comments.
const IniLineRules kStoreLines{trimBlanksAndCR, true};

// "-?[0-9]+" within the 32-bit range.
std::optional<std::int32_t> decimal(const std::string& s) {
    std::size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    if (i == s.size() || s.size() - i > 10) return std::nullopt;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v < -2147483647 - 1 || v > 2147483647) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

bool needsQuotes(const std::string& s) {
    if (s.empty()) return false;
    if (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t') return true;
    if (s.front() == '"' || s.front() == ';' || s.front() == '#' || s.front() == '[') return true;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The quoted string that begins at s[pos] ('"'); pos ends after its closing
// quote.  Nothing when it is no complete quoted string.
std::optional<std::string> unquoted(const std::string& s, std::size_t& pos) {
    std::string out;
    std::size_t i = pos + 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                if (i + 2 >= s.size()) return std::nullopt;
                const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    if (i >= s.size()) return std::nullopt;
    pos = i + 1;
    return out;
}

std::string nameText(const std::string& name) {
    if (name.empty()) return "@";
    if (name == "@" || needsQuotes(name) || name.find('=') != std::string::npos) return quoted(name);
    return name;
}

std::string valueText(const Value& v) {
    if (v.isNumber) return std::to_string(v.number);
    if (needsQuotes(v.text) || decimal(v.text)) return quoted(v.text);
    return v.text;
}

Value parseValue(const std::string& raw) {
    const std::string t = trimBlanksAndCR(raw);
    Value v;
    if (!t.empty() && t[0] == '"') {
        std::size_t pos = 0;
        if (auto text = unquoted(t, pos); text && pos == t.size()) {
            v.text = *text;
            return v;
        }
    }
    if (auto n = decimal(t)) {
        v.isNumber = true;
        v.number = *n;
        return v;
    }
    v.text = t;
    return v;
}

// One line of the file as the store understands it.
struct Line {
    enum Kind { Other, Header, Entry };
    Kind kind = Other;
    std::string text;  // as in the file, without its line end
    Key key;           // Header
    std::string name;  // Entry
    Value value;       // Entry
};

Line parseLine(const std::string& text) {
    Line line;
    line.text = text;
    const IniLine split = splitIniLine(text, kStoreLines);
    if (split.kind == IniLine::Kind::Section) {
        // A header may be followed by a comment.  One the store cannot read
        // still ends the section before it: what follows belongs to no key.
        line.kind = Line::Header;
        const std::string& after = split.afterSection;
        if (!split.closed || !(after.empty() || after[0] == ';' || after[0] == '#')) {
            line.key.known = false;
        } else {
            line.key = keyOfSection(split.name);
        }
        return line;
    }
    if (split.kind == IniLine::Kind::Other) return line;
    // A quoted name may hold '=': its value follows the '=' after the quote.
    const std::string t = trimBlanksAndCR(text);
    if (t[0] == '"') {
        std::size_t pos = 0;
        if (auto name = unquoted(t, pos)) {
            while (pos < t.size() && isBlank(t[pos])) ++pos;
            if (pos < t.size() && t[pos] == '=') {
                line.kind = Line::Entry;
                line.name = *name;
                line.value = parseValue(t.substr(pos + 1));
                return line;
            }
        }
    }
    line.kind = Line::Entry;
    line.name = split.name == "@" ? std::string() : split.name;
    line.value = parseValue(split.value);
    return line;
}

Line entryLine(const std::string& name, const Value& value) {
    return parseLine(nameText(name) + "=" + valueText(value));
}

// The store's lines, changed in place, so that what the program does not
// write (comments, blank lines, lines it does not understand, the order of
// sections and values) stays as the user left it.
class Document {
public:
    explicit Document(const std::string& bytes) {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const std::size_t nl = bytes.find('\n', pos);
            const std::string text = bytes.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            // An editor's byte order mark before the first line is no part of it.
            const std::string bom = "\xEF\xBB\xBF";
            if (pos == 0 && text.compare(0, bom.size(), bom) == 0) {
                lines_.push_back(parseLine(text.substr(bom.size())));
                lines_.back().text = text;
            } else {
                lines_.push_back(parseLine(text));
            }
            pos = nl == std::string::npos ? bytes.size() : nl + 1;
        }
    }

    std::string bytes() const {
        std::string out = lines_.empty() ? kNewHeader : "";
        for (const Line& l : lines_) out += l.text + "\n";
        return out;
    }

    std::optional<Value> get(std::uint32_t hive, const std::string& path, const std::string& name) const {
        const Key* key = nullptr;
        for (const Line& l : lines_) {
            if (l.kind == Line::Header) key = &l.key;
            if (l.kind == Line::Entry && key && key->matches(hive, path) && profileNamesEqual(l.name, name))
                return l.value;
        }
        return std::nullopt;
    }

    // The first line of the value takes the new value (under the name as the
    // file spells it); later lines of the same value go.
    void set(std::uint32_t hive, const std::string& path, const std::string& name, const Value& value) {
        std::optional<std::size_t> found, insertAt;
        std::vector<std::size_t> repeats;
        const Key* key = nullptr;
        bool firstSection = false, seenSection = false;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const Line& l = lines_[i];
            if (l.kind == Line::Header) {
                key = &l.key;
                firstSection = !seenSection && key->matches(hive, path);
                if (firstSection) {
                    seenSection = true;
                    insertAt = i + 1;
                }
            }
            if (l.kind != Line::Entry || !key || !key->matches(hive, path)) continue;
            if (firstSection) insertAt = i + 1;
            if (!profileNamesEqual(l.name, name)) continue;
            if (found) repeats.push_back(i);
            else found = i;
        }
        for (auto it = repeats.rbegin(); it != repeats.rend(); ++it)
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it));
        if (found) {
            lines_[*found] = entryLine(lines_[*found].name, value);
        } else if (insertAt) {
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAt), entryLine(name, value));
        } else {
            addSection(hive, path);
            lines_.push_back(entryLine(name, value));
        }
    }

    void addSection(std::uint32_t hive, const std::string& path) {
        if (lines_.empty()) {
            Document header(kNewHeader);
            lines_ = header.lines_;
        }
        if (!trimBlanksAndCR(lines_.back().text).empty()) lines_.push_back(parseLine(""));
        lines_.push_back(parseLine("[" + sectionName({hive, path}) + "]"));
    }

    bool hasSection(std::uint32_t hive, const std::string& path) const {
        for (const Line& l : lines_) {
            if (l.kind == Line::Header && l.key.matches(hive, path)) return true;
        }
        return false;
    }

    template <typename Pred>
    void eraseValues(Pred&& inKey, const std::string* name) {
        std::optional<Key> key;
        std::vector<Line> kept;
        for (Line& l : lines_) {
            if (l.kind == Line::Header) key = l.key;
            if (!(l.kind == Line::Entry && key && inKey(*key) && (!name || profileNamesEqual(l.name, *name))))
                kept.push_back(std::move(l));
        }
        lines_ = std::move(kept);
    }

    // Drops the headers of sections of the deleted keys that hold nothing
    // any more (blank lines only), with those blank lines.
    template <typename Pred>
    void dropEmptySections(Pred&& inKey) {
        std::vector<Line> kept;
        for (std::size_t i = 0; i < lines_.size();) {
            if (lines_[i].kind == Line::Header && inKey(lines_[i].key)) {
                std::size_t end = i + 1;
                while (end < lines_.size() && lines_[end].kind != Line::Header &&
                       trimBlanksAndCR(lines_[end].text).empty())
                    ++end;
                if (end == lines_.size() || lines_[end].kind == Line::Header) {
                    // The blank line that parted it from the section before goes
                    // when nothing follows.
                    while (end == lines_.size() && !kept.empty() && trimBlanksAndCR(kept.back().text).empty())
                        kept.pop_back();
                    i = end;
                    continue;
                }
            }
            kept.push_back(std::move(lines_[i]));
            ++i;
        }
        lines_ = std::move(kept);
    }

private:
    std::vector<Line> lines_;
};

// The store of earlier versions, one entry a line, fields separated by a tab:
//   key <hive> <escaped path>
//   value <hive> <escaped path> <escaped name> sz <escaped text>
//   value <hive> <escaped path> <escaped name> dword <decimal>
// with \\, \t, \r, \n and \xHH escapes.  Read only, to take it over.

bool oldUnescape(const std::string& s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 'x': {
                if (i + 2 >= s.size()) return false;
                const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// True for the text of an earlier store: its header line, then only "key"
// and "value" lines.
bool isOldStore(const std::string& bytes) {
    const std::string header = std::string(kOldHeader) + "\n";
    if (bytes.compare(0, header.size(), header) != 0) return false;
    std::size_t pos = header.size();
    while (pos < bytes.size()) {
        const std::size_t nl = bytes.find('\n', pos);
        const std::string line = bytes.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
        if (!line.empty() && line.rfind("key\t", 0) != 0 && line.rfind("value\t", 0) != 0) return false;
    }
    return true;
}

// The values of an earlier store as INI text.  A value it names twice is
// the first one, as that store read it; lines it could not read were never
// read by it either and are left out.
std::string iniOfOldStore(const std::string& bytes) {
    Document doc("");
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t nl = bytes.find('\n', pos);
        const std::string line = bytes.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
        const auto f = splitTabs(line);
        if (f.size() != 6 || f[0] != "value") continue;
        char* end = nullptr;
        const auto hive = static_cast<std::uint32_t>(std::strtoul(f[1].c_str(), &end, 16));
        std::string path, name;
        Value v;
        if (*end != '\0' || !oldUnescape(f[2], path) || !oldUnescape(f[3], name)) continue;
        path = normalPath(path);
        if (f[4] == "sz") {
            if (!oldUnescape(f[5], v.text)) continue;
        } else if (f[4] == "dword") {
            const long long n = std::strtoll(f[5].c_str(), &end, 10);
            if (*end != '\0' || f[5].empty()) continue;
            v.isNumber = true;
            v.number = static_cast<std::int32_t>(n);
        } else {
            continue;
        }
        if (!doc.get(hive, path, name)) doc.set(hive, path, name, v);
    }
    return doc.bytes();
}

bool isThere(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // A link loop or a folder that cannot be looked into counts as there.
    return ec ? ec != std::errc::no_such_file_or_directory : fs::exists(status);
}

// Writes the store; "" when it was written, otherwise why not.
std::string save(const fs::path& file, const std::string& bytes) {
    try {
        std::error_code ec;
        // A store the user made read-only is kept as it is (a rename would
        // replace it all the same).
        const fs::file_status status = fs::status(file, ec);
        if (!ec && fs::is_regular_file(status) &&
            (status.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
                fs::perms::none) {
            return "the settings could not be saved in " + file.string() + ": it is read-only";
        }
        fs::create_directories(file.parent_path(), ec);
        writeFileAtomic(file, bytes);
    } catch (const Error& e) {
        // The setting is lost; the caller says so.
        return "the settings could not be saved in " + file.string() + ": " + e.description();
    }
    return "";
}

bool hasControl(const std::string& s) {
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

std::string StoredValue::asText() const {
    if (auto n = std::get_if<std::int32_t>(&value_)) return std::to_string(*n);
    if (auto s = std::get_if<std::string>(&value_)) return *s;
    return "";
}

std::int64_t StoredValue::asNumber() const {
    if (auto n = std::get_if<std::int32_t>(&value_)) return *n;
    if (auto s = std::get_if<std::string>(&value_)) {
        if (s->empty() || s->size() > 18) return 0;
        std::int64_t v = 0;
        for (char c : *s) {
            if (c < '0' || c > '9') return 0;
            v = v * 10 + (c - '0');
        }
        return v;
    }
    return 0;
}

fs::path SettingsStore::defaultStorePath() {
    for (const char* name : {"LAPFORGE_SETTINGS", "LAPFORGE_REGISTRY"}) {
        if (const char* over = std::getenv(name); over && *over) return over;
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "gp2-lapforge" / "settings.ini";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "gp2-lapforge" / "settings.ini";
    return fs::path(".gp2-lapforge-settings.ini");
}

fs::path SettingsStore::defaultOldStorePath() {
    for (const char* name : {"LAPFORGE_SETTINGS", "LAPFORGE_REGISTRY"}) {
        if (const char* over = std::getenv(name); over && *over) return {};
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "gp2-lapforge" / "registry";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "gp2-lapforge" / "registry";
    return {};
}

SettingsStore::SettingsStore() : storeFile_(defaultStorePath()), oldStoreFile_(defaultOldStorePath()) {}
SettingsStore::SettingsStore(fs::path storeFile, fs::path oldStoreFile)
    : storeFile_(std::move(storeFile)), oldStoreFile_(std::move(oldStoreFile)) {}

const std::string& SettingsStore::takeOverError() const {
    takeOverOldStore();
    return takeOverError_;
}

// Once per object: when the store file does not exist, the earlier store's
// values become the store file's (that store stays as it is, so an earlier
// version still finds its settings).
void SettingsStore::takeOverOldStore() const {
    if (oldStoreChecked_) return;
    oldStoreChecked_ = true;
    if (oldStoreFile_.empty() || oldStoreFile_ == storeFile_ || isThere(storeFile_) || !isThere(oldStoreFile_)) return;
    std::string bytes;
    try {
        bytes = readFileBytes(oldStoreFile_);
    } catch (const Error& e) {
        const std::string kind = notAFileKind(oldStoreFile_);
        takeOverError_ = "the settings of the earlier version could not be read from " + oldStoreFile_.string() + " (" +
                         (kind.empty() ? e.description() : "it is " + kind + ", not a file") +
                         "); the program starts without them";
        return;
    }
    const std::string ini = iniOfOldStore(bytes);
    if (const std::string why = save(storeFile_, ini); !why.empty()) {
        takeOverError_ = why;
        takenOver_ = ini;  // read from memory while the store file cannot be written
    }
}

std::string SettingsStore::storeText() const {
    takeOverOldStore();
    if (!takenOver_.empty() && !isThere(storeFile_)) return takenOver_;
    std::string bytes;
    try {
        bytes = readFileBytes(storeFile_);
    } catch (const Error&) {
        return "";
    }
    // A store file of the earlier kind (named by the environment) is read
    // as such; the next write makes it INI.
    return isOldStore(bytes) ? iniOfOldStore(bytes) : bytes;
}

StoredValue SettingsStore::value(const std::string& path, const std::string& name, Hive hive) const {
    const auto v = Document(storeText()).get(static_cast<std::uint32_t>(hive), normalPath(path), name);
    if (!v) return StoredValue();
    if (v->isNumber) return StoredValue(v->number);
    // A text value ends at its first zero character.
    return StoredValue(v->text.substr(0, v->text.find('\0')));
}

void SettingsStore::store(Hive hive, const std::string& keyPath, const std::string& name, Kind kind,
                          const std::string& text, std::int32_t number) {
    const std::uint32_t hKey = static_cast<std::uint32_t>(hive);
    const std::string path = normalPath(keyPath);
    if (hasControl(path)) {
        writeError_ = "the settings could not be saved in " + storeFile_.string() + ": the key name \"" + path +
                      "\" holds a control character";
        return;
    }
    Document doc(storeText());
    if (kind != Kind::KeyOnly) {
        Value v;
        v.isNumber = kind == Kind::Number;
        v.number = kind == Kind::Number ? number : 0;
        v.text = kind == Kind::Text ? text : std::string();
        doc.set(hKey, path, name, v);
    } else if (!doc.hasSection(hKey, path)) {
        doc.addSection(hKey, path);
    }
    writeError_ = save(storeFile_, doc.bytes());
}

void SettingsStore::setText(const std::string& path, const std::string& name, const std::string& text, Hive hive) {
    store(hive, path, name, Kind::Text, text, 0);
}

void SettingsStore::setNumber(const std::string& path, const std::string& name, std::int32_t number, Hive hive) {
    store(hive, path, name, Kind::Number, "", number);
}

void SettingsStore::createKey(const std::string& path, Hive hive) { store(hive, path, "", Kind::KeyOnly, "", 0); }

void SettingsStore::removeKey(const std::string& keyPath, Hive hive) {
    const std::uint32_t hKey = static_cast<std::uint32_t>(hive);
    const std::string path = normalPath(keyPath);
    if (path.empty()) return;
    Document doc(storeText());
    auto inKey = [&](const Key& k) { return k.isBelowOrSame(hKey, path); };
    doc.eraseValues(inKey, nullptr);
    doc.dropEmptySections(inKey);
    writeError_ = save(storeFile_, doc.bytes());
}

void SettingsStore::removeValue(const std::string& keyPath, const std::string& name, Hive hive) {
    const std::uint32_t hKey = static_cast<std::uint32_t>(hive);
    const std::string path = normalPath(keyPath);
    Document doc(storeText());
    doc.eraseValues([&](const Key& k) { return k.matches(hKey, path); }, &name);
    writeError_ = save(storeFile_, doc.bytes());
}

}  // namespace lapforge
