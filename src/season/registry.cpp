#include "season/registry.h"

#include "platform/error.h"
#include "platform/files.h"
#include "season/profile.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

// The store file, one entry a line:
//   key <hive> <escaped path>
//   value <hive> <escaped path> <escaped name> sz <escaped text>
//   value <hive> <escaped path> <escaped name> dword <decimal>
// Fields are separated by a tab; escaping turns \, tab, CR, LF and bytes
// below 0x20 into \\, \t, \r, \n and \xHH.

struct Entry {
    std::uint32_t hive = 0;
    std::string path;
    std::string name;
    bool isValue = false;
    bool isNumber = false;
    std::string text;
    std::int32_t number = 0;
};

std::string escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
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
    return out;
}

bool unescape(const std::string& s, std::string& out) {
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
                std::string hex = s.substr(i + 1, 2);
                char* end = nullptr;
                long v = std::strtol(hex.c_str(), &end, 16);
                if (end != hex.c_str() + 2) return false;
                out += static_cast<char>(v);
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
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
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
    return path.size() > key.size() && path[key.size()] == '\\' &&
           profileNamesEqual(path.substr(0, key.size()), key);
}

std::vector<Entry> load(const fs::path& file) {
    std::vector<Entry> entries;
    std::string bytes;
    try {
        bytes = readFileBytes(file);
    } catch (const Error&) {
        return entries;
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::string line = bytes.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
        auto f = splitTabs(line);
        Entry e;
        char* end = nullptr;
        if (f.size() < 3) continue;
        e.hive = static_cast<std::uint32_t>(std::strtoul(f[1].c_str(), &end, 16));
        if (!unescape(f[2], e.path)) continue;
        if (f[0] == "key" && f.size() == 3) {
            entries.push_back(e);
        } else if (f[0] == "value" && f.size() == 6) {
            e.isValue = true;
            if (!unescape(f[3], e.name)) continue;
            if (f[4] == "sz") {
                if (!unescape(f[5], e.text)) continue;
            } else if (f[4] == "dword") {
                long long v = std::strtoll(f[5].c_str(), &end, 10);
                if (*end != '\0' || f[5].empty()) continue;
                e.isNumber = true;
                e.number = static_cast<std::int32_t>(v);
            } else {
                continue;
            }
            entries.push_back(e);
        }
    }
    return entries;
}

// Writes the store; "" when it was written, otherwise why not.
std::string save(const fs::path& file, const std::vector<Entry>& entries) {
    std::string out = "# GP2 Lapforge settings\n";
    for (const Entry& e : entries) {
        char hive[16];
        std::snprintf(hive, sizeof hive, "%08X", e.hive);
        if (!e.isValue) {
            out += "key\t" + std::string(hive) + "\t" + escape(e.path) + "\n";
        } else if (e.isNumber) {
            out += "value\t" + std::string(hive) + "\t" + escape(e.path) + "\t" + escape(e.name) +
                   "\tdword\t" + std::to_string(e.number) + "\n";
        } else {
            out += "value\t" + std::string(hive) + "\t" + escape(e.path) + "\t" + escape(e.name) +
                   "\tsz\t" + escape(e.text) + "\n";
        }
    }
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
        writeFileAtomic(file, out);
    } catch (const Error& e) {
        // The setting is lost; the caller says so.
        return "the settings could not be saved in " + file.string() + ": " + e.description();
    }
    return "";
}

bool hasKey(const std::vector<Entry>& entries, std::uint32_t hive, const std::string& path) {
    for (const Entry& e : entries) {
        if (e.hive == hive && profileNamesEqual(e.path, path)) return true;
    }
    return false;
}

// Adds the key and every missing key above it.
void ensureKey(std::vector<Entry>& entries, std::uint32_t hive, const std::string& path) {
    std::size_t pos = 0;
    while (true) {
        std::size_t bs = path.find('\\', pos);
        std::string prefix = path.substr(0, bs);
        if (!prefix.empty() && !hasKey(entries, hive, prefix)) {
            Entry e;
            e.hive = hive;
            e.path = prefix;
            entries.push_back(e);
        }
        if (bs == std::string::npos) break;
        pos = bs + 1;
    }
}

}  // namespace

std::string RegValue::asText() const {
    if (auto n = std::get_if<std::int32_t>(&value_)) return std::to_string(*n);
    if (auto s = std::get_if<std::string>(&value_)) return *s;
    return "";
}

std::int64_t RegValue::asNumber() const {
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

fs::path oReg::defaultStorePath() {
    if (const char* over = std::getenv("LAPFORGE_REGISTRY"); over && *over) return over;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "gp2-lapforge" / "registry";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "gp2-lapforge" / "registry";
    return fs::path(".gp2-lapforge-registry");
}

oReg::oReg() : storeFile_(defaultStorePath()) {}
oReg::oReg(fs::path storeFile) : storeFile_(std::move(storeFile)) {}

RegValue oReg::GetValue(std::uint32_t hKey, const std::string& strPath, const std::string& strValue) const {
    const std::string path = normalPath(strPath);
    for (const Entry& e : load(storeFile_)) {
        if (e.isValue && e.hive == hKey && profileNamesEqual(e.path, path) &&
            profileNamesEqual(e.name, strValue)) {
            if (e.isNumber) return RegValue(e.number);
            // A text value ends at its first zero character.
            return RegValue(e.text.substr(0, e.text.find('\0')));
        }
    }
    return RegValue();
}

void oReg::SaveValue(std::uint32_t hKey, std::int32_t lType, const std::string& strPath,
                     const std::string& strValue, const std::string& strData, std::int32_t lData) {
    const std::string path = normalPath(strPath);
    auto entries = load(storeFile_);
    ensureKey(entries, hKey, path);
    if (lType != REG_SZ && lType != REG_DWORD) {
        writeError_ = save(storeFile_, entries);
        return;
    }
    Entry* target = nullptr;
    for (Entry& e : entries) {
        if (e.isValue && e.hive == hKey && profileNamesEqual(e.path, path) &&
            profileNamesEqual(e.name, strValue)) {
            target = &e;
            break;
        }
    }
    if (!target) {
        Entry e;
        e.hive = hKey;
        e.path = path;
        e.name = strValue;
        e.isValue = true;
        entries.push_back(e);
        target = &entries.back();
    }
    target->isNumber = lType == REG_DWORD;
    target->text = lType == REG_SZ ? strData : std::string();
    target->number = lType == REG_DWORD ? lData : 0;
    writeError_ = save(storeFile_, entries);
}

void oReg::CreateKey(std::uint32_t hKey, const std::string& strPath) {
    auto entries = load(storeFile_);
    ensureKey(entries, hKey, normalPath(strPath));
    writeError_ = save(storeFile_, entries);
}

void oReg::DeleteKey(std::uint32_t hKey, const std::string& strPath) {
    const std::string path = normalPath(strPath);
    if (path.empty()) return;
    auto entries = load(storeFile_);
    std::erase_if(entries, [&](const Entry& e) { return e.hive == hKey && pathIsBelowOrSame(e.path, path); });
    writeError_ = save(storeFile_, entries);
}

void oReg::DeleteValue(std::uint32_t hKey, const std::string& strPath, const std::string& strValue) {
    const std::string path = normalPath(strPath);
    auto entries = load(storeFile_);
    std::erase_if(entries, [&](const Entry& e) {
        return e.isValue && e.hive == hKey && profileNamesEqual(e.path, path) &&
               profileNamesEqual(e.name, strValue);
    });
    writeError_ = save(storeFile_, entries);
}

}  // namespace lapforge
