// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_reader.h"
#include "archive/season_pack.h"

#include "pack_fixture.h"
#include "platform/error.h"
#include "platform/sha256.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <functional>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// The manifest of the items (pack.ini itself left out): the season first,
// then the rest sorted.
std::string manifestOf(const std::vector<ZipItem>& items) {
    std::vector<const ZipItem*> files;
    for (const ZipItem& i : items) {
        if (i.path != "pack.ini" && i.type == AE_IFREG) files.push_back(&i);
    }
    std::stable_sort(files.begin(), files.end(), [](const ZipItem* a, const ZipItem* b) {
        if ((a->path == "season.lfs") != (b->path == "season.lfs")) return a->path == "season.lfs";
        return a->path < b->path;
    });
    std::string text = "[Pack]\nName=Hostile\nAuthor=\nNote=\nVersion=1.4.0\nFiles=" + std::to_string(files.size()) +
                       "\n";
    for (std::size_t k = 0; k < files.size(); ++k) {
        text += "[File " + std::to_string(k + 1) + "]\nPath=" + files[k]->path +
                "\nSize=" + std::to_string(files[k]->bytes.size()) + "\nSHA256=" + sha256Hex(files[k]->bytes) + "\n";
    }
    return text;
}

void setManifest(std::vector<ZipItem>& items) {
    for (ZipItem& i : items) {
        if (i.path == "pack.ini") i.bytes = manifestOf(items);
    }
}

ZipItem& itemAt(std::vector<ZipItem>& items, const std::string& path) {
    for (ZipItem& i : items) {
        if (i.path == path) return i;
    }
    throw std::runtime_error("no " + path);
}

// The central directory header of `path` in a zip.
std::size_t centralHeaderOf(const std::string& zip, const std::string& path) {
    for (std::size_t at : centralHeaders(zip)) {
        const std::size_t length = static_cast<unsigned char>(zip[at + 28]) | static_cast<unsigned char>(zip[at + 29])
                                                                                  << 8;
        if (zip.compare(at + 46, length, path) == 0) return at;
    }
    throw std::runtime_error("no central header of " + path);
}

// The local header of `path` in a zip.
std::size_t localHeaderOf(const std::string& zip, const std::string& path) {
    for (std::size_t at : localHeaders(zip)) {
        const std::size_t length = static_cast<unsigned char>(zip[at + 26]) | static_cast<unsigned char>(zip[at + 27])
                                                                                  << 8;
        if (zip.compare(at + 30, length, path) == 0) return at;
    }
    throw std::runtime_error("no local header of " + path);
}

struct Hostile {
    const char* name;
    // The pack's bytes from the items of a sound pack.
    std::function<std::string(std::vector<ZipItem>)> make;
    std::string named;  // what the message must hold: the entry and why
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostilePack : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostilePack, IsRefusedNamingTheEntryAndNothingIsWritten) {
    PackFixture f;
    writeSeasonPack(f.ctx, f.season, f.dir / "sound.lfpack", {});
    const std::vector<ZipItem> items = zipItems(readFile(f.dir / "sound.lfpack"));
    const fs::path pack = f.dir / "hostile.lfpack";
    writeFile(pack, GetParam().make(items));
    const fs::path into = f.dir / "Target";
    writeFile(into / "keep.txt", "the user's own file");
    const auto before = listing(f.dir.path());

    try {
        unpackSeasonPack(f.ctx, pack, into);
        FAIL() << "the pack was unpacked";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrBadFileFormat) << e.description();
        EXPECT_EQ(e.description().rfind(pack.string() + ": ", 0), 0u) << e.description();
        EXPECT_NE(e.description().find(GetParam().named), std::string::npos) << e.description();
    }
    EXPECT_EQ(listing(f.dir.path()), before);
    // The same refusal from the reader of a pack held in memory.
    EXPECT_THROW(readSeasonPackBytes(readFile(pack)), Error);
}

std::vector<ZipItem> with(std::vector<ZipItem> items, ZipItem added) {
    items.push_back(std::move(added));
    return items;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePack,
    ::testing::Values(
        Hostile{"AbsolutePath",
                [](auto items) {
                    return makeZip(with(items, {"/tmp/evil.dat", "x"}));
                },
                "the entry \"/tmp/evil.dat\" has an absolute path"},
        Hostile{"DriveLetterPath",
                [](auto items) {
                    return makeZip(with(items, {"C:\\evil.dat", "x"}));
                },
                "the entry \"C:/evil.dat\" has an absolute path"},
        Hostile{"LeadsOutWithDotDot",
                [](auto items) {
                    return makeZip(with(items, {"tracks/../../evil.dat", "x"}));
                },
                "the entry \"tracks/../../evil.dat\" leads out of its folder"},
        Hostile{"LeadsOutWithBackslashes",
                [](auto items) {
                    return makeZip(with(items, {"..\\evil.dat", "x"}));
                },
                "the entry \"../evil.dat\" leads out of its folder"},
        Hostile{"ThroughALink",
                [](auto items) {
                    items.insert(items.begin(), ZipItem{"escape", "", AE_IFLNK, "/tmp"});
                    items.push_back({"escape/evil.dat", "x"});
                    return makeZip(items);
                },
                "the entry \"escape\" is a link to \"/tmp\""},
        Hostile{"LinkEntry",
                [](auto items) {
                    ZipItem& t = itemAt(items, "tracks/T1.dat");
                    t = {"tracks/T1.dat", "", AE_IFLNK, "/etc/passwd"};
                    return makeZip(items);
                },
                "the entry \"tracks/T1.dat\" is a link to \"/etc/passwd\""},
        Hostile{"DeviceEntry",
                [](auto items) {
                    std::string zip = makeZip(items);
                    const std::size_t at = centralHeaderOf(zip, "tracks/T2.dat");
                    put32(zip, at + 38, static_cast<std::uint32_t>(S_IFCHR | 0644) << 16);
                    return zip;
                },
                "the entry \"tracks/T2.dat\" is a device"},
        Hostile{"DuplicateEntry",
                [](auto items) {
                    return makeZip(with(items, {"tracks/T3.dat", "a second T3"}));
                },
                "the entry \"tracks/T3.dat\" appears twice"},
        Hostile{"DuplicateInAnotherCase",
                [](auto items) {
                    return makeZip(with(items, {"tracks/t3.DAT", "a second T3"}));
                },
                "the entry \"tracks/t3.DAT\" appears twice"},
        Hostile{"SizeDiffersFromTheManifest",
                [](auto items) {
                    itemAt(items, "tracks/T4.dat").bytes += "more";
                    return makeZip(items);
                },
                "the entry \"tracks/T4.dat\" holds 215 bytes, and pack.ini says 211"},
        Hostile{"HashDiffersFromTheManifest",
                [](auto items) {
                    itemAt(items, "tracks/T4.dat").bytes[0] = 'g';
                    return makeZip(items);
                },
                "the entry \"tracks/T4.dat\" does not have the SHA-256 that pack.ini gives it"},
        Hostile{"UnlistedFile",
                [](auto items) {
                    return makeZip(with(items, {"tracks/extra.dat", "not in the manifest"}));
                },
                "the entry \"tracks/extra.dat\" is not listed in pack.ini"},
        Hostile{"ListedFileMissing",
                [](auto items) {
                    items.erase(std::find_if(items.begin(), items.end(),
                                             [](const ZipItem& i) { return i.path == "tracks/T5.dat"; }));
                    return makeZip(items);
                },
                "the entry \"tracks/T5.dat\" that pack.ini lists is missing"},
        Hostile{"SeasonNamesAFileNotInThePack",
                [](auto items) {
                    std::string& season = itemAt(items, "season.lfs").bytes;
                    season.replace(season.find("tracks/T6.dat"), 13, "/etc/passwd");
                    setManifest(items);
                    return makeZip(items);
                },
                "the entry \"season.lfs\" names \"/etc/passwd\" as TPath of slot 6"},
        Hostile{"DeclaredSizeBeyondTheLimit",
                [](auto items) {
                    std::string zip = makeZip(items, "zip:compression=store");
                    const std::size_t at = centralHeaderOf(zip, "tracks/T7.dat");
                    put32(zip, at + 20, 3u << 20);  // compressed size
                    put32(zip, at + 24, 3u << 20);  // uncompressed size
                    const std::size_t local = localHeaderOf(zip, "tracks/T7.dat");
                    put32(zip, local + 18, 3u << 20);
                    put32(zip, local + 22, 3u << 20);
                    return zip;
                },
                "the entry \"tracks/T7.dat\" is declared to hold 3 MB"},
        Hostile{"ActualSizeBeyondTheLimit",
                [](auto items) {
                    // Declared small, holding more than a season's file can.
                    // Bytes that do not compress, so that no ratio betrays them.
                    std::string big(2 << 20, '\0');
                    std::uint32_t x = 12345;
                    for (char& c : big) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
                    items.push_back({"tracks/big.dat", big});
                    setManifest(items);
                    std::string zip = makeZip(items);
                    put32(zip, centralHeaderOf(zip, "tracks/big.dat") + 24, 1000);
                    const std::size_t local = localHeaderOf(zip, "tracks/big.dat");
                    if (get32(zip, local + 22) != 0) put32(zip, local + 22, 1000);
                    const std::size_t descriptor = zip.find(std::string("PK\x07\x08", 4), local);
                    if (descriptor != std::string::npos && descriptor < centralHeaderOf(zip, "tracks/big.dat")) {
                        put32(zip, descriptor + 12, 1000);
                    }
                    return zip;
                },
                "the entry \"tracks/big.dat\" holds more than 1 MB"},
        Hostile{"ZipBomb",
                [](auto items) {
                    for (int k = 0; k < 12; ++k)
                        items.push_back({"tracks/zero" + std::to_string(k) + ".dat", std::string(1 << 20, '\0')});
                    setManifest(items);
                    return makeZip(items);
                },
                "as a zip bomb does"},
        Hostile{"Truncated",
                [](auto items) {
                    const std::string zip = makeZip(items);
                    return zip.substr(0, zip.size() / 2);
                },
                "the archive is damaged or cut short"},
        Hostile{"NotAPackButAZip",
                [](auto) {
                    return makeZip({{"readme.txt", "hello"}});
                },
                "this is not a season pack: it holds no pack.ini"},
        Hostile{"NotAZipAtAll", [](auto) { return std::string("GP2 track, not a pack at all"); },
                "this is not a season pack (no zip archive)"},
        Hostile{"ManifestBroken",
                [](auto items) {
                    itemAt(items, "pack.ini").bytes = "[Pack]\nName=x\n";
                    return makeZip(items);
                },
                "the entry \"pack.ini\" is no manifest of a season pack: [Pack] has no Version"},
        Hostile{"ManifestPathLeadingOut",
                [](auto items) {
                    std::string& m = itemAt(items, "pack.ini").bytes;
                    m.replace(m.find("Path=tracks/T8.dat"), 18, "Path=../T8.dat");
                    return makeZip(items);
                },
                "the path \"../T8.dat\" of [File "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lapforge::test
