#include "platform/dos_path.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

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

namespace {

// One name of an absolute path: its long (host) form, its DOS form, and the
// folder that holds it.
struct DosComponent {
    std::string longName;
    std::string shortName;
    fs::path folder;
};

// The DOS forms of the names of an existing absolute path; nullopt when the
// path does not exist.
std::optional<std::vector<DosComponent>> dosComponents(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return std::nullopt;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (ec) return std::nullopt;
    std::vector<DosComponent> components;
    fs::path folder = absolute.root_path();
    for (const fs::path& component : absolute.relative_path()) {
        std::string name = component.string();
        if (name.empty()) continue;
        // DOSBox numbers its aliases in the order the host lists the
        // folder (readdir order), so the siblings are taken unsorted.
        std::vector<std::string> siblings;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            siblings.push_back(it->path().filename().string());
        }
        components.push_back(DosComponent{name, dosShortName(name, siblings), folder});
        folder /= name;
    }
    return components;
}

std::string joinDos(const std::vector<DosComponent>& components) {
    std::string result = "C:";
    for (const DosComponent& c : components) result += "\\" + c.shortName;
    if (result == "C:") result = "C:\\";
    return result;
}

}  // namespace

std::string dosShortPath(const fs::path& path) {
    const auto components = dosComponents(path);
    if (!components) return "";
    std::string result = joinDos(*components);
    if (result.size() > 254) return "";
    return result;
}

namespace {

// Characters that DOSBox does not take in a name of a path that a batch line
// changes to: its own path separators and the characters it reads as command
// separators, redirections, batch variables or quotes.  Tried with DOSBox
// 0.74: "cd" fails on each of them, on every control character, on DEL and on
// every byte above 127 (a name "GP2 für DOS" keeps its UTF-8 bytes in its
// DOS name).  Blanks never reach a DOS name; "*" and "?" are taken literally.
constexpr std::string_view kRefusedCharacters = "\"%,:;<=>[\\]|";

// The longest DOS form of a file that DOSBox still opens ("C:\" and 79
// more), and the longest 8.3 name (8, the dot, 3).
constexpr std::size_t kLongestDosFile = 82;
constexpr std::size_t kLongestShortName = 12;

}  // namespace

std::string dosPathRefusal(const fs::path& folder) {
    std::error_code ec;
    const auto components = folder.empty() || !fs::is_directory(folder, ec) ? std::nullopt : dosComponents(folder);
    if (!components) return "The folder " + folder.string() + " does not exist, so DOS cannot enter it.";
    for (const DosComponent& c : *components) {
        for (unsigned char ch : c.shortName) {
            std::string why;
            if (ch >= 0x80) {
                why = "letters outside ASCII";
            } else if (ch < 0x20 || ch == 0x7F) {
                why = "a control character";
            } else if (kRefusedCharacters.find(static_cast<char>(ch)) != std::string_view::npos) {
                why = std::string("the character ") + static_cast<char>(ch);
            } else {
                continue;
            }
            return "The folder " + folder.string() + " cannot be entered under DOS: its DOS name " + c.shortName +
                   " (of \"" + c.longName + "\" in " + c.folder.string() + ") holds " + why +
                   ", which DOSBox does not take in a path. Please rename \"" + c.longName +
                   "\" using only letters A-Z, digits, blanks and ! # $ & ' ( ) - @ ^ _ { } ~.";
        }
    }
    const std::string dos = joinDos(*components);
    if (dos.size() + 1 + kLongestShortName > kLongestDosFile) {
        return "The folder " + folder.string() + " cannot be used under DOS: its DOS form " + dos + " has " +
               std::to_string(dos.size()) + " characters, and DOS reaches a file only when folder and file name "
               "together have at most " + std::to_string(kLongestDosFile) +
               ". Please move the folder, or rename folders on its path, so that its DOS form has at most " +
               std::to_string(kLongestDosFile - 1 - kLongestShortName) + " characters.";
    }
    return "";
}

}  // namespace lapforge
