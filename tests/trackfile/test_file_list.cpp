// SPDX-License-Identifier: GPL-3.0-or-later
// The File Manager's file list and the examination of menu pictures.
#include "trackfile/file_list.h"

#include "demo/demo_installation.h"
#include "demo/sample_tracks.h"
#include "platform/files.h"
#include "support/track_fixture.h"
#include "trackfile/track_presenter.h"

#include <gtest/gtest.h>

namespace lapforge::test {
namespace {

namespace fs = std::filesystem;

// A GIF header of the given size (the rest of the file does not matter here).
std::string gifOf(int width, int height) {
    // Builds just enough of a GIF for size reading: the "GIF89a" signature, then width and height
    // as two little-endian bytes each, then 20 zero bytes; for example, 640 = 0x280 gives the
    // bytes 0x80 then 0x02.
    std::string b = "GIF89a";
    for (int v : {width, height}) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    }
    return b + std::string(20, '\0');
}

// Reduces a listing to its names, so one EXPECT_EQ compares a whole mode's listing and a mismatch
// prints every name in order.
std::vector<std::string> names(const std::vector<FileListItem>& items) {
    std::vector<std::string> out;
    for (const FileListItem& i : items) out.push_back(i.name);
    return out;
}

// The fixture mixes extension cases, a .dat holding plain words, a hidden .dat, a .txt no mode
// lists, and three bitmap sizes (640x480, 440x330, 320x200), so the tests below can see filtering,
// sorting and the draggable flag apart.
struct ListFolder : TrackHarness {
    ListFolder() {
        TrackFileInfo info;
        info.Name = "Sample";
        track("b.DAT", MakeSampleTrack(SampleTrack{info}));
        track("a.dat", MakeSampleTrack(SampleTrack{}));
        track("C.dat", "no track file, only words");
        track("big.bmp", makeDemoBitmap(640, 480, 1));
        track("Small.BMP", makeDemoBitmap(440, 330, 2));
        track("odd.bmp", makeDemoBitmap(320, 200, 3));
        track("menu.gif", gifOf(640, 480));
        track("tiny.GIF", gifOf(16, 16));
        track("notes.txt", "text");
        track(".hidden.dat", MakeSampleTrack(SampleTrack{}));
        // A directory whose name matches the .dat pattern; no expected listing contains it.
        fs::create_directories(tracks / "folder.dat");
    }
};

// The expected orders show that sorting ignores case ("b.DAT" comes before "C.dat", "odd.bmp"
// before "Small.BMP"), that All lists track files, then bitmaps, then GIFs, each group sorted on
// its own, and that ".hidden.dat" appears in no mode.
TEST(FillFileList, EachModeListsItsPatternsInAnyCaseInNameOrder) {
    ListFolder h;
    const struct {
        FileListMode mode;
        std::vector<std::string> names;
    } cases[] = {
        {FileListMode::TrackFiles, {"a.dat", "b.DAT", "C.dat"}},
        {FileListMode::Bitmaps, {"big.bmp", "odd.bmp", "Small.BMP"}},
        {FileListMode::Gifs, {"menu.gif", "tiny.GIF"}},
        {FileListMode::All, {"a.dat", "b.DAT", "C.dat", "big.bmp", "odd.bmp", "Small.BMP", "menu.gif", "tiny.GIF"}},
    };
    // The mode is cast to int so that a failing case names its mode in the output.
    for (const auto& c : cases) EXPECT_EQ(names(FillFileList(h.tracks, c.mode)), c.names) << static_cast<int>(c.mode);
}

// The expected table follows the All order, so C.dat, Small.BMP and tiny.GIF are the three items
// expected not to be draggable.
TEST(FillFileList, ItemsCarryTheirPathKindAndWhetherTheyMayBeDragged) {
    ListFolder h;
    const std::vector<FileListItem> items = FillFileList(h.tracks, FileListMode::All);
    const struct {
        FileKind kind;
        bool draggable;
    } expected[] = {
        {FileKind::TrackFile, true}, {FileKind::TrackFile, true}, {FileKind::TrackFile, false},
        {FileKind::Bitmap, true},    {FileKind::Bitmap, false},   {FileKind::Bitmap, true},
        {FileKind::Gif, true},       {FileKind::Gif, false},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].name);
        // The path is the folder joined with the listed name, so each name keeps the case it has
        // on disk.
        EXPECT_EQ(items[i].path, h.tracks / items[i].name);
        EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(items[i].draggable, expected[i].draggable);
    }
}

// Both a missing folder and a path to a regular file (h.track returns the written file's path)
// list nothing instead of failing.
TEST(FillFileList, AFolderThatCannotBeReadGivesAnEmptyList) {
    TrackHarness h;
    EXPECT_TRUE(FillFileList(h.tracks / "gone", FileListMode::All).empty());
    EXPECT_TRUE(FillFileList(h.track("file.dat", "x"), FileListMode::All).empty());
}

TEST(FillFileList, GetExtIsTheLastFourCharactersInLowerCase) {
    EXPECT_EQ(GetExt("MONZA.DAT"), ".dat");
    EXPECT_EQ(GetExt("pic.Bmp"), ".bmp");
    EXPECT_EQ(GetExt("a.gif"), ".gif");
    // A name shorter than four characters comes back whole, lower-cased.
    EXPECT_EQ(GetExt("dat"), "dat");
}

// Only exact sizes count: 640x480 is Big and 440x330 is Small, while swapped sides or one pixel
// more is Unsupported; a cut-off header, text and an empty file all read as 0x0.
TEST(MenuPicture, SizesOfBitmapsAndGifsDecideTheKind) {
    TrackHarness h;
    const struct {
        const char* name;
        std::string bytes;
        PictureSize size;
        MenuPictureKind kind;
    } cases[] = {
        {"big.bmp", makeDemoBitmap(640, 480, 1), {640, 480}, MenuPictureKind::Big},
        {"small.bmp", makeDemoBitmap(440, 330, 1), {440, 330}, MenuPictureKind::Small},
        {"swapped.bmp", makeDemoBitmap(480, 640, 1), {480, 640}, MenuPictureKind::Unsupported},
        {"other.bmp", makeDemoBitmap(641, 480, 1), {641, 480}, MenuPictureKind::Unsupported},
        {"big.gif", gifOf(640, 480), {640, 480}, MenuPictureKind::Big},
        {"small.gif", gifOf(440, 330), {440, 330}, MenuPictureKind::Small},
        {"cut.bmp", "BM\x10", {0, 0}, MenuPictureKind::Unsupported},
        {"text.bmp", "just some text, no picture at all", {0, 0}, MenuPictureKind::Unsupported},
        {"empty.gif", "", {0, 0}, MenuPictureKind::Unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = h.track(c.name, c.bytes);
        EXPECT_EQ(ReadPictureSize(file), c.size);
        // The size is read a second time, so MenuPictureKindOf is checked on its own against each
        // expected kind.
        EXPECT_EQ(MenuPictureKindOf(ReadPictureSize(file)), c.kind);
    }
}

// A supported picture puts up no message; an unsupported one puts up exactly one information
// message with this text and title.
TEST(MenuPicture, AnUnsupportedSizeIsMessage110) {
    TrackHarness h;
    EXPECT_EQ(ExamineMenuPicture(h.ctx, h.track("big.bmp", makeDemoBitmap(640, 480, 1))), MenuPictureKind::Big);
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_EQ(ExamineMenuPicture(h.ctx, h.track("odd.bmp", makeDemoBitmap(100, 100, 1))), MenuPictureKind::Unsupported);
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].text, "This picture is not supported by Lapforge.");
    EXPECT_EQ(h.prompter.messages[0].icon, Icon::Information);
    EXPECT_EQ(h.prompter.messages[0].title, "GP2 Lapforge");
}

}  // namespace
}  // namespace lapforge::test
