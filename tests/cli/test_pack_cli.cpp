// SPDX-License-Identifier: GPL-3.0-or-later
#include "../archive/zip_builder.h"
#include "demo/synthetic_install.h"
#include "gp2/short_temp_dir.h"
#include "gp2/startup.h"
#include "platform/ini_file.h"
#include "platform/sha256.h"
#include "program/settings_store.h"
#include "support/gp2_fixture.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

std::string sha256OfFile(const fs::path& file) { return sha256Hex(readFile(file)); }

// Maps each regular file's path, relative to folder, to its bytes, so two trees in different
// places compare equal exactly when they hold the same files with the same content. Folders
// themselves are not recorded, so an extra empty folder goes unnoticed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // This non-error-code iterator throws std::filesystem::filesystem_error if folder does not
    // exist, which fails the test instead of yielding an empty map.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = readFile(e.path());
    }
    return files;
}

// A season of sixteen tracks and two pictures beside a synthetic GP2
// installation, and the command line tool with its own settings.
class PackCli : public ::testing::Test {
protected:
    ShortTempDir dir;
    // These two paths are built from dir during construction, before SetUp runs; members
    // initialise in declaration order, so dir must stay declared first.
    fs::path app = dir / "app";
    fs::path season = dir / "s.lfs";

    // The season is created through the CLI first, so that set() can then edit an existing file
    // key by key.
    void SetUp() override {
        buildSyntheticInstall(dir / "GP2");
        ProcessResult r = cli({"season", "new", season.string()});
        // A fatal failure here makes gtest skip the test body, so no test runs against a
        // half-built season.
        ASSERT_EQ(r.status, 0) << r.err;
        fs::create_directories(app / "GP2Utils");
        writeFile(app / "GP2Utils" / "lfcheck.exe", "MZ lfcheck");
        // Sixteen slots get sixteen distinct track files. With the one picture that makes
        // seventeen files, one fewer than the count of 18 the pack command prints. Laps run from
        // 21 to 36, so each slot's values differ.
        for (int n = 1; n <= 16; ++n) {
            fs::path track = dir / "tracks" / ("t" + std::to_string(n) + ".dat");
            writeFile(track, trackBytes(n));
            set(n, "TPath", track.string());
            set(n, "Laps", std::to_string(20 + n));
            set(n, "Name", "C" + std::to_string(n));
        }
        writeFile(dir / "pics" / "big.bmp", "BM big picture");
        set(1, "BPic", (dir / "pics" / "big.bmp").string());
    }
    // A small file that the track reader takes for a GP2 track: it ends with
    // a jam list ("...jam", a separator and the four checksum bytes).
    static std::string trackBytes(int n) {
        // The (pointer, 5) constructor is needed: a plain literal would stop at its leading '\0'
        // and drop all five bytes. The number in the text makes every track unique, e.g.
        // trackBytes(5) begins "track 5 ", which lets the export check tell slot 5's file from the
        // others.
        return "track " + std::to_string(n) + " gamejams\\t.jam" + std::string("\0\x01\x02\x03\x04", 5);
    }
    // Writes straight into the season file without the CLI, into the section "Track <slot>", e.g.
    // slot 3 goes to "[Track 3]".
    void set(int slot, const std::string& key, const std::string& value) {
        writeProfileString("Track " + std::to_string(slot), key, value, season);
    }
    // The arguments are taken by value, so the prepended options never reach the caller's list. An
    // empty gp2 means the fixture's own dir/GP2. LAPFORGE_REGISTRY points the child at
    // dir/registry, the same folder the extract test later opens with SettingsStore.
    ProcessResult cli(std::vector<std::string> args, const fs::path& gp2 = {}) const {
        args.insert(args.begin(), {"--app-folder", app.string(), "--gp2", (gp2.empty() ? dir / "GP2" : gp2).string()});
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
};

TEST_F(PackCli, APackUnpackedElsewhereExportsTheSameGP2FilesAsTheSeason) {
    ProcessResult r =
        cli({"pack", season.string(), (dir / "a.lfpack").string(), "--name", "League", "--author", "Ann"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The hash is computed from the file on disk and then compared with the SHA-256 line the
    // command printed.
    const std::string sha = sha256OfFile(dir / "a.lfpack");
    EXPECT_EQ(r.out, "Written: " + (dir / "a.lfpack").string() + "\nFiles: 18\nSHA-256: " + sha + "\n");
    r = cli({"pack", season.string(), (dir / "b.lfpack").string(), "--name", "League", "--author", "Ann"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Two packs made from the same season with the same name and author must be byte-identical, so
    // their content cannot depend on the output path or on when they were written.
    EXPECT_EQ(readFile(dir / "a.lfpack"), readFile(dir / "b.lfpack"));

    // Unpacked on another machine: another folder, the season's own files gone.
    fs::rename(dir / "tracks", dir / "tracks.away");
    // Unpacking creates a folder named after the pack's --name ("League") holding League.lfs,
    // prints that season's path on stdout and writes its notes to stderr.
    r = cli({"unpack", (dir / "a.lfpack").string(), "--into", (dir / "friend").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path unpacked = dir / "friend" / "League" / "League.lfs";
    EXPECT_EQ(r.out, unpacked.string() + "\n");
    EXPECT_NE(
        r.err.find("lapforge-cli: note: The files of the pack are in " + (dir / "friend" / "League").string() + ".\n"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("lapforge-cli: note: Pack by Ann\n"), std::string::npos) << r.err;
    // The tracks come back because the original season's TPath entries still point into
    // dir/tracks, and its export needs them.
    fs::rename(dir / "tracks.away", dir / "tracks");

    // GP2B is copied before either export, so both installations start identical. Any difference
    // in the snapshots then comes from the two seasons.
    fs::copy(dir / "GP2", dir / "GP2B", fs::copy_options::recursive);
    r = cli({"export", season.string(), "--all", "--no-run", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = cli({"export", unpacked.string(), "--all", "--no-run", "--yes"}, dir / "GP2B");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto original = snapshot(dir / "GP2"), fromPack = snapshot(dir / "GP2B");
    EXPECT_TRUE(original == fromPack);
    // A spot check on top of the tree comparison: slot 5's bytes end up in f1ct05.dat unchanged.
    EXPECT_EQ(readFile(dir / "GP2B" / "Circuits" / "f1ct05.dat"), trackBytes(5));
}

// With slot 5's file gone, the command exits 1, prints nothing on stdout, names the slot and the
// path, and leaves no partial pack on disk.
TEST_F(PackCli, AMissingTrackIsNamedAndNothingIsWritten) {
    fs::remove(dir / "tracks" / "t5.dat");
    ProcessResult r = cli({"pack", season.string(), (dir / "a.lfpack").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lapforge-cli: No pack was written:\nlapforge-cli:   Slot 5, track " +
                         (dir / "tracks" / "t5.dat").string() +
                         ": File not found: " + (dir / "tracks" / "t5.dat").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "a.lfpack"));
}

// Without --force the existing file keeps its content "old" and the status is 1. With --force only
// the status is checked.
TEST_F(PackCli, AnExistingPackIsReplacedOnlyWithForce) {
    writeFile(dir / "a.lfpack", "old");
    ProcessResult r = cli({"pack", season.string(), (dir / "a.lfpack").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lapforge-cli: " + (dir / "a.lfpack").string() + " exists; use --force to replace it\n");
    EXPECT_EQ(readFile(dir / "a.lfpack"), "old");
    r = cli({"pack", season.string(), (dir / "a.lfpack").string(), "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(PackCli, AHostilePackIsRefusedAndNothingIsUnpacked) {
    // The second entry's name climbs two folders above the unpack folder.
    writeFile(dir / "evil.lfpack", makeZip({{"pack.ini", "[Pack]\n"}, {"../../evil.dat", "x"}}));
    ProcessResult r = cli({"unpack", (dir / "evil.lfpack").string(), "--into", (dir / "friend").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "lapforge-cli: " + (dir / "evil.lfpack").string() +
                  ": the entry \"../../evil.dat\" leads out of its folder with \"..\"; the archive is refused.\n");
    // The --into folder is not even created, so the entry is refused before anything is written.
    EXPECT_FALSE(fs::exists(dir / "friend"));
}

// A downloaded archive: a track, a picture, a read-me and a damaged track.
class ArchiveCli : public PackCli {
protected:
    fs::path zip = dir / "imola.zip";
    void SetUp() override {
        // The base SetUp runs first, so the season, tracks and install exist in archive tests too.
        PackCli::SetUp();
        std::string bytes = makeZip({{"Imola/imola.dat", trackBytes(7)},
                                     {"Imola/imola_big.bmp", "BM imola"},
                                     {"Imola/readme.txt", "hello"},
                                     {"Imola/broken.dat", "broken track bytes"}},
                                    "zip:compression=store");
        // No entry name contains this text, so the first match is the broken entry's data.
        // Changing 'b' to 'B' keeps the archive's size and layout.
        const std::size_t at = bytes.find("broken track bytes");
        bytes[at] = 'B';  // its CRC no longer matches
        writeFile(zip, bytes);
    }
};

// Each track or picture is listed on its own line as kind, size and entry name, separated by tabs.
// The read-me is not listed, and the damaged entry produces a warning while the status stays 0.
// The picture's size is 8 because "BM imola" is eight bytes.
TEST_F(ArchiveCli, ListsTracksAndPicturesAndWarnsOfWhatItSkips) {
    ProcessResult r = cli({"archive", "list", zip.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "track\t" + std::to_string(trackBytes(7).size()) +
                         "\tImola/imola.dat\npicture\t8\tImola/imola_big.bmp\n");
    // rfind(prefix, 0) == 0 only looks at position 0, so this tests that stderr starts with the
    // warning.
    EXPECT_EQ(
        r.err.rfind("lapforge-cli: warning: " + zip.string() + ": skipped \"Imola/broken.dat\", which is damaged", 0),
        0u)
        << r.err;

    r = cli({"archive", "list", "--json", zip.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // --json writes one object per line; only the first line is parsed here.
    const auto first = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(first["archive"], zip.string());
    EXPECT_EQ(first["entry"], "Imola/imola.dat");
    EXPECT_EQ(first["kind"], "track");
    EXPECT_EQ(first["size"], trackBytes(7).size());
}

TEST_F(ArchiveCli, ReadersTakeAFileInsideAnArchiveWithoutUnpackingIt) {
    // Taken before any reader runs and compared at the end, so none of these commands, the refused
    // ones included, may add or change a file anywhere under dir.
    const auto before = snapshot(dir.path());
    // "//" separates the archive's path from the entry's name inside it.
    const std::string inside = zip.string() + "//Imola/imola.dat";

    ProcessResult r = cli({"checksum", "verify", inside});
    // The printed verdict has to match the exit status, whichever way the synthetic track's
    // checksum comes out.
    EXPECT_EQ(r.out, inside + ": " + (r.status == 0 ? "valid" : "invalid") + "\n") << r.err;
    r = cli({"trackinfo", inside});
    EXPECT_NE(r.out.find("Checksum: "), std::string::npos) << r.err;
    r = cli({"trackmap", "--json", inside});
    EXPECT_EQ(nlohmann::json::parse(r.out)["file"], inside) << r.err;

    r = cli({"trackinfo", zip.string() + "//Imola/broken.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("lapforge-cli: " + zip.string() + ": the entry \"Imola/broken.dat\" is damaged", 0), 0u)
        << r.err;
    // --add-gp2info would write to the file, so it is refused as a usage error: status 2 plus the
    // help hint.
    r = cli({"trackinfo", "--add-gp2info", inside});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lapforge-cli: trackinfo: --add-gp2info changes files; it cannot change " + inside +
                         " inside its archive\nlapforge-cli: Try 'lapforge-cli --help'.\n");
    EXPECT_TRUE(snapshot(dir.path()) == before);
}

// A second extraction of the same entry prints the same path, and the folder still holds one file,
// not a second copy.
TEST_F(ArchiveCli, ExtractsOneTrackOnceIntoTheFolderNamedAfterTheArchive) {
    ProcessResult r = cli({"archive", "extract", zip.string(), "Imola/imola.dat", "--into", (dir / "lib").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "lib" / "imola.dat").string() + "\n");
    EXPECT_EQ(readFile(dir / "lib" / "imola.dat"), trackBytes(7));
    r = cli({"archive", "extract", zip.string(), "Imola/imola.dat", "--into", (dir / "lib").string()});
    EXPECT_EQ(r.out, (dir / "lib" / "imola.dat").string() + "\n");
    EXPECT_EQ(snapshot(dir / "lib").size(), 1u);

    // Without --into: the default track path's folder named after the archive.
    {
        // The store lives in its own block, so it is destroyed before the CLI reads the same
        // registry folder.
        SettingsStore reg(dir / "registry");
        SaveTrackPath(reg, (dir / "Library").string());
    }
    r = cli({"archive", "extract", zip.string(), "Imola/imola_big.bmp"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The folder takes its name from the archive's file name ("imola" from imola.zip), not from
    // the entry's own folder "Imola".
    EXPECT_EQ(r.out, (dir / "Library" / "imola" / "imola_big.bmp").string() + "\n");
}

}  // namespace
}  // namespace lapforge::test
