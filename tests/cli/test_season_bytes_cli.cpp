// SPDX-License-Identifier: GPL-3.0-or-later
// Every command that writes a season file, on seasons of several shapes: the
// bytes written are compared with the bytes these commands wrote when each key
// was read and written through the file on its own (captured then as SHA-256
// of the file with the test folder's path replaced by "<DIR>").

#include "demo/synthetic_install.h"
#include "platform/sha256.h"
#include "program/app_folder.h"
#include "support/gp2_fixture.h"
#include "support/old_formats.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// Seasons as users have them: the template, the program's own output, and
// files edited by hand (lower-case names, LF lines, quotes, a duplicate
// section, blank lines, no final line end, a long comment block).
std::map<std::string, std::string> seasonShapes() {
    std::map<std::string, std::string> shapes;
    // Mall.lda beside the test executable is the template that "season new" writes, as the last
    // test of this file checks.
    shapes["mall"] = readFile(executableFolder() / "Mall.lda");
    shapes["full"] = seasonWorkingCopyText();
    // The hand-edited shape mixes CRLF and LF lines, has a lower-case "[track 1]" and later a
    // second "[Track 1]", a key with spaces and quotes, an empty value "Point=", and no line end
    // after "Grip=198".
    shapes["edited"] =
        "; made by hand\r\n"
        "#LF14\r\n"
        "[track 1]\r\n"
        "  NAME = \"Old Name\"  \r\n"
        "laps=10\n"
        "\r\n"
        "[Misc]\r\n"
        "Year=1994\r\n"
        "Quick='5'\r\n"
        "Point=\r\n"
        "\r\n"
        "\r\n"
        "[Track 1]\r\n"
        "Name=Second\r\n"
        "[Track 3]\n"
        "TPath=C:\\GP2\\x.dat\n"
        "\n"
        "[Player]\r\n"
        "Grip=198";
    // Each of the 16 track sections gets 40 comment lines between Name and Laps. "; note 0" plus
    // 50 dots plus CRLF is 60 bytes for i below 10 and 61 bytes from then on, so each section
    // carries 10×60 + 30×61 = 2430 bytes of comments.
    std::string padded = "#LF14\r\n";
    for (int n = 1; n <= 16; ++n) {
        padded += "[Track " + std::to_string(n) + "]\r\nTPath=\r\nName=Old\r\n";
        for (int i = 0; i < 40; ++i) padded += "; note " + std::to_string(i) + std::string(50, '.') + "\r\n";
        padded += "Laps=10\r\n\r\n";
    }
    padded += "[Misc]\r\nYear=2001\r\n[Player]\r\nGrip=100\r\n";
    shapes["padded"] = padded;
    return shapes;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search restarts at at + to.size(), after the inserted text, so a replacement is never
    // searched again. For example, "/t/x/a /t/x/b" with from "/t/x" and to "<DIR>" gives "<DIR>/a
    // <DIR>/b".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class SeasonBytesCli : public ::testing::Test {
protected:
    TempDir dir;
    fs::path app = dir / "app";
    fs::path gp2 = dir / "gp2";

    ProcessResult cli(std::vector<std::string> args) const {
        // Unlike the pack fixture, the GP2 folder is always dir/gp2.
        args.insert(args.begin(), {"--app-folder", app.string(), "--gp2", gp2.string()});
        return runCli(args, {{"LAPFORGE_REGISTRY", (dir / "registry").string()}});
    }
    // The file's bytes with this test's folder named "<DIR>", as a hash.
    std::string normalHash(const fs::path& file) const {
        // Commands can write absolute paths into the season, for example the tracks folder given
        // to "import names to folder". With the test folder replaced, the hash no longer depends
        // on where the temporary folder lies.
        return sha256Hex(replaceAll(readFile(file), dir.path().string(), "<DIR>"));
    }
};

// name is also the key looked up in each shape's map of expected results.
struct Operation {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the season file
};

// Eleven commands. "points set" passes 26 values, the same count as the Points line "season show"
// prints.
const Operation kOperations[] = {
    {"set existing key", {"season", "set", "@", "Track 1", "Name", "Zolder"}},
    {"set key of other case", {"season", "set", "@", "TRACK 1", "laps", "99"}},
    {"set new key", {"season", "set", "@", "Misc", "NewKey", "\"v\""}},
    {"set new section", {"season", "set", "@", "Brand New", "Key", "v"}},
    {"import", {"import", "@"}},
    {"import all", {"import", "@", "--all"}},
    {"import times settings", {"import", "@", "--times", "--settings"}},
    {"import names to folder", {"import", "@", "--names", "--tracks-to", "TRACKS"}},
    {"quick-import", {"quick-import", "@"}},
    {"points preset", {"points", "preset", "@", "cart"}},
    {"points set", {"points", "set", "@", "25", "18", "15", "12", "10", "8", "6", "4", "2", "1", "0", "0",
                    "0",      "0",   "0", "0",  "0",  "0",  "0",  "0",  "0", "0", "0", "0", "0", "0"}},
};

// Captured from the commands as they were before the season was kept in
// memory: shape -> operation -> status and hash.
const std::map<std::string, std::map<std::string, std::string>> kExpected = {
    {"edited",
     {
         {"set existing key", "0 45c146b5a63fcdb955887b84f4c248cf61dc6d8052001a046f20461116154ccf"},
         {"set key of other case", "0 075b8ba04986c0c81bebee76d45b279cadfe89fdb9becd0215e9a78906e4a794"},
         {"set new key", "0 13bba0d2b9a298c3423739697c65a5299b098309ea2345a7ed7a1719867f3b3e"},
         {"set new section", "0 a51928bf99401d2161581c1ac806c807db37a8657425876a8a042d3649038b6d"},
         {"import", "0 d94db4466ef154e17d21907930d85e87f7a014a08dec9957ef3f372d65a3f1a2"},
         {"import all", "0 8cc40916e9254d00c8fe501254cd7889a96ae3df618b0d6df40f8fd0e3bb117f"},
         {"import times settings", "0 81929fcb9dc15b56bc6bf3e3341640ecec0d8b59085e5aab78c31d2e456d15fe"},
         {"import names to folder", "0 4ed97c83d30f6ed33901aaf515179173526fb4587e5f45c9c12607eff83f2611"},
         {"quick-import", "0 7a80b5fb6caa595ce4da5632a4fff47af8b6928092fc4e727becf9131f6fd052"},
         {"points preset", "0 9d511dfe89b6bddd7403b35d07b93ffc32134678f1a9f6ceeed9977d5578c702"},
         {"points set", "0 eda05b5a89b6d0daf5b49aafac6d51f8249738ec4c2f8051b0aa80e0256a9c87"},
     }},
    {"full",
     {
         {"set existing key", "0 66005573b284f0432fc6fc029f7fc8f00ff8b5d2a49c1b1feb3c69bb95aa7d0e"},
         {"set key of other case", "0 daba3f3258c9d273e9527b77e6bb396a2f635d7478151e7b51131fc5efb1ccab"},
         {"set new key", "0 e6a27484ed6ce612d7e6115237ddbb8f5440af56e527f6839ecacb92c8eef81d"},
         {"set new section", "0 a9621e3913b442d8ccf676d15126a241cf66f848d4998c06c16a3bed7271e9ad"},
         {"import", "0 4165e84a037047e1e6830e68c0caaed8f34eef5e4234fc6bc3f5880da7cd3713"},
         {"import all", "0 1779ffa8e1061549a05ea66b7867f896b0a5fda605c3828e363ec25d05d87a93"},
         {"import times settings", "0 62e12b471798f01e32dab41008a118a9404488f13e07324e3bc001173eadf6d5"},
         {"import names to folder", "0 2e902b308b36434f985cb0c16463f17d039e4208d3d8c158eaf7cf406c5dacf1"},
         {"quick-import", "0 cc9221182bfe7c7b69d554eb52748e78e9f9b23ecb7889d6446fa1731216dc5c"},
         {"points preset", "0 27e3a1ab5a82c70a57d43cd52681a04b1bb6a1b20760fd027173921f0cc389ea"},
         {"points set", "0 f207a6af6de8dad4f53f99006e3329243551a9cef2c72f91d4f37f3e5fa795c0"},
     }},
    {"mall",
     {
         {"set existing key", "0 b8572bcae98d8c684c9a31dfc810c79d5ac13ba73c6e0ad80441aee05c085adc"},
         {"set key of other case", "0 b65e810a83542f3f01544f656f43bfd41ad269feb0840ee75230005c21299365"},
         {"set new key", "0 13f0d70f672c1ac05c7111b51e2fce13dfe85316cd269cf1e9c96975af105747"},
         {"set new section", "0 bcb8a694dc741f4696e156a1867930eee0fe0ce44a7eae29066d7526874efbf3"},
         {"import", "0 aabcf2e8e3add85d892ae09f7f4e6c6137ad1a1db6967b1a30d47ace0024f862"},
         {"import all", "0 877766fc32c7dae06161217ad00d5294b6c53dd7f3d7bd160292af6a2923fbe9"},
         {"import times settings", "0 17dc9a863d7605dfda71e2e7024045004a2ebfc3dcdf5a8dcc1300df011104c1"},
         {"import names to folder", "0 562ff3e2b939b9ad9d2ffb76c3350d47fd0dab1b723e511137611caf1f4cec38"},
         {"quick-import", "0 5ec30d4ecceee378dbe2f6a353f287374f08fa3bcdd52daab2c8e956b709e3d0"},
         {"points preset", "0 f3ad97aab400c6b3bae37321c41ed28ac302d217da8b9f74b613bbed85af06de"},
         {"points set", "0 3863be4f103a5eba58ae324d31b8434f1299ef1180b722c42099af87a257297b"},
     }},
    {"padded",
     {
         {"set existing key", "0 498c32401e62888282a43549e3461dacdee5f3c418848c12d68fda97e8457985"},
         {"set key of other case", "0 4f9fe35b265e4758adb15ee196e335ad2df3217aa6a9a99ee5b1b001517c5a01"},
         {"set new key", "0 f3b08ee080d37447c96cab4212d4526670f6d4287dc79cd3b6163a40ab1220c1"},
         {"set new section", "0 6748f633926afcf3339a263b0ae0804cddf57fe566e9d1a8d04ba8aa27c75366"},
         {"import", "0 37c49beeaa71636b87fceca340f3242440da46aa5a3674b78fc2d03078780021"},
         {"import all", "0 cd52b73d085fae750aae3de75c2712e610bddf900d6fe31a7fb481691e542246"},
         {"import times settings", "0 8b851324258a7634528dba086fa61bb957019a1030ab0607a1c8ec6a488a6094"},
         {"import names to folder", "0 0a849e7e2dec7a68e3b48ff7a58316415b46c9894b056af548dfbc271c8fa2aa"},
         {"quick-import", "0 0ea07261ecdbe00ccf45de8990a46d265e159bad1fd208c6a05b4704e3909a54"},
         {"points preset", "0 b661c8164e37e9d98f73d561a8195328a7ebfb16bb331044d831352b38ee24e7"},
         {"points set", "0 f8617393a4cb93c73ad64c85e7318b1a9de653adf82d4a9c01869ca8f8c79bf3"},
     }},
};

// Every shape is combined with every operation, each starting from a fresh copy of the shape and
// an empty tracks folder, so no run sees another run's output. The map iterates the shapes in name
// order: edited, full, mall, padded.
TEST_F(SeasonBytesCli, EveryWritingCommandWritesTheBytesItAlwaysWrote) {
    // One installation serves every run.
    buildSyntheticInstall(gp2);
    std::string printed;
    for (const auto& [shape, bytes] : seasonShapes()) {
        for (const Operation& op : kOperations) {
            SCOPED_TRACE(shape + " / " + op.name);
            const fs::path season = dir / (shape + ".lfs");
            const fs::path tracks = dir / "tracks";
            // The folder is removed and recreated so that whatever an earlier run left there
            // cannot affect this one.
            fs::remove_all(tracks);
            fs::create_directories(tracks);
            writeFile(season, bytes);
            std::vector<std::string> args;
            for (const std::string& a : op.args)
                args.push_back(a == "@" ? season.string() : a == "TRACKS" ? tracks.string() : a);
            ProcessResult r = cli(args);
            // The season is hashed even when the command fails, and the status is joined in front,
            // so a failing command that leaves the file alone still mismatches "0 …".
            const std::string actual = std::to_string(r.status) + " " + normalHash(season);
            printed += "    {\"" + shape + "\", \"" + op.name + "\", \"" + actual + "\"},\n";
            auto s = kExpected.find(shape);
            // A missing shape or operation becomes a reported failure, rather than an exception
            // from at().
            if (s == kExpected.end() || !s->second.count(op.name)) {
                ADD_FAILURE() << "no expected bytes";
                continue;
            }
            EXPECT_EQ(actual, s->second.at(op.name)) << r.err;
        }
    }
    // Every run's actual result is collected, and the whole set is printed only when something
    // failed, so one run shows all the new values at once.
    if (HasFailure()) std::cout << printed;
}

TEST_F(SeasonBytesCli, NewAndConvertWriteTheBytesTheyAlwaysWrote) {
    ASSERT_EQ(cli({"season", "new", (dir / "new.lfs").string()}).status, 0);
    // The output with the test folder replaced hashes the same as the raw template, so "season
    // new" writes the template's bytes and nothing taken from the test folder.
    EXPECT_EQ(normalHash(dir / "new.lfs"), sha256Hex(readFile(executableFolder() / "Mall.lda")));

    // Only slots 1 and 7 are filled, each with nine fields; every other slot of the old file is
    // left at its default.
    Season10File old;
    old.slot(1, {"C:\\GP2\\monza.dat", "Italy", "Italian", "Monza", "53", "", "", "", "5800"});
    old.slot(7, {"C:\\GP2\\spa.dat", "Belgium", "Belgian", "Spa", "44", "", "", "", "6940"});
    writeFile(dir / "old.lfs", old.bytes());
    // convert writes its output beside the input, named with "lf14" in front of the input's name:
    // old.lfs becomes lf14old.lfs.
    ProcessResult r = cli({"convert", (dir / "old.lfs").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(normalHash(dir / "lf14old.lfs"), "9950252af39326e7d2c943f9f596571e78cb3e3c301b729e274b761eeb7729b0");
}

}  // namespace
}  // namespace lapforge::test
