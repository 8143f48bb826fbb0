#include "gp2/gp2lap_export.h"

#include "gp2/gp2_release.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/files.h"

#include <cctype>
#include <map>
#include <string_view>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStartSetting = "StartGP2Lap";

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A DOS name that needs no alias: 1..8 characters, optionally a dot and
// 1..3 more, all of them characters DOS takes in a name.
bool isPlain83(const std::string& name) {
    constexpr std::string_view kTaken = "!#$&'()-@^_{}~";
    const std::size_t dot = name.find('.');
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    if (base == 0 || base > 8) return false;
    if (dot != std::string::npos && (name.size() - dot - 1 == 0 || name.size() - dot - 1 > 3)) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (i == dot) continue;
        if (c >= 0x80 || !(std::isalnum(c) || kTaken.find(static_cast<char>(c)) != std::string_view::npos)) return false;
    }
    return true;
}

// The value that names `source` where it lies: its DOS path relative to the
// GP2 folder, when it lies there and DOSBox shows every name on the way as
// it is (8.3, no alias).
std::optional<std::string> inPlaceValue(const fs::path& gp2Folder, const fs::path& source) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(gp2Folder, ec);
    if (ec) return std::nullopt;
    const fs::path file = fs::weakly_canonical(source, ec);
    if (ec) return std::nullopt;
    const fs::path rel = file.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    std::string hostRel;
    for (const fs::path& part : rel) {
        if (!isPlain83(part.string())) return std::nullopt;
        hostRel += (hostRel.empty() ? "" : "\\") + upper(part.string());
    }
    const std::string gp2Dos = dosShortPath(base);
    const std::string dos = dosShortPath(base / rel);
    if (gp2Dos.empty() || dos.size() <= gp2Dos.size() + 1 || dos.compare(0, gp2Dos.size() + 1, gp2Dos + "\\") != 0 ||
        (gp2Dos.size() == 3 && gp2Dos.back() == '\\'))
        return std::nullopt;
    if (dos.substr(gp2Dos.size() + 1) != hostRel) return std::nullopt;
    return hostRel;
}

std::string twoDigit(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string Gp2LapNameBase(const std::string& trackName) {
    std::string base;
    for (char c : trackName) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u) && base.size() < 8) base += static_cast<char>(std::toupper(u));
    }
    return base.empty() ? "TRACK" : base;
}

std::vector<std::string> PlanGp2LapTrackSet(const fs::path& gp2Folder, const std::vector<Gp2LapTrack>& tracks,
                                            bool catchTrackInfos, Gp2LapTrackSet& set) {
    set = Gp2LapTrackSet{};
    const auto program = findNoCase(gp2Folder, kGp2LapProgram);
    if (!program || !isPlainFile(*program)) {
        return {"GP2Lap is not installed: " + std::string(kGp2LapProgram) + " was not found in " + gp2Folder.string() +
                "."};
    }
    std::string config;
    if (const auto found = findNoCase(gp2Folder, kGp2LapConfig)) {
        set.config = *found;
        try {
            config = readFileBytes(*found);
        } catch (const Error& e) {
            return {found->string() + " cannot be read: " + e.description()};
        }
    } else {
        set.config = joinPath(gp2Folder, kGp2LapConfig);
        set.configIsNew = true;
    }

    // The copies already in LFTRACKS, by their names in capitals.
    const fs::path folder = resolveNoCase(gp2Folder, kGp2LapTrackFolder);
    std::map<std::string, fs::path> existing;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        existing[upper(it->path().filename().string())] = it->path();
    }
    std::map<std::string, std::string> planned;  // names given in this export, with their bytes
    auto holds = [&](const std::string& name, const std::string& bytes) -> std::optional<bool> {
        if (auto p = planned.find(name); p != planned.end()) return p->second == bytes;
        if (auto e = existing.find(name); e != existing.end()) {
            try {
                return isPlainFile(e->second) && readFileBytes(e->second) == bytes;
            } catch (const Error&) {
                return false;
            }
        }
        return std::nullopt;  // free
    };

    for (const Gp2LapTrack& t : tracks) {
        const auto slot = static_cast<std::size_t>(t.slot - 1);
        if (auto value = inPlaceValue(gp2Folder, t.source)) {
            set.values[slot] = *value;
            continue;
        }
        const std::string base = Gp2LapNameBase(t.name.empty() ? t.source.stem().string() : t.name);
        std::string name;
        for (int k = 0;; ++k) {
            const std::string number = k == 0 ? "" : std::to_string(k);
            name = base.substr(0, 8 - number.size()) + number + ".DAT";
            const std::optional<bool> same = holds(name, t.bytes);
            if (!same) {
                set.copies.emplace_back(folder / name, t.bytes);
                planned[name] = t.bytes;
                break;
            }
            if (*same) break;  // the same track is there already
        }
        set.values[slot] = std::string(kGp2LapTrackFolder) + "\\" + name;
    }

    Gp2LapConfigChange change;
    change.trackFiles = set.values;
    change.catchTrackInfos = catchTrackInfos;
    if (set.configIsNew) {
        // A new file names GP2's own circuits for the slots left out, as GP2Lap's own file does.
        for (int n = 1; n <= 16; ++n) {
            auto& value = change.trackFiles[static_cast<std::size_t>(n - 1)];
            if (!value) value = "circuits\\f1ct" + twoDigit(n) + ".dat";
        }
    }
    set.configText = patchGp2LapConfig(config, change);
    set.configChanged = set.configIsNew || set.configText != config;
    return {};
}

std::array<std::optional<fs::path>, 16> Gp2LapTrackPaths(const fs::path& gp2Folder) {
    std::array<std::optional<fs::path>, 16> paths;
    const auto config = findNoCase(gp2Folder, kGp2LapConfig);
    if (!config || !isPlainFile(*config)) return paths;
    std::string text;
    try {
        text = readFileBytes(*config);
    } catch (const Error&) {
        return paths;
    }
    const std::array<std::string, 16> files = readGp2LapTrackFiles(text);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].empty()) continue;
        if (auto found = findNoCase(gp2Folder, files[i]); found && isPlainFile(*found)) paths[i] = *found;
    }
    return paths;
}

bool StartsThroughGp2Lap(const oReg& reg) {
    return reg.GetValue(HKEY_CURRENT_USER, kSettingsKey, kStartSetting).asNumber() == 1;
}

void SaveStartThroughGp2Lap(oReg& reg, bool on) {
    reg.SaveValue(HKEY_CURRENT_USER, REG_DWORD, kSettingsKey, kStartSetting, "", on ? 1 : 0);
}

void TurnOnGp2LapStartOnce(oReg& reg) {
    if (reg.GetValue(HKEY_CURRENT_USER, kSettingsKey, kStartSetting).isEmpty()) SaveStartThroughGp2Lap(reg, true);
}

fs::path GameProgram(const fs::path& gp2Folder, const oReg& reg) {
    if (StartsThroughGp2Lap(reg)) {
        if (auto program = findNoCase(gp2Folder, kGp2LapProgram); program && isPlainFile(*program)) return *program;
    }
    return gp2ExePath(gp2Folder);
}

}  // namespace lapforge
