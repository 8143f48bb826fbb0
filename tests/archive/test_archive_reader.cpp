// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_reader.h"

#include "gp2/startup.h"
#include "pack_fixture.h"
#include "platform/error.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// A downloaded track archive: a track, its pictures, a read-me, and one
// track protected by a password and one damaged, both of which are skipped.
std::string downloadedZip() {
    std::string zip = makeZip({{"Imola/", "", AE_IFDIR},
                               {"Imola/readme.txt", "Drive it well."},
                               {"Imola/imola.dat", "imola track bytes"},
                               {"Imola/secret.dat", "secret track"},
                               {"Imola/broken.dat", "broken track"},
                               {"Imola/imola_big.BMP", "BM big"},
                               {"Imola/imola_small.gif", "GIF89a small"}},
                              "zip:compression=store");
    // The encryption flag of secret.dat, in its local and central headers.
    for (std::size_t at : localHeaders(zip)) {
        if (zip.compare(at + 30, 16, "Imola/secret.dat") == 0) zip[at + 6] = static_cast<char>(zip[at + 6] | 1);
        if (zip.compare(at + 30, 16, "Imola/broken.dat") == 0) {
            const std::size_t nameLength = static_cast<unsigned char>(zip[at + 26]);
            const std::size_t extraLength = static_cast<unsigned char>(zip[at + 28]) |
                                            static_cast<unsigned char>(zip[at + 29]) << 8;
            zip[at + 30 + nameLength + extraLength] ^= 0x20;  // a byte of its data: the CRC no longer matches
        }
    }
    for (std::size_t at : centralHeaders(zip)) {
        if (zip.compare(at + 46, 16, "Imola/secret.dat") == 0) zip[at + 8] = static_cast<char>(zip[at + 8] | 1);
    }
    return zip;
}

TEST(TrackArchive, ListsTracksAndPicturesAndNamesWhatItSkips) {
    TempDir dir;
    writeFile(dir / "imola.zip", downloadedZip());

    const ArchiveListing listing = listArchive(dir / "imola.zip");

    ASSERT_EQ(listing.entries.size(), 3u);
    EXPECT_EQ(listing.entries[0].path, "Imola/imola.dat");
    EXPECT_EQ(listing.entries[0].size, 17u);
    EXPECT_EQ(listing.entries[0].kind, ArchiveEntryKind::Track);
    EXPECT_EQ(listing.entries[1].path, "Imola/imola_big.BMP");
    EXPECT_EQ(listing.entries[1].kind, ArchiveEntryKind::Picture);
    EXPECT_EQ(listing.entries[2].path, "Imola/imola_small.gif");
    ASSERT_EQ(listing.skipped.size(), 2u);
    EXPECT_EQ(listing.skipped[0].path, "Imola/secret.dat");
    EXPECT_EQ(listing.skipped[0].reason, "is protected by a password");
    EXPECT_EQ(listing.skipped[1].path, "Imola/broken.dat");
    EXPECT_EQ(listing.skipped[1].reason.rfind("is damaged", 0), 0u) << listing.skipped[1].reason;
    EXPECT_EQ(listArchiveBytes(downloadedZip()).entries.size(), 3u);
}

TEST(TrackArchive, ReadsOneEntryInAnyLetterCaseAndRefusesTheOthers) {
    TempDir dir;
    const fs::path zip = dir / "imola.zip";
    writeFile(zip, downloadedZip());

    EXPECT_EQ(readArchiveEntry(zip, "Imola/imola.dat"), "imola track bytes");
    EXPECT_EQ(readArchiveEntry(zip, "imola\\IMOLA.DAT"), "imola track bytes");
    EXPECT_EQ(readArchiveEntry(zip, "./Imola/imola_big.bmp"), "BM big");
    struct Refused {
        const char* entry;
        int number;
        std::string message;
    };
    for (const Refused& r :
         {Refused{"Imola/secret.dat", kErrBadFileFormat,
                  zip.string() + ": the entry \"Imola/secret.dat\" is protected by a password."},
          Refused{"Imola/readme.txt", kErrFileNotFound,
                  zip.string() + ": there is no track or picture \"Imola/readme.txt\" in it."},
          Refused{"Imola/none.dat", kErrFileNotFound,
                  zip.string() + ": there is no track or picture \"Imola/none.dat\" in it."},
          Refused{"../imola.dat", kErrBadFileFormat,
                  zip.string() +
                      ": the entry \"../imola.dat\" leads out of its folder with \"..\"; the archive is refused."}}) {
        try {
            readArchiveEntry(zip, r.entry);
            ADD_FAILURE() << r.entry << " was read";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), r.number) << r.entry;
            EXPECT_EQ(e.description(), r.message);
        }
    }
}

TEST(TrackArchive, ReadsSevenZipArchives) {
    TempDir dir;
    writeFile(dir / "pack.7z", makeArchive({{"t/monza.dat", "monza bytes"}, {"t/notes.txt", "x"}}, nullptr, "7zip"));
    ASSERT_TRUE(isArchiveFile(dir / "pack.7z"));
    const ArchiveListing listing = listArchive(dir / "pack.7z");
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].path, "t/monza.dat");
    EXPECT_EQ(readArchiveEntry(dir / "pack.7z", "t/monza.dat"), "monza bytes");
}

TEST(TrackArchive, AHostileArchiveIsRefusedWhole) {
    TempDir dir;
    writeFile(dir / "evil.zip", makeZip({{"good.dat", "x"}, {"../../evil.dat", "y"}}));
    writeFile(dir / "link.zip", makeZip({{"good.dat", "x"}, {"link.dat", "", AE_IFLNK, "/etc/passwd"}}));
    for (const auto& [name, entry] :
         {std::pair{"evil.zip", "\"../../evil.dat\" leads out"}, std::pair{"link.zip", "\"link.dat\" is a link"}}) {
        try {
            listArchive(dir / name);
            ADD_FAILURE() << name << " was listed";
        } catch (const Error& e) {
            EXPECT_NE(e.description().find(entry), std::string::npos) << e.description();
        }
        EXPECT_THROW(readArchiveEntry(dir / name, "good.dat"), Error);
    }
}

TEST(TrackArchive, ExtractsOneFileWithoutEverOverwriting) {
    TempDir dir;
    const fs::path zip = dir / "imola.zip";
    writeFile(zip, downloadedZip());
    const fs::path into = dir / "Library" / "imola";

    const fs::path first = extractArchiveEntry(zip, "Imola/imola.dat", into);
    EXPECT_EQ(first, into / "imola.dat");
    EXPECT_EQ(readFile(first), "imola track bytes");
    EXPECT_EQ(listing(into).size(), 1u);  // that one file and nothing else

    // The same file again is the file that is there.
    EXPECT_EQ(extractArchiveEntry(zip, "Imola/imola.dat", into), first);
    EXPECT_EQ(listing(into).size(), 1u);

    // Another file of that name stays; the entry gets a name of its own.
    writeFile(first, "the user's own imola");
    EXPECT_EQ(extractArchiveEntry(zip, "Imola/imola.dat", into), into / "imola (2).dat");
    EXPECT_EQ(readFile(first), "the user's own imola");
    EXPECT_EQ(readFile(into / "imola (2).dat"), "imola track bytes");

    // A link in the way is never written through, even one that leads nowhere.
    fs::create_symlink(dir / "elsewhere.bmp", into / "imola_big.BMP");
    EXPECT_EQ(extractArchiveEntry(zip, "Imola/imola_big.BMP", into), into / "imola_big (2).BMP");
    EXPECT_FALSE(fs::exists(dir / "elsewhere.bmp"));

    const auto before = listing(dir.path());
    EXPECT_THROW(extractArchiveEntry(zip, "Imola/secret.dat", into), Error);
    EXPECT_EQ(listing(dir.path()), before);
}

TEST(TrackArchive, UnpacksIntoAFolderNamedAfterTheArchiveInTheTrackPath) {
    TestApp app;
    EXPECT_EQ(archiveUnpackFolder(app.ctx, app.dir / "Downloads" / "imola-v2.zip"), app.dir / "Downloads" / "imola-v2");
    SaveTrackPath(app.reg, (app.dir / "Tracks").string());
    EXPECT_EQ(archiveUnpackFolder(app.ctx, app.dir / "Downloads" / "imola-v2.zip"), app.dir / "Tracks" / "imola-v2");
}

TEST(TrackArchive, TellsArchivesByNameAndFirstBytes) {
    TempDir dir;
    const std::string zip = makeZip({{"a.dat", "x"}});
    writeFile(dir / "a.zip", zip);
    writeFile(dir / "b.ZIP", zip);
    writeFile(dir / "c.dat", zip);
    writeFile(dir / "d.zip", "not a zip");
    fs::create_directories(dir / "e.zip");
    writeFile(dir / "f.rar", std::string("Rar!\x1A\x07\x01\x00", 8));
    writeFile(dir / "g.7z", std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8));
    for (const auto& [name, expected] : {std::pair{"a.zip", true}, std::pair{"b.ZIP", true}, std::pair{"c.dat", false},
                                         std::pair{"d.zip", false}, std::pair{"e.zip", false}, std::pair{"f.rar", true},
                                         std::pair{"g.7z", true}, std::pair{"missing.zip", false}}) {
        EXPECT_EQ(isArchiveFile(dir / name), expected) << name;
    }
    EXPECT_TRUE(isArchiveName("X.Rar"));
    EXPECT_FALSE(isArchiveName("x.lfpack"));
}

TEST(ArchiveOperand, SplitsAtTheFirstDoubleSlashAfterAnArchiveName) {
    struct Case {
        const char* operand;
        std::optional<ArchiveOperand> expected;
    };
    for (const Case& c :
         {Case{"a.zip//x/y.dat", ArchiveOperand{"a.zip", "x/y.dat"}},
          Case{"/home/u/Dl/T.ZIP//T.dat", ArchiveOperand{"/home/u/Dl/T.ZIP", "T.dat"}},
          Case{"a.7z//b.rar//c.dat", ArchiveOperand{"a.7z", "b.rar//c.dat"}}, Case{"/tracks//Imola.dat", std::nullopt},
          Case{"a.zip//", std::nullopt}, Case{"a.lfpack//x.dat", std::nullopt},
          Case{"dir.zip/sub//x.dat", std::nullopt}, Case{"/tracks/Imola.dat", std::nullopt}}) {
        const std::optional<ArchiveOperand> got = splitArchiveOperand(c.operand);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.operand;
        if (got) {
            EXPECT_EQ(got->archive, c.expected->archive) << c.operand;
            EXPECT_EQ(got->entry, c.expected->entry) << c.operand;
        }
    }
}

}  // namespace
}  // namespace lapforge::test
