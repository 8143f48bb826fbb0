// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/season_pack.h"

#include "gp2/startup.h"
#include "pack_fixture.h"
#include "platform/error.h"
#include "platform/sha256.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// Gives the entry paths in the order zipItems read them, so comparing with a list also checks the
// order the pack writer used.
std::vector<std::string> paths(const std::vector<ZipItem>& items) {
    std::vector<std::string> out;
    for (const ZipItem& i : items) out.push_back(i.path);
    return out;
}

// Returns the first entry whose path matches exactly and throws when there is none, so a missing
// entry ends the test with its path in the message.
const ZipItem& item(const std::vector<ZipItem>& items, const std::string& path) {
    for (const ZipItem& i : items) {
        if (i.path == path) return i;
    }
    throw std::runtime_error("no " + path);
}

TEST(SeasonPack, HoldsTheManifestTheSeasonAndEveryFileUnderRelativePaths) {
    PackFixture f;
    // Slot 2's big picture is the very file slot 1 uses, so the pack must hold pictures/big1.bmp
    // only once and point both slots at it.
    f.set(2, "BPic", (f.tracks / "Pics" / "big1.bmp").string());  // the same picture again: stored once
    // A second file named T3.dat, from another folder, goes into slot 4. Two different files then
    // share one name inside tracks/, and the later one must be renamed.
    writeFile(f.dir / "Other" / "T3.dat", "another track of the same name");
    f.set(4, "TPath", (f.dir / "Other" / "T3.dat").string());
    const std::string seasonBefore = readFile(f.season);

    writeSeasonPack(f.ctx, f.season, f.dir / "league.lfpack", {"Autumn League", "Ann", "Round 1\nwet"});

    // Packing reads the season but leaves its bytes as they were; the relative paths live only in
    // the copy inside the pack.
    EXPECT_EQ(readFile(f.season), seasonBefore);
    const auto items = zipItems(readFile(f.dir / "league.lfpack"));
    // Entries come in byte order of their paths. "T3 (2).dat" sorts before "T3.dat" because a
    // space is below a dot. T4 is absent because slot 4 now holds the other T3.
    std::vector<std::string> expected{"pack.ini", "pictures/big1.bmp", "pictures/small1.bmp", "season.lfs"};
    for (const char* t :
         {"T1", "T10", "T11", "T12", "T13", "T14", "T15", "T16", "T2", "T3 (2)", "T3", "T5", "T6", "T7", "T8", "T9"}) {
        expected.push_back(std::string("tracks/") + t + ".dat");
    }
    EXPECT_EQ(paths(items), expected);
    EXPECT_EQ(item(items, "tracks/T3 (2).dat").bytes, "another track of the same name");
    const fs::path inner = f.dir / "inner.lfs";
    // f.get reads a season from a path, so the season.lfs stored in the pack is written out to
    // disk first.
    writeFile(inner, item(items, "season.lfs").bytes);
    EXPECT_EQ(f.get(inner, 1, "TPath"), "tracks/T1.dat");
    EXPECT_EQ(f.get(inner, 1, "BPic"), "pictures/big1.bmp");
    EXPECT_EQ(f.get(inner, 1, "SPic"), "pictures/small1.bmp");
    EXPECT_EQ(f.get(inner, 2, "BPic"), "pictures/big1.bmp");
    EXPECT_EQ(f.get(inner, 3, "TPath"), "tracks/T3.dat");
    // Slot 4 points at the renamed copy while slot 3 keeps tracks/T3.dat, and slot 4's Laps key
    // comes through as 10.
    EXPECT_EQ(f.get(inner, 4, "TPath"), "tracks/T3 (2).dat");
    EXPECT_EQ(f.get(inner, 4, "Laps"), "10");
    const std::string manifest = item(items, "pack.ini").bytes;
    // Files=19 counts every entry but pack.ini itself (4 + 16 = 20 entries). The manifest lists
    // season.lfs first, and Size=10 is the length of "BM big one". The newline in the note became
    // a space, so the note stays on one key line. Only this prefix is compared.
    const std::string head =
        "[Pack]\nName=Autumn League\nAuthor=Ann\nNote=Round 1 wet\nVersion=" + std::string(LAPFORGE_VERSION) +
        "\nFiles=19\n[File 1]\nPath=season.lfs\nSize=" + std::to_string(item(items, "season.lfs").bytes.size()) +
        "\nSHA256=" + sha256Hex(item(items, "season.lfs").bytes) +
        "\n[File 2]\nPath=pictures/big1.bmp\nSize=10\nSHA256=" + sha256Hex("BM big one") + "\n";
    EXPECT_EQ(manifest.substr(0, head.size()), head);
}

TEST(SeasonPack, PackingTheSameSeasonTwiceGivesTheSameBytes) {
    PackFixture f;
    writeSeasonPack(f.ctx, f.season, f.dir / "a.lfpack", {});
    // T1.dat's modification time moves back 50 hours between the two packs; equal bytes show that
    // file times do not reach the archive.
    fs::last_write_time(f.tracks / "T1.dat", fs::file_time_type::clock::now() - std::chrono::hours(50));
    writeSeasonPack(f.ctx, f.season, f.dir / "b.lfpack", {});
    EXPECT_EQ(readFile(f.dir / "a.lfpack"), readFile(f.dir / "b.lfpack"));
    // An empty info still reads back with the name League.
    EXPECT_EQ(readSeasonPack(f.dir / "a.lfpack").info.name, "League");
}

// One way to break the season before packing. name becomes the test's suffix, spoil changes the
// fixture, and named is text the message must contain.
struct BrokenSlot {
    const char* name;
    std::function<void(PackFixture&)> spoil;
    std::string named;  // what the message must say
};

class PackRefused : public ::testing::TestWithParam<BrokenSlot> {};

TEST_P(PackRefused, NamesTheSlotAndWritesNothing) {
    PackFixture f;
    GetParam().spoil(f);
    // An older pack sits at the target path, so the test can see that a refused pack neither
    // replaces nor removes it.
    writeFile(f.dir / "old.lfpack", "the old pack");
    const auto before = listing(f.dir.path());
    try {
        writeSeasonPack(f.ctx, f.season, f.dir / "old.lfpack", {});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.description().find(GetParam().named), std::string::npos) << e.description();
        // rfind with position 0 only matches at the start, so this checks that the message begins
        // with these words.
        EXPECT_EQ(e.description().rfind("No pack was written:", 0), 0u) << e.description();
    }
    // The folder's listing is compared whole, so no partial or temporary file may be left behind.
    EXPECT_EQ(listing(f.dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackRefused,
    ::testing::Values(
        BrokenSlot{"EmptySlot", [](PackFixture& f) { f.set(5, "TPath", ""); }, "Slot 5 has no track."},
        BrokenSlot{"MissingTrack", [](PackFixture& f) { fs::remove(f.tracks / "T7.dat"); }, "Slot 7, track "},
        BrokenSlot{"TrackIsAFolder",
                   [](PackFixture& f) {
                       // A folder named like a track file: it exists, but it is not a file.
                       fs::create_directories(f.dir / "Folder.dat");
                       f.set(8, "TPath", (f.dir / "Folder.dat").string());
                   },
                   "Slot 8, track "},
        BrokenSlot{"TrackTooLarge",
                   [](PackFixture& f) { writeFile(f.tracks / "T9.dat", std::string((1 << 20) + 1, 'x')); },
                   "Slot 9, track "},
        BrokenSlot{"MissingPicture", [](PackFixture& f) { f.set(3, "SPic", (f.dir / "gone.bmp").string()); },
                   "Slot 3, small picture "},
        BrokenSlot{"PackOverATrack", [](PackFixture& f) { f.set(2, "TPath", (f.dir / "old.lfpack").string()); },
                   "would replace"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SeasonPack, UnpacksIntoAFolderOfItsOwnWithTheSeasonPointingAtTheFiles) {
    PackFixture f;
    writeSeasonPack(f.ctx, f.season, f.dir / "league.lfpack", {"Autumn League", "Ann", ""});
    const fs::path into = f.dir / "Shared";

    const UnpackedPack u = unpackSeasonPack(f.ctx, f.dir / "league.lfpack", into);

    // The folder and the season inside it both take the pack's name.
    EXPECT_EQ(u.folder, into / "Autumn League");
    EXPECT_EQ(u.season, into / "Autumn League" / "Autumn League.lfs");
    EXPECT_EQ(u.info.author, "Ann");
    ASSERT_FALSE(u.notes.empty());
    EXPECT_EQ(u.notes[0], "The files of the pack are in " + (into / "Autumn League").string() + ".");
    for (int n = 1; n <= 16; ++n) {
        const fs::path track = u.folder / "tracks" / ("T" + std::to_string(n) + ".dat");
        // After unpacking, each slot's TPath is the absolute path of its track in the new folder,
        // and the file holds the fixture's bytes for that slot.
        EXPECT_EQ(f.get(u.season, n, "TPath"), track.string());
        EXPECT_EQ(readFile(track), PackFixture::trackBytes(n));
    }
    EXPECT_EQ(f.get(u.season, 1, "BPic"), (u.folder / "pictures" / "big1.bmp").string());
    EXPECT_EQ(readFile(u.folder / "pictures" / "small1.bmp"), "BM small one");
    // The rest of the season is as it was.
    ProfileDocument original(readFile(f.season)), unpacked(readFile(u.season));
    EXPECT_EQ(unpacked.sectionText("Misc"), original.sectionText("Misc"));
    EXPECT_EQ(unpacked.sectionText("Player"), original.sectionText("Player"));

    // The same pack again: every file is there with its bytes and is used as it is.
    const auto before = listing(into);
    const UnpackedPack again = unpackSeasonPack(f.ctx, f.dir / "league.lfpack", into);
    EXPECT_EQ(again.folder, u.folder);
    // The listing does not change: a second unpack whose files all match reuses the first folder
    // and writes nothing.
    EXPECT_EQ(listing(into), before);
    EXPECT_EQ(again.notes.size(), 20u);  // where the files are, and the 19 files used as they are

    // A file there with other bytes: nothing is overwritten, the pack takes a new folder.
    writeFile(u.folder / "tracks" / "T4.dat", "changed by the user");
    const auto changed = listing(u.folder);
    const UnpackedPack third = unpackSeasonPack(f.ctx, f.dir / "league.lfpack", into);
    // The next free name gets " (2)", while the season file keeps the pack's name.
    EXPECT_EQ(third.folder, into / "Autumn League (2)");
    EXPECT_EQ(third.season, into / "Autumn League (2)" / "Autumn League.lfs");
    EXPECT_EQ(readFile(third.folder / "tracks" / "T4.dat"), PackFixture::trackBytes(4));
    // The first folder, with the user's change, is left exactly as it was.
    EXPECT_EQ(listing(u.folder), changed);
}

TEST(SeasonPack, UnpacksIntoThePacksFolderBesideTheDefaultTrackPath) {
    PackFixture f;
    writeSeasonPack(f.ctx, f.season, f.dir / "league.lfpack", {});
    SaveTrackPath(f.reg, (f.dir / "Library" / "Tracks").string());
    // With a track path saved, the packs folder is Packs beside the track folder: Library/Tracks
    // gives Library/Packs.
    EXPECT_EQ(defaultPacksFolder(f.ctx), f.dir / "Library" / "Packs");
    EXPECT_EQ(unpackSeasonPack(f.ctx, f.dir / "league.lfpack").folder, f.dir / "Library" / "Packs" / "League");

    // A packs folder saved explicitly wins over the one derived from the track path.
    savePacksFolder(f.ctx, (f.dir / "Mine").string());
    EXPECT_EQ(defaultPacksFolder(f.ctx), f.dir / "Mine");
    SaveTrackPath(f.reg, "");
    savePacksFolder(f.ctx, "");
    // With both settings cleared, the packs folder falls back to Packs in the app folder.
    EXPECT_EQ(defaultPacksFolder(f.ctx), f.ctx.appFolder / "Packs");
}

TEST(SeasonPack, AFolderPathTooLongForTheSeasonIsRefusedBeforeAnythingIsWritten) {
    PackFixture f;
    writeSeasonPack(f.ctx, f.season, f.dir / "league.lfpack", {});
    // 240 characters on top of f.dir, plus "/League/League.lfs", make the season path longer than
    // the 254 the check allows.
    const fs::path deep = f.dir / std::string(240, 'd');
    try {
        unpackSeasonPack(f.ctx, f.dir / "league.lfpack", deep);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.description().find("longer than 254 characters"), std::string::npos) << e.description();
    }
    // The refusal comes before any folder is made.
    EXPECT_FALSE(fs::exists(deep));
}

}  // namespace
}  // namespace lapforge::test

namespace lapforge::test {
namespace {

TEST(SeasonPack, ThePacksNameNeverLeadsOutOfTheFolder) {
    PackFixture f;
    writeSeasonPack(f.ctx, f.season, f.dir / "a.lfpack", {"../../Escape/x", "", ""});
    const fs::path into = f.dir / "Shared";
    const UnpackedPack u = unpackSeasonPack(f.ctx, f.dir / "a.lfpack", into);
    // The name ../../Escape/x becomes a single folder name with no separator, so unpacking stays
    // inside into.
    EXPECT_EQ(u.folder, into / "_.._.._Escape_x");
    EXPECT_EQ(u.season, into / "_.._.._Escape_x" / "_.._.._Escape_x.lfs");
    EXPECT_FALSE(fs::exists(f.dir / "Escape"));
    // No Escape folder appears, either beside the temp folder or above it.
    EXPECT_FALSE(fs::exists(f.dir.path().parent_path() / "Escape"));
}

}  // namespace
}  // namespace lapforge::test
