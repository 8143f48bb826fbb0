#include "platform/dos_path.h"

#include <algorithm>
#include <cctype>
#include <vector>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

std::string upper(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A name as DOSBox prepares it for its 8.3 form: in capitals, without
// blanks, and without leading dots when more than three characters follow
// the first dot.  `length` counts the characters before the first dot.
struct Prepared {
    std::string name;
    std::size_t length = 0;
    bool hasDot = false;
    bool needsAlias = false;
};

Prepared prepare(const std::string& longName) {
    Prepared p;
    for (char c : upper(longName)) {
        if (c == ' ') p.needsAlias = true;
        else p.name += c;
    }
    std::size_t dot = p.name.find('.');
    if (dot != std::string::npos && p.name.size() - dot > 4) {
        std::size_t first = p.name.find_first_not_of('.');
        p.name.erase(0, first == std::string::npos ? p.name.size() : first);
        p.needsAlias = true;
        dot = p.name.find('.');
    }
    p.hasDot = dot != std::string::npos;
    p.length = p.hasDot ? dot : p.name.size();
    p.needsAlias = p.needsAlias || p.length > 8;
    return p;
}

// A dot at the end goes, unless the name is "." or "..".
std::string withoutTrailingDot(std::string s) {
    if (!s.empty() && s.back() == '.' && s != "." && s != "..") s.pop_back();
    return s;
}

int compareBytes(const std::string& a, const std::string& b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const int cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

// Whether a prepared name falls under an alias already given: the characters
// before the alias's "~" (more when the name is long and the number short).
int compareWithAlias(const std::string& name, const std::string& alias) {
    const std::size_t tilde = alias.find('~');
    if (tilde == std::string::npos) return compareBytes(name, alias, std::max(name.size(), alias.size()) + 1);
    std::size_t count = tilde;
    const std::size_t numberSize = std::min(alias.find('.', tilde), alias.size()) - tilde;
    const std::size_t nameLength = std::min<std::size_t>(std::min(name.find('.'), name.size()), 8);
    if (nameLength > count + numberSize) count = nameLength - numberSize;
    return compareBytes(name, alias, count);
}

struct Alias {
    std::string shortName;
    int number;
};

// The entries of one folder given their 8.3 forms one after the other, as
// DOSBox's drive cache does when it reads the folder.
class FolderAliases {
public:
    std::string add(const std::string& longName) {
        const Prepared p = prepare(longName);
        bool alias = p.needsAlias;
        if (!alias) {
            const std::string plain = withoutTrailingDot(p.name);
            alias = std::find(shown_.begin(), shown_.end(), plain) != shown_.end();
        }
        std::string shortName = p.name;
        if (alias) {
            const int number = nextNumber(p.name);
            const std::string digits = std::to_string(number);
            const std::size_t keep = p.length + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : p.length;
            shortName = p.name.substr(0, keep) + "~" + digits;
            if (p.hasDot) shortName += p.name.substr(p.name.rfind('.')).substr(0, 4);
            // Kept in byte order, as the number search needs.
            auto at = std::upper_bound(aliases_.begin(), aliases_.end(), shortName,
                                       [](const std::string& s, const Alias& a) { return s < a.shortName; });
            aliases_.insert(at, Alias{shortName, number});
        }
        shortName = withoutTrailingDot(shortName);
        shown_.push_back(shortName);
        return shortName;
    }

private:
    // One more than the number of the last alias in the run of aliases that
    // the name falls under; 1 when there is none.
    int nextNumber(const std::string& name) const {
        long low = 0, high = static_cast<long>(aliases_.size()) - 1;
        int found = 0;
        while (low <= high) {
            long mid = (low + high) / 2;
            int res = compareWithAlias(name, aliases_[static_cast<std::size_t>(mid)].shortName);
            if (res > 0) {
                low = mid + 1;
            } else if (res < 0) {
                high = mid - 1;
            } else {
                do {
                    found = aliases_[static_cast<std::size_t>(mid)].number;
                    ++mid;
                } while (static_cast<std::size_t>(mid) < aliases_.size() &&
                         compareWithAlias(name, aliases_[static_cast<std::size_t>(mid)].shortName) == 0);
                break;
            }
        }
        return found + 1;
    }

    std::vector<Alias> aliases_;
    std::vector<std::string> shown_;
};

}  // namespace

std::string dosShortName(const std::string& name, const std::vector<std::string>& siblings) {
    FolderAliases folder;
    for (const std::string& other : siblings) {
        if (other == name) break;
        folder.add(other);
    }
    return folder.add(name);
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
