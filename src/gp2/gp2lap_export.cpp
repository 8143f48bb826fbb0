// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2lap_export.h"

#include "gp2/gp2_file.h"
#include "gp2/gp2_release.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "season/season_document.h"

#include <cctype>
#include <map>
#include <string_view>
#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;
namespace {

// The value name under kSettingsKey. TurnOnGp2LapStartOnce treats an empty value as never set, so
// it turns the setting on only once.
constexpr const char* kStartSetting = "StartGP2Lap";

// A DOS name that needs no alias: 1..8 characters, optionally a dot and
// 1..3 more, all of them characters DOS takes in a name.
bool isPlain83(const std::string& name) {
    // Punctuation accepted besides ASCII letters and digits. Any other byte (a space, a second
    // dot, anything from 0x80 up) makes the name fail.
    constexpr std::string_view kTaken = "!#$&'()-@^_{}~";
    const std::size_t dot = name.find('.');
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    // The name part and the extension are checked separately. "MONACO.DAT" passes (6 and 3),
    // "ABCDEFGHI" fails (9), and ".DAT" and "A." fail for an empty part.
    if (base == 0 || base > 8) return false;
    if (dot != std::string::npos && (name.size() - dot - 1 == 0 || name.size() - dot - 1 > 3)) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (i == dot) continue;
        if (c >= 0x80 || !(std::isalnum(c) || kTaken.find(static_cast<char>(c)) != std::string_view::npos))
            return false;
    }
    return true;
}

// The value that names `source` where it lies: its DOS path relative to the
// GP2 folder, when it lies there and DOSBox shows every name on the way as
// it is (8.3, no alias).
std::optional<std::string> inPlaceValue(const fs::path& gp2Folder, const fs::path& source) {
    std::error_code ec;
    // weakly_canonical resolves links and "..", so a link that leads out of the folder gives a
    // relative path starting with "..".
    const fs::path base = fs::weakly_canonical(gp2Folder, ec);
    if (ec) return std::nullopt;
    const fs::path file = fs::weakly_canonical(source, ec);
    if (ec) return std::nullopt;
    const fs::path rel = file.lexically_relative(base);
    // A source equal to the folder gives ".", which isPlain83 refuses further down, so only files
    // below the folder get a value.
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    std::string hostRel;
    for (const fs::path& part : rel) {
        if (!isPlain83(part.string())) return std::nullopt;
        // The path is built in capitals with backslashes, e.g. circuits/monaco.dat becomes
        // "CIRCUITS\MONACO.DAT", to compare it with the DOS spelling.
        hostRel += (hostRel.empty() ? "" : "\\") + upperCase(part.string());
    }
    const std::string gp2Dos = dosShortPath(base);
    const std::string dos = dosShortPath(base / rel);
    // The file's DOS path must start with the folder's DOS path and a backslash. A three-character
    // folder path ending in a backslash, such as a drive root, is refused outright.
    if (gp2Dos.empty() || dos.size() <= gp2Dos.size() + 1 || dos.compare(0, gp2Dos.size() + 1, gp2Dos + "\\") != 0 ||
        (gp2Dos.size() == 3 && gp2Dos.back() == '\\'))
        return std::nullopt;
    // If the DOS spelling of any part differs from the host name in capitals, the file gets no
    // in-place value and is copied instead.
    if (dos.substr(gp2Dos.size() + 1) != hostRel) return std::nullopt;
    return hostRel;
}

}  // namespace

// Non-ASCII bytes and punctuation are dropped, and letters are capitalised up to eight. "Circuit
// de Spa" gives "CIRCUITD", and "!!!" gives "TRACK".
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
    // The set is reset first, so a plan that stops with a problem leaves nothing from an earlier
    // call.
    set = Gp2LapTrackSet{};
    const auto program = findNoCase(gp2Folder, kGp2LapProgram);
    if (!program || !isPlainFile(*program)) {
        return {"GP2Lap is not installed: " + std::string(kGp2LapProgram) + " was not found in " + gp2Folder.string() +
                "."};
    }
    std::string config;
    // An existing config is read within the size and line limits, and any read error becomes the
    // single problem returned. Without a file the text stays empty, and patchGp2LapConfig builds
    // the section from nothing.
    if (const auto found = findNoCase(gp2Folder, kGp2LapConfig)) {
        set.config = *found;
        try {
            config = readGp2LapConfigFile(*found);
        } catch (const Error& e) {
            return {e.description()};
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
        // Keys are in capitals so that the generated names, which are all capitals, find a file
        // whatever its case on disk.
        existing[upperCase(it->path().filename().string())] = it->path();
    }
    std::map<std::string, std::string> planned;  // names given in this export, with their bytes
    // The three results are: none for a free name, true when it already holds these bytes, false
    // when it holds something else. A file that cannot be read or is not a plain file counts as
    // something else.
    auto holds = [&](const std::string& name, const std::string& bytes) -> std::optional<bool> {
        // Names planned in this export are checked first. Two tracks with different bytes then get
        // different names even before either file is written.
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
        // A track already in the folder under an 8.3 path is named where it lies and is never
        // copied.
        if (auto value = inPlaceValue(gp2Folder, t.source)) {
            set.values[slot] = *value;
            continue;
        }
        const std::string base = Gp2LapNameBase(t.name.empty() ? t.source.stem().string() : t.name);
        std::string name;
        // The number replaces the tail of the base so the name stays at eight characters. With
        // base "CIRCUITD", k=0 gives "CIRCUITD.DAT", k=1 gives "CIRCUIT1.DAT" and k=12 gives
        // "CIRCUI12.DAT".
        for (int k = 0;; ++k) {
            const std::string number = k == 0 ? "" : std::to_string(k);
            name = base.substr(0, 8 - number.size()) + number + ".DAT";
            const std::optional<bool> same = holds(name, t.bytes);
            if (!same) {
                set.copies.emplace_back(folder / name, t.bytes);
                // The name is recorded, so a later track with the same bytes reuses it without a
                // second copy.
                planned[name] = t.bytes;
                break;
            }
            // Identical bytes under that name are reused as they are, with no copy planned.
            if (*same) break;  // the same track is there already
        }
        // For example "LFTRACKS\MONACO.DAT". patchGp2LapConfig adds the quotes.
        set.values[slot] = std::string(kGp2LapTrackFolder) + "\\" + name;
    }

    Gp2LapConfigChange change;
    // Slots that no track fills stay none, so their lines in an existing config are left alone.
    change.trackFiles = set.values;
    change.catchTrackInfos = catchTrackInfos;
    if (set.configIsNew) {
        // A new file names GP2's own circuits for the slots left out, as GP2Lap's own file does.
        for (int n = 1; n <= 16; ++n) {
            auto& value = change.trackFiles[static_cast<std::size_t>(n - 1)];
            // For a new file only: slot 3, for example, gets "circuits\f1ct03.dat".
            if (!value) value = "circuits\\f1ct" + twoDigits(n) + ".dat";
        }
    }
    set.configText = patchGp2LapConfig(config, change);
    // patchGp2LapConfig leaves values that are already right untouched. A repeated export of the
    // same tracks therefore leaves an existing file unchanged and unwritten.
    set.configChanged = set.configIsNew || set.configText != config;
    return {};
}

std::string readGp2LapConfigFile(const fs::path& file) {
    // A folder, device or FIFO by that name is never opened.
    if (!notAFileKind(file).empty())
        throw Error(kErrFileIO, "Cannot read " + file.string() + ": it is no regular file");
    auto damaged = [&](const std::string& why) { return Error(kErrFileIO, file.string() + " is damaged: " + why); };
    // The callback builds the error for a file over the limit, with its size when the size is
    // known.
    const std::string text = readFileBytes(file, kGp2LapConfigMaxBytes, [&](std::optional<std::uintmax_t> size) {
        const std::string limit = std::to_string(kGp2LapConfigMaxBytes);
        if (size) {
            return damaged("it has " + std::to_string(*size) + " bytes, and a gp2lap.cfg has at most " + limit +
                           " (GP2Lap's own has some 4 KB).");
        }
        return damaged("it has more than " + limit +
                       " bytes, and a gp2lap.cfg has at most that many (GP2Lap's own has some 4 KB).");
    });
    std::size_t line = 1;
    std::size_t begin = 0;
    // Each CR, LF or the end of the text closes a line, and i - begin is that line's length
    // without its end. For "ab\r\ncd" both lines measure 2, and CR LF counts as one end.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
        if (i - begin > kGp2LapConfigMaxLine) {
            throw damaged("line " + std::to_string(line) + " has " + std::to_string(i - begin) +
                          " characters, and a line of gp2lap.cfg has at most " + std::to_string(kGp2LapConfigMaxLine) +
                          " (GP2Lap reads 254).");
        }
        // A CR followed by LF is one line end, so line numbers stay right for CR LF files.
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++line;
        begin = i + 1;
    }
    return text;
}

namespace {

// The GP2 folder's own real path, and whether `file` (a real path) lies in it.
bool liesIn(const fs::path& realFolder, const fs::path& realFile) {
    const fs::path rel = realFile.lexically_relative(realFolder);
    // Both paths are real paths, so a link leading out shows up as "..". Being the folder itself
    // (".") does not count as lying in it.
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// A value from a drive or a root, where GP2Lap takes paths from the GP2 folder.
bool isAbsoluteValue(const std::string& value) {
    // This matches "\x", "/x" and drive forms such as "C:\x" or "D:TRACK.DAT".
    return !value.empty() && (value.front() == '\\' || value.front() == '/' || (value.size() >= 2 && value[1] == ':'));
}

// A value that leaves the GP2 folder as written: more ".." than folders
// before them.
bool leavesFolderAsWritten(const std::string& value) {
    // Empty parts and "." are ignored, and ".." climbs one level. "a\..\..\x" reaches -1 and
    // leaves the folder, while "a\..\b" stays inside.
    int depth = 0;
    std::string part;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != '\\' && value[i] != '/') {
            part += value[i];
            continue;
        }
        if (part == "..") {
            if (--depth < 0) return true;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        part.clear();
    }
    return false;
}

// Every part of the value is a name DOS opens as it is (8.3), "." and ".." too.
bool isDosName(const std::string& value) {
    std::string part;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != '\\' && value[i] != '/') {
            part += value[i];
            continue;
        }
        // An empty part, as in "a\\b" or a trailing backslash, fails isPlain83 because its name
        // part is empty.
        if (part != "." && part != ".." && !isPlain83(part)) return false;
        part.clear();
    }
    return true;
}

}  // namespace

Gp2LapTrackSetImport ReadGp2LapTrackSet(const fs::path& gp2Folder,
                                        const std::function<bool(const fs::path&)>& isTrackFile) {
    Gp2LapTrackSetImport set;
    // No folder or no config gives an empty set without warnings, and every slot stays none.
    if (gp2Folder.empty()) return set;
    const auto config = findNoCase(gp2Folder, kGp2LapConfig);
    if (!config) return set;
    const std::string notTaken = ": the track files it names were not taken; the slots name GP2's own circuit files.";
    if (const std::string kind = notAFileWords(*config); !kind.empty()) {
        set.warnings.push_back(config->string() + " is " + kind + ", not a file" + notTaken);
        return set;
    }
    std::string text;
    try {
        text = readGp2LapConfigFile(*config);
    } catch (const Error& e) {
        std::string why = e.description();
        // The description's final period is dropped so that notTaken continues the same sentence.
        if (!why.empty() && why.back() == '.') why.pop_back();
        set.warnings.push_back(why + notTaken);
        return set;
    }
    std::error_code ec;
    // If the folder cannot be resolved, its absolute normalised path stands in for comparison with
    // the real path of each found file.
    fs::path realFolder = fs::canonical(gp2Folder, ec);
    if (ec) realFolder = fs::absolute(gp2Folder, ec).lexically_normal();

    const std::array<Gp2LapTrackValue, 16> values = readGp2LapTrackValues(text);
    for (int n = 1; n <= 16; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const Gp2LapTrackValue& v = values[i];
        const std::string value = trimBlanks(v.value);
        // A missing or blank value is skipped without a warning.
        if (!v.present || value.empty()) continue;  // GP2Lap loads GP2's own circuit file
        const std::string named = trackSection(n) + ": " + std::string(kGp2LapConfig) + " names " + value;
        const std::string ownCircuit = "the slot names GP2's own circuit file.";
        if (!v.quoted) {
            set.warnings.push_back(trackSection(n) + ": " + kGp2LapConfig + " gives " + value +
                                   " without double quotes, so GP2Lap does not read it: " + ownCircuit);
            continue;
        }
        if (isAbsoluteValue(value)) {
            set.warnings.push_back(named +
                                   ", a path from a drive or root where GP2Lap takes one from the GP2 "
                                   "folder: it was not taken; " +
                                   ownCircuit);
            continue;
        }
        // Values that climb out as written are never searched for. A found file is also refused
        // when its real path, through links, lies outside.
        const std::optional<fs::path> found = leavesFolderAsWritten(value) ? std::nullopt
                                                                           : findNoCase(gp2Folder, value);
        fs::path real;
        if (found) real = fs::canonical(*found, ec);
        // When canonical fails for a found file, the outside test is skipped and the checks below
        // decide.
        if (leavesFolderAsWritten(value) || (found && !ec && !liesIn(realFolder, real))) {
            set.warnings.push_back(named + ", which lies outside the GP2 folder: it was not taken; " + ownCircuit);
            continue;
        }
        if (!found) {
            set.warnings.push_back(named + ", which was not found in the GP2 folder: " + ownCircuit);
            continue;
        }
        if (const std::string kind = notAFileWords(*found); !kind.empty()) {
            set.warnings.push_back(named + ", which is " + kind + ", not a file: it was not taken; " + ownCircuit);
            continue;
        }
        // An empty isTrackFile skips this test, and every file found is taken.
        if (isTrackFile && !isTrackFile(*found)) {
            set.warnings.push_back(named + ", which is not a GP2 track file: it was not taken; " + ownCircuit);
            continue;
        }
        // A name that is not 8.3 is still taken, and only a warning is added.
        if (!isDosName(value)) {
            set.warnings.push_back(named +
                                   ", a name GP2Lap cannot open under DOS (not 8.3): the slot takes the "
                                   "track all the same; an export as a GP2Lap track set names it under an "
                                   "8.3 name.");
        }
        // The stored path is the one findNoCase gave, not the resolved real path.
        set.tracks[i] = *found;
    }
    return set;
}

std::array<std::optional<fs::path>, 16> Gp2LapTrackPaths(const fs::path& gp2Folder) {
    // The warnings are dropped and no track test is made.
    return ReadGp2LapTrackSet(gp2Folder, {}).tracks;
}

// Only a stored 1 turns it on. An empty value or any other number means off.
bool StartsThroughGp2Lap(const SettingsStore& reg) { return reg.value(kSettingsKey, kStartSetting).asNumber() == 1; }

void SaveStartThroughGp2Lap(SettingsStore& reg, bool on) { reg.setNumber(kSettingsKey, kStartSetting, on ? 1 : 0); }

void TurnOnGp2LapStartOnce(SettingsStore& reg) {
    // A stored 0 is left as it is, so a user who turned the setting off keeps it off.
    if (reg.value(kSettingsKey, kStartSetting).isEmpty()) SaveStartThroughGp2Lap(reg, true);
}

fs::path GameProgram(const fs::path& gp2Folder, const SettingsStore& reg) {
    if (StartsThroughGp2Lap(reg)) {
        // The setting alone is not enough: gp2lap.exe must be found and be a plain file, or
        // gp2.exe is started instead.
        if (auto program = findNoCase(gp2Folder, kGp2LapProgram); program && isPlainFile(*program)) return *program;
    }
    return gp2ExePath(gp2Folder);
}

}  // namespace lapforge
