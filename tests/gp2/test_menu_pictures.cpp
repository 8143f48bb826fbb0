// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/menu_pictures.h"

#include "gp2export_harness.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct PictureEnv : ExportHarness {
    SeasonDocument doc;
    fs::path pics = dir / "Menu Pictures";
    PictureEnv() {
        doc.WorkingCopy = ctx.appFolder / "File" / "lf140.lda";
        writeFile(doc.WorkingCopy, "#LF14\r\n");
        ctx.gp2Folder = dir / "GP2";
        fs::create_directories(ctx.gp2Folder);
        fs::create_directories(pics);
        writeFile(pics / "Big Monza.BMP", "b");
        writeFile(pics / "SMALL.BMP", "s");
    }
    std::string g() const { return lower(dosShortPath(ctx.gp2Folder)); }
    std::string pic(const std::string& name) const { return lower(dosShortPath(pics / name)); }
};

TEST(MenuPictures, LinesPerSlotInLowerCaseWithTheClosingLineForSlot16) {
    struct Case {
        int slot;
        const char* bpic;  // file in the pictures folder, "" for none, "?" for a missing file
        const char* spic;
        std::vector<std::string> expected;  // with G and P(name) filled in below
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {3, "Big Monza.BMP", "SMALL.BMP", {"q 3 Big Monza.BMP", "q 19 SMALL.BMP"}, {}},
        {5, "", "", {}, {}},
        {16, "Big Monza.BMP", "", {"q 16 Big Monza.BMP", "d"}, {}},
        {16, "", "", {"d"}, {}},
        {7, "?", "SMALL.BMP", {"q 23 SMALL.BMP"}, {"gone.bmp"}},
    };
    for (const auto& c : cases) {
        PictureEnv e;
        auto put = [&](const char* key, const char* value) {
            if (!*value) return;
            std::string path = std::string(value) == "?" ? (e.pics / "gone.bmp").string() : (e.pics / value).string();
            writeProfileString(trackSection(c.slot), key, path, e.doc.WorkingCopy);
        };
        put("BPic", c.bpic);
        put("SPic", c.spic);

        std::vector<std::string> lines = {"earlier line"};
        std::vector<std::string> missing;
        AddPictureLines(e.ctx, e.doc, c.slot, lines, missing);

        std::vector<std::string> expected = {"earlier line"};
        for (const std::string& line : c.expected) {
            if (line == "d") {
                expected.push_back(e.g() + "\\gp2hipic.exe -d " + e.g() + "\\bitmaps\\f1pcsvga.bin");
            } else {
                std::size_t blank = line.find(' ', 2);
                expected.push_back(e.g() + "\\gp2hipic.exe -q #" + line.substr(2, blank - 2) + " " + e.g() +
                                   "\\bitmaps\\f1pcsvga.bin " + e.pic(line.substr(blank + 1)));
            }
        }
        EXPECT_EQ(lines, expected) << "slot " << c.slot;
        std::vector<std::string> expectedMissing;
        for (const auto& m : c.missing) expectedMissing.push_back((e.pics / m).string());
        EXPECT_EQ(missing, expectedMissing);
    }
}

TEST(MenuPictures, ACapitalisedPictureIsWrittenInLowerCase) {
    PictureEnv e;
    writeProfileString("Track 2", "BPic", (e.pics / "Big Monza.BMP").string(), e.doc.WorkingCopy);
    std::vector<std::string> lines, missing;
    AddPictureLines(e.ctx, e.doc, 2, lines, missing);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 3), "c:\\");
    EXPECT_NE(lines[0].find("\\menupi~1\\bigmon~1.bmp"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0], lower(lines[0]));
}

TEST(MenuPictures, APictureWithABatchMetacharacterIsRefused) {
    PictureEnv e;
    writeFile(e.pics / "R&B.bmp", "x");
    writeProfileString("Track 1", "BPic", (e.pics / "R&B.bmp").string(), e.doc.WorkingCopy);
    std::vector<std::string> lines, missing;
    try {
        AddPictureLines(e.ctx, e.doc, 1, lines, missing);
        ADD_FAILURE() << "no error";
    } catch (const Error& ex) {
        EXPECT_EQ(ex.number(), 5);
    }
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace lapforge::test
