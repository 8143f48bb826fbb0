#include "platform/dos_path.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

bool isValidDosChar(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return false;
    static const std::string invalid = " \"*+,/:;<=>?[\\]|";
    return invalid.find(static_cast<char>(c)) == std::string::npos;
}

std::string upper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

struct Parsed {
    std::string base;   // characters before the first dot, invalid ones dropped
    std::string ext;    // characters after the last dot, invalid ones dropped
    bool hasExt = false;
    bool needsAlias = false;
};

Parsed parse(const std::string& name) {
    Parsed p;
    std::string cleaned;
    for (unsigned char c : upper(name)) {
        if (c == '.' || isValidDosChar(c)) {
            cleaned += static_cast<char>(c);
        } else {
            p.needsAlias = true;
        }
    }
    // Leading dots are dropped (a Unix hidden file has no DOS form of its own).
    std::size_t start = cleaned.find_first_not_of('.');
    if (start == std::string::npos) start = cleaned.size();
    if (start > 0) p.needsAlias = true;
    cleaned = cleaned.substr(start);
    std::size_t firstDot = cleaned.find('.');
    std::size_t lastDot = cleaned.rfind('.');
    if (firstDot == std::string::npos) {
        p.base = cleaned;
    } else {
        p.base = cleaned.substr(0, firstDot);
        p.ext = cleaned.substr(lastDot + 1);
        p.hasExt = true;
        if (firstDot != lastDot) p.needsAlias = true;
    }
    if (p.base.size() > 8 || p.ext.size() > 3 || p.base.empty()) p.needsAlias = true;
    return p;
}

}  // namespace

std::string dosShortName(const std::string& name, const std::vector<std::string>& siblings) {
    Parsed p = parse(name);
    if (!p.needsAlias) return p.hasExt && !p.ext.empty() ? p.base + "." + p.ext : p.base;
    // The alias number counts the names before this one (in listing order)
    // that need an alias and begin with the same characters.
    int number = 1;
    for (const std::string& other : siblings) {
        if (other == name) break;
        Parsed q = parse(other);
        if (q.needsAlias && q.base.substr(0, std::min<std::size_t>(q.base.size(), 6)) ==
                                p.base.substr(0, std::min<std::size_t>(p.base.size(), 6))) {
            ++number;
        }
    }
    std::string digits = std::to_string(number);
    std::size_t keep = std::min(p.base.size(), 8 - digits.size() - 1);
    std::string alias = p.base.substr(0, keep) + "~" + digits;
    if (p.hasExt && !p.ext.empty()) alias += "." + p.ext.substr(0, 3);
    return alias;
}

std::string dosShortPath(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return "";
    fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (ec) return "";
    std::string result = "C:";
    fs::path folder = absolute.root_path();
    for (const fs::path& component : absolute.relative_path()) {
        std::string name = component.string();
        if (name.empty()) continue;
        std::vector<std::string> siblings;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            siblings.push_back(it->path().filename().string());
        }
        std::sort(siblings.begin(), siblings.end(), [](const std::string& a, const std::string& b) {
            return upper(a) < upper(b) || (upper(a) == upper(b) && a < b);
        });
        result += "\\" + dosShortName(name, siblings);
        folder /= name;
    }
    if (result == "C:") result = "C:\\";
    if (result.size() > 254) return "";
    return result;
}

}  // namespace lapforge
