// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2edit_patch_presenter.h"

#include "gp2export_harness.h"
#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <map>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// A patch program: the marker at its place and the given presence bytes.
std::string patchBytes(const std::map<std::size_t, unsigned char>& presence, bool marker = true) {
    // A zero-filled 49300-byte image starting with "MZ". Every presence offset used below (49152
    // to 49200) lands inside it, and every presence byte not given reads as zero.
    std::string bytes(49300, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // Without the 12-byte marker at offset 45444 the file is refused as not a patch. Passing false
    // builds such a file with everything else unchanged, so the marker is the only difference.
    if (marker) bytes.replace(45444, 12, "Quorbelindra");
    // Each map entry overwrites one byte. The cast keeps values above 127, such as 255, as the
    // same byte in the string.
    for (auto [offset, value] : presence) bytes[offset] = static_cast<char>(value);
    return bytes;
}

// Fixture for the season-level calls. The working copy's [Misc] section starts with empty ExePath
// and Exe keys, and the GP2 folder exists on disk so the export line can give its short path.
struct GP2EditEnv : ExportHarness {
    SeasonDocument doc;
    GP2EditEnv() {
        doc.WorkingCopy = ctx.appFolder / "File" / "lf140.lda";
        writeFile(doc.WorkingCopy, "#LF14\r\n[Misc]\r\nExePath=\r\nExe=\r\n");
        ctx.gp2Folder = dir / "GP2";
        fs::create_directories(ctx.gp2Folder);
    }
    // Reads a [Misc] key back from the working copy, so tests check what was stored on disk rather
    // than the dialog's in-memory state.
    std::string misc(const std::string& key) const { return readProfileString("Misc", key, doc.WorkingCopy); }
};

// Flattens each item to key|text|ticked so a whole list compares in one expectation. Keys keep
// their trailing blank, as in "TD ".
std::vector<std::string> texts(const GP2EditDialog& d) {
    std::vector<std::string> out;
    for (const auto& i : d.items) out.push_back(i.key + "|" + i.text + "|" + (i.ticked ? "1" : "0"));
    return out;
}

TEST(GP2Edit, ListsThePresentSectionsInListOrderWithCounts) {
    TempDir dir;
    struct Case {
        std::map<std::size_t, unsigned char> presence;
        std::string exe;
        std::vector<std::string> expected;
        bool note;
    };
    // No presence bytes gives an empty list. The third case shows list order is not offset order:
    // TD and PD come first though their bytes lie after the rest. Keys named in the exe string
    // come unticked, and "CC GS " shows a trailing blank still matches GS.
    const Case cases[] = {
        {{}, "", {}, false},
        {{{49167, 12}, {49192, 1}, {49200, 7}},
         "",
         {"TD |Team Data|1", "LD |Laps Data|1", "JF |JAM Files (12)|1"},
         false},
        {{{49152, 3}, {49157, 1}, {49182, 2}, {49172, 255}, {49162, 4}, {49177, 9}, {49199, 1}, {49192, 1}},
         "TD PD",
         {"TD |Team Data|0", "PD |Points Data|0", "CJ |Car JAMs (3)|1", "HJ |Helmets JAMs|1", "MH |*Menu Helmets (2)|1",
          "CP |Cockpits (255)|1", "WJ |Wheel JAMs (4)|1", "SE |Sound Effects (9)|1"},
         true},
        {{{49193, 1}, {49194, 1}, {49195, 1}, {49196, 1}, {49197, 1}, {49198, 1}},
         "CC GS ",
         {"CC |Cockpit Colours|0", "PC |Pit Crew Colours|1", "CS |Car Settings|1", "DD |Damage Data|1",
          "CD |Camera Data|1", "GS |Game Settings|0"},
         false},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so no state carries over between cases.
        writeFile(dir / "patch.exe", patchBytes(c.presence));
        GP2EditDialog d = LoadGP2EditDialog(dir / "patch.exe", c.exe);
        EXPECT_EQ(texts(d), c.expected);
        EXPECT_EQ(d.showMenuHelmetsNote, c.note);
        // The dialog height is 5985 twips exactly when the menu-helmets note shows, otherwise
        // 5160. Here the note shows only in the case that lists MH.
        EXPECT_EQ(d.heightTwips, c.note ? 5985 : 5160);
    }
}

TEST(GP2Edit, AttachesAPatchWithTheMarkerAndStoresTheUntickedKeys) {
    GP2EditEnv e;
    fs::path patch = e.dir / "Patches" / "MyPatch.exe";
    fs::create_directories(patch.parent_path());
    writeFile(patch, patchBytes({{49192, 1}, {49193, 1}, {49199, 1}}));
    e.prompter.openFiles.push_back(patch);

    // ExePath is empty, so AddExe asks an open question. The pushed path answers it.
    auto dialog = AddExe(e.ctx, e.doc);

    ASSERT_TRUE(dialog);
    ASSERT_EQ(e.prompter.questions.size(), 1u);
    EXPECT_EQ(e.prompter.questions[0].kind, "open");
    EXPECT_EQ(e.prompter.questions[0].detail, "GP2Edit Dos Patch EXE Files (*.exe)|*.exe");
    // The chosen patch is stored as soon as it passes the marker check, before the dialog is
    // closed.
    EXPECT_EQ(e.misc("ExePath"), patch.string());
    EXPECT_EQ(texts(*dialog),
              (std::vector<std::string>{"TD |Team Data|1", "CC |Cockpit Colours|1", "PD |Points Data|1"}));

    // Unticking items 0 and 2 must store their keys in list order, each followed by a blank.
    dialog->items[0].ticked = false;
    dialog->items[2].ticked = false;
    CloseGP2Edit(e.ctx, e.doc, *dialog);
    EXPECT_NE(readFile(e.doc.WorkingCopy).find("Exe=TD PD \r\n"), std::string::npos);

    // Reopening shows the list at once, with the two sections unticked.
    auto again = AddExe(e.ctx, e.doc);
    // ExePath is now set, so no new question is asked and the count stays 1. The stored Exe string
    // unticks TD and PD.
    ASSERT_TRUE(again);
    EXPECT_EQ(e.prompter.questions.size(), 1u);
    EXPECT_EQ(texts(*again),
              (std::vector<std::string>{"TD |Team Data|0", "CC |Cockpit Colours|1", "PD |Points Data|0"}));
    EXPECT_TRUE(e.prompter.messages.empty());
}

TEST(GP2Edit, RefusesAFileWithoutTheMarkerAndIgnoresACancel) {
    GP2EditEnv e;
    writeFile(e.dir / "other.exe", patchBytes({{49192, 1}}, false));
    writeFile(e.dir / "short.exe", "MZ");
    // Three scripted answers are used up one per call. The first is a file without the marker, the
    // second is too short to hold it, and nullopt is a cancel. Only the first two produce the
    // refusal message.
    e.prompter.openFiles = {e.dir / "other.exe", e.dir / "short.exe", std::nullopt};

    EXPECT_FALSE(AddExe(e.ctx, e.doc));
    EXPECT_FALSE(AddExe(e.ctx, e.doc));
    EXPECT_FALSE(AddExe(e.ctx, e.doc));

    ASSERT_EQ(e.prompter.messages.size(), 2u);
    for (const auto& m : e.prompter.messages) {
        EXPECT_EQ(m.text, "This is not a valid GP2Edit Dos Patch file.");
        EXPECT_EQ(m.icon, Icon::Information);
        EXPECT_EQ(m.buttons, Buttons::OK);
        EXPECT_EQ(m.title, "GP2 Lapforge");
    }
    // Neither a refused nor a cancelled choice writes ExePath.
    EXPECT_EQ(e.misc("ExePath"), "");
}

// The list opened with the caller's decisions: a chosen file without the
// marker is told in the outcome, never through the prompter.
TEST(GP2Edit, DecisionsChooseThePatchAndTheOutcomeTellsARefusal) {
    GP2EditEnv e;
    writeFile(e.dir / "other.exe", patchBytes({{49192, 1}}, false));
    GP2EditDecisions d;
    // The decisions take the prompter's place: this callback answers the file question. The
    // prompter must therefore record nothing.
    d.choosePatchFile = [&](const std::filesystem::path&) { return std::optional(e.dir / "other.exe"); };
    d.removeMissingPatch = [](const Question&) { return false; };

    GP2EditListResult r = openGP2EditList(e.ctx, e.doc, d);

    EXPECT_FALSE(r.dialog);
    ASSERT_EQ(r.outcome.notices.size(), 1u);
    EXPECT_EQ(r.outcome.notices[0].text, "This is not a valid GP2Edit Dos Patch file.");
    EXPECT_EQ(r.outcome.notices[0].icon, Icon::Information);
    // A refusal is a notice, not a failure.
    EXPECT_FALSE(r.outcome.failed);
    EXPECT_TRUE(e.prompter.messages.empty());
    EXPECT_TRUE(e.prompter.questions.empty());
    EXPECT_EQ(e.misc("ExePath"), "");
}

TEST(GP2Edit, RemoveDetachesSoTheNextClickAsksForAFile) {
    GP2EditEnv e;
    writeFile(e.dir / "p.exe", patchBytes({{49192, 1}}));
    writeProfileString("Misc", "ExePath", (e.dir / "p.exe").string(), e.doc.WorkingCopy);
    writeProfileString("Misc", "Exe", "TD ", e.doc.WorkingCopy);

    // Remove clears both keys. The next AddExe then falls back to an open question, which the
    // prompter, having no answers queued, cancels.
    RemoveGP2Edit(e.ctx, e.doc);
    EXPECT_EQ(e.misc("ExePath"), "");
    EXPECT_EQ(e.misc("Exe"), "");

    EXPECT_FALSE(AddExe(e.ctx, e.doc));
    ASSERT_EQ(e.prompter.questions.size(), 1u);
    EXPECT_EQ(e.prompter.questions[0].kind, "open");
}

TEST(GP2Edit, AMissingAttachedFileOffersToDetachIt) {
    // The same scenario runs once per answer, each in a fresh environment so the runs stay apart.
    for (Answer answer : {Answer::Yes, Answer::No}) {
        GP2EditEnv e;
        std::string gone = (e.dir / "gone.exe").string();
        writeProfileString("Misc", "ExePath", gone, e.doc.WorkingCopy);
        writeProfileString("Misc", "Exe", "TD ", e.doc.WorkingCopy);
        e.prompter.answers.push_back(answer);

        // ExePath names a file that does not exist, so AddExe asks whether to detach it instead of
        // opening the list.
        EXPECT_FALSE(AddExe(e.ctx, e.doc));

        ASSERT_EQ(e.prompter.messages.size(), 1u);
        EXPECT_EQ(e.prompter.messages[0].text,
                  "The GP2Edit file " + gone + " was not found.\r\nDo you want to remove it from this season?");
        EXPECT_EQ(e.prompter.messages[0].buttons, Buttons::YesNo);
        EXPECT_EQ(e.prompter.messages[0].icon, Icon::Question);
        EXPECT_EQ(e.prompter.messages[0].title, "GP2 Lapforge");
        // Yes clears both keys and No keeps them. The Exe value written as "TD " comes back as
        // "TD".
        EXPECT_EQ(e.misc("ExePath"), answer == Answer::Yes ? "" : gone);
        EXPECT_EQ(e.misc("Exe"), answer == Answer::Yes ? "" : "TD");
        EXPECT_TRUE(e.prompter.questions.empty());
    }
}

TEST(GP2Edit, ExportLineHasThePatchTheGP2FolderAndTheUntickedKeys) {
    // With an empty Exe string the line ends after the GP2 folder. Otherwise the unticked keys
    // follow, without their trailing blank.
    for (std::string exe : {"TD PD ", ""}) {
        GP2EditEnv e;
        fs::path patch = e.dir / "Patches" / "Season patch.exe";
        fs::create_directories(patch.parent_path());
        writeFile(patch, patchBytes({}));
        writeProfileString("Misc", "ExePath", patch.string(), e.doc.WorkingCopy);
        writeProfileString("Misc", "Exe", exe, e.doc.WorkingCopy);

        std::vector<std::string> lines = {"first"};
        AddGP2EditLine(e.ctx, e.doc, lines);

        // The patch and the GP2 folder are both given as DOS short paths, separated by one blank.
        std::string expected = dosShortPath(patch) + " " + dosShortPath(e.ctx.gp2Folder);
        if (!exe.empty()) expected += " TD PD";
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], expected);
        // The patch's long name, which holds a blank, must come out as an 8.3 alias under an
        // upper-case folder, followed by a drive-rooted GP2 folder.
        EXPECT_NE(lines[1].find("\\PATCHES\\SEASON~1.EXE C:\\"), std::string::npos) << lines[1];
    }
}

}  // namespace
}  // namespace lapforge::test
