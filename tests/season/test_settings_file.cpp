// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/settings_store.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kKey = "Software\\GP2 Lapforge\\Settings";
constexpr const char* kHeader =
    "; GP2 Lapforge settings: one \"name=value\" a line under the [section] of its key.\n"
    "; A text that would not read back as written stands in double quotes, with\n"
    "; \\\\, \\\", \\n, \\r, \\t and \\xHH for a backslash, a quote and control characters.\n";

// Sets (or unsets) the variables the store's place depends on for one test
// and puts them back after it.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::optional<std::string>>& values) {
        for (const char* name : {"LAPFORGE_SETTINGS", "LAPFORGE_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) {
            const char* was = std::getenv(name);
            saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
            unsetenv(name);
        }
        for (const auto& [name, value] : values) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SettingsFile, ItsPlaceComesFromTheEnvironment) {
    const struct {
        std::map<std::string, std::optional<std::string>> env;
        fs::path store;
        fs::path oldStore;
    } cases[] = {
        {{{"HOME", "/home/me"}},
         "/home/me/.config/gp2-lapforge/settings.ini",
         "/home/me/.config/gp2-lapforge/registry"},
        {{{"HOME", "/home/me"}, {"XDG_CONFIG_HOME", "/tmp/xdg"}},
         "/tmp/xdg/gp2-lapforge/settings.ini",
         "/tmp/xdg/gp2-lapforge/registry"},
        {{{"XDG_CONFIG_HOME", "/tmp/xdg"}, {"LAPFORGE_REGISTRY", "/tmp/old-name"}}, "/tmp/old-name", ""},
        {{{"XDG_CONFIG_HOME", "/tmp/xdg"}, {"LAPFORGE_SETTINGS", "/tmp/s.ini"}}, "/tmp/s.ini", ""},
        {{{"LAPFORGE_SETTINGS", "/tmp/s.ini"}, {"LAPFORGE_REGISTRY", "/tmp/old-name"}}, "/tmp/s.ini", ""},
        {{{"LAPFORGE_SETTINGS", ""}, {"LAPFORGE_REGISTRY", "/tmp/old-name"}}, "/tmp/old-name", ""},
    };
    for (const auto& c : cases) {
        Environment env(c.env);
        EXPECT_EQ(SettingsStore::defaultStorePath(), c.store);
        EXPECT_EQ(SettingsStore::defaultOldStorePath(), c.oldStore) << c.store;
        EXPECT_EQ(SettingsStore().storeFile(), c.store);
    }
}

// Every text is read back as it was written, and is written as plain as it
// can be: in double quotes only when it would not read back otherwise.
TEST(SettingsFile, TextsReadBackAsTheyWereWritten) {
    const struct {
        std::string text;
        std::string line;  // as the file holds it
    } cases[] = {
        {"/home/me/GP2 Games/GP2", "V=/home/me/GP2 Games/GP2"},
        {"C:\\GP2\\", "V=C:\\GP2\\"},
        {"a=b; c # d", "V=a=b; c # d"},
        {"", "V="},
        {" leading", "V=\" leading\""},
        {"trailing ", "V=\"trailing \""},
        {"\ttab", "V=\"\\ttab\""},
        {";semicolon", "V=\";semicolon\""},
        {"#hash", "V=\"#hash\""},
        {"[bracket]", "V=\"[bracket]\""},
        {"\"quoted\"", "V=\"\\\"quoted\\\"\""},
        {"\"", "V=\"\\\"\""},
        {"two\nlines\r\n", "V=\"two\\nlines\\r\\n\""},
        {"back\\slash \"in\" \x01 quotes\x7F", "V=\"back\\\\slash \\\"in\\\" \\x01 quotes\\x7F\""},
        {"\\n", "V=\\n"},
        {"41", "V=\"41\""},
        {"-5", "V=\"-5\""},
        {"007", "V=\"007\""},
        {"2147483648", "V=2147483648"},
        {"+5", "V=+5"},
        {"\xE9t\xE9", "V=\xE9t\xE9"},
        {"\xC3\xA9t\xC3\xA9", "V=\xC3\xA9t\xC3\xA9"},
        {"@", "V=@"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        SettingsStore(dir / "settings.ini").setText(kKey, "V", c.text);
        EXPECT_EQ(readFile(dir / "settings.ini"), std::string(kHeader) + "\n[Settings]\n" + c.line + "\n") << c.line;
        const StoredValue back = SettingsStore(dir / "settings.ini").value(kKey, "V");
        EXPECT_TRUE(back.isText()) << c.line;
        EXPECT_EQ(back.asText(), c.text) << c.line;
    }
}

TEST(SettingsFile, NumbersAndNamesReadBackAsTheyWereWritten) {
    const struct {
        std::int32_t number;
        std::string line;
    } numbers[] = {
        {0, "V=0"}, {1, "V=1"}, {-1, "V=-1"}, {2147483647, "V=2147483647"}, {-2147483647 - 1, "V=-2147483648"}};
    for (const auto& c : numbers) {
        TempDir dir;
        SettingsStore(dir / "settings.ini").setNumber(kKey, "V", c.number);
        EXPECT_EQ(readFile(dir / "settings.ini"), std::string(kHeader) + "\n[Settings]\n" + c.line + "\n");
        const StoredValue back = SettingsStore(dir / "settings.ini").value(kKey, "V");
        EXPECT_TRUE(back.isNumber()) << c.line;
        EXPECT_EQ(back.asNumber(), c.number);
    }
    const struct {
        std::string name;
        std::string line;
    } names[] = {
        {"/home/me/My GP2", "/home/me/My GP2=1"},
        {"", "@=1"},
        {"@", "\"@\"=1"},
        {"a=b", "\"a=b\"=1"},
        {" x", "\" x\"=1"},
        {"[x]", "\"[x]\"=1"},
        {";x", "\";x\"=1"},
        {"#x", "\"#x\"=1"},
        {"\"x", "\"\\\"x\"=1"},
        {"x\ny", "\"x\\ny\"=1"},
    };
    for (const auto& c : names) {
        TempDir dir;
        SettingsStore(dir / "settings.ini").setNumber(kKey, c.name, 1);
        EXPECT_EQ(readFile(dir / "settings.ini"), std::string(kHeader) + "\n[Settings]\n" + c.line + "\n");
        SettingsStore again(dir / "settings.ini");
        EXPECT_EQ(again.value(kKey, c.name).asNumber(), 1) << c.line;
        // No other name finds it.
        EXPECT_TRUE(again.value(kKey, c.name + "y").isEmpty()) << c.line;
    }
}

TEST(SettingsFile, EachKeyIsASectionNamedAfterIt) {
    TempDir dir;
    SettingsStore reg(dir / "settings.ini");
    reg.setText(kKey, "GP2Path", "/home/me/GP2");
    reg.setText("Software\\GP2 Lapforge\\Files", "Name1", "Monaco 1995");
    reg.setNumber(kKey, "Toolbar", 0);
    reg.setText("Software\\GP2 Lapforge\\Deeper\\Key", "A", "1a");
    reg.setText("Software\\Other", "B", "b");
    reg.setText(".lfs", "", "Lapforge", Hive::ClassesRoot);
    reg.setText(kKey, "Nr", "3");
    EXPECT_EQ(readFile(dir / "settings.ini"), std::string(kHeader) +
                                                  "\n[Settings]\n"
                                                  "GP2Path=/home/me/GP2\n"
                                                  "Toolbar=0\n"
                                                  "Nr=\"3\"\n"
                                                  "\n[Files]\n"
                                                  "Name1=Monaco 1995\n"
                                                  "\n[Deeper\\Key]\n"
                                                  "A=1a\n"
                                                  "\n[HKEY_CURRENT_USER\\Software\\Other]\n"
                                                  "B=b\n"
                                                  "\n[HKEY_CLASSES_ROOT\\.lfs]\n"
                                                  "@=Lapforge\n");
    // A key's last value goes, and with it its section.
    reg.removeValue("Software\\GP2 Lapforge\\Files", "Name1");
    reg.removeKey("Software\\GP2 Lapforge\\Deeper");
    reg.removeKey(".lfs", Hive::ClassesRoot);
    EXPECT_EQ(readFile(dir / "settings.ini"), std::string(kHeader) +
                                                  "\n[Settings]\n"
                                                  "GP2Path=/home/me/GP2\n"
                                                  "Toolbar=0\n"
                                                  "Nr=\"3\"\n"
                                                  "\n[Files]\n"
                                                  "\n[HKEY_CURRENT_USER\\Software\\Other]\n"
                                                  "B=b\n");
}

// A file a user wrote or changed by hand: what the store understands is
// read, and a write changes only the line of its value.
TEST(SettingsFile, AFileEditedByHandIsReadAndItsOtherLinesStay) {
    TempDir dir;
    const std::string edited =
        "\xEF\xBB\xBF# my settings\r\n"
        "stray=before any section\r\n"
        "[ settings ]\r\n"
        "  gp2path = /games/GP2   ; not a comment\r\n"
        "Toolbar = 1\r\n"
        "Toolbar = 0\r\n"
        "this line means nothing\r\n"
        "Title = \"  spaced \\\"title\\\"  \"\r\n"
        "Broken = \"no end\r\n"
        "\r\n"
        "; the recent seasons\r\n"
        "[Files]\r\n"
        "Path1=/s/a.lfs\r\n"
        "[TextRoom]\r\n"
        "/games/GP2 = 612\r\n"
        "[HKEY_CLASSES_ROOT\\Lapforge\\DefaultIcon]\r\n"
        "@ = /usr/bin/lapforge,2";
    writeFile(dir / "settings.ini", edited);
    SettingsStore reg(dir / "settings.ini");
    auto get = [&](Hive hive, const char* key, const char* name) { return reg.value(key, name, hive); };
    EXPECT_EQ(get(Hive::CurrentUser, kKey, "GP2Path").asText(), "/games/GP2   ; not a comment");
    EXPECT_EQ(get(Hive::CurrentUser, kKey, "Toolbar").asNumber(), 1);  // the first of two
    EXPECT_EQ(get(Hive::CurrentUser, kKey, "Title").asText(), "  spaced \"title\"  ");
    EXPECT_EQ(get(Hive::CurrentUser, kKey, "Broken").asText(), "\"no end");
    EXPECT_TRUE(get(Hive::CurrentUser, kKey, "stray").isEmpty());
    EXPECT_EQ(get(Hive::CurrentUser, "Software\\GP2 Lapforge\\Files", "Path1").asText(), "/s/a.lfs");
    EXPECT_EQ(get(Hive::CurrentUser, "Software\\GP2 Lapforge\\TextRoom", "/games/GP2").asNumber(), 612);
    EXPECT_EQ(get(Hive::ClassesRoot, "Lapforge\\DefaultIcon", "").asText(), "/usr/bin/lapforge,2");

    reg.setNumber(kKey, "toolbar", 0);
    reg.setText(kKey, "TrackPath", "/games/tracks");
    reg.setText("Software\\GP2 Lapforge\\Files", "Name1", "A");
    EXPECT_EQ(readFile(dir / "settings.ini"),
              "\xEF\xBB\xBF# my settings\r\n"
              "stray=before any section\r\n"
              "[ settings ]\r\n"
              "  gp2path = /games/GP2   ; not a comment\r\n"
              "Toolbar=0\n"
              "this line means nothing\r\n"
              "Title = \"  spaced \\\"title\\\"  \"\r\n"
              "Broken = \"no end\r\n"
              "TrackPath=/games/tracks\n"
              "\r\n"
              "; the recent seasons\r\n"
              "[Files]\r\n"
              "Path1=/s/a.lfs\r\n"
              "Name1=A\n"
              "[TextRoom]\r\n"
              "/games/GP2 = 612\r\n"
              "[HKEY_CLASSES_ROOT\\Lapforge\\DefaultIcon]\r\n"
              "@ = /usr/bin/lapforge,2\n");
}

// A header may carry a comment; one the store cannot read ends the section
// before it, so what follows is read as no key's.
TEST(SettingsFile, AHeaderItCannotReadEndsTheSectionBeforeIt) {
    TempDir dir;
    writeFile(dir / "settings.ini",
              "[Settings] ; the main ones [1]\n"
              "GP2Path=/a\n"
              "[Settings extra\n"
              "Toolbar=1\n"
              "[Files]#recent\n"
              "Name1=x\n");
    SettingsStore reg(dir / "settings.ini");
    EXPECT_EQ(reg.value(kKey, "GP2Path").asText(), "/a");
    EXPECT_TRUE(reg.value(kKey, "Toolbar").isEmpty());
    EXPECT_EQ(reg.value("Software\\GP2 Lapforge\\Files", "Name1").asText(), "x");
    reg.setNumber(kKey, "Toolbar", 0);
    reg.removeKey("Software\\GP2 Lapforge\\Files");
    EXPECT_EQ(readFile(dir / "settings.ini"),
              "[Settings] ; the main ones [1]\n"
              "GP2Path=/a\n"
              "Toolbar=0\n"
              "[Settings extra\n"
              "Toolbar=1\n");
}

// The settings of an earlier version ("registry" beside settings.ini) are
// taken over once; that file is never changed, so the earlier version still
// finds them.
TEST(SettingsFile, TheEarlierStoreIsTakenOverOnceAndLeftAsItWas) {
    TempDir dir;
    Environment env({{"XDG_CONFIG_HOME", (dir / "config").string()}});
    const fs::path old = dir / "config" / "gp2-lapforge" / "registry";
    const fs::path ini = dir / "config" / "gp2-lapforge" / "settings.ini";
    const std::string oldBytes =
        "# GP2 Lapforge settings\n"
        "key\t80000001\tSoftware\n"
        "key\t80000001\tSoftware\\\\GP2 Lapforge\n"
        "key\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\n"
        "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tGP2Path\tsz\t/games/GP2\n"
        "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tNr\tsz\t12\n"
        "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tToolbar\tdword\t1\n"
        "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tToolbar\tdword\t0\n"
        "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Files\tName1\tsz\ttab\\there \\x01\n"
        "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\TextRoom\t/games/GP2\tdword\t612\n"
        "value\t80000000\tLapforge\\\\DefaultIcon\t\tsz\t/usr/bin/lapforge,2\n"
        "value\t80000001\tbroken line\n";
    writeFile(old, oldBytes);

    SettingsStore reg;
    EXPECT_EQ(reg.takeOverError(), "");
    EXPECT_EQ(reg.value(kKey, "GP2Path").asText(), "/games/GP2");
    EXPECT_EQ(reg.value(kKey, "Nr").asText(), "12");
    EXPECT_TRUE(reg.value(kKey, "Nr").isText());
    EXPECT_TRUE(reg.value(kKey, "Toolbar").isNumber());
    EXPECT_EQ(reg.value(kKey, "Toolbar").asNumber(), 1);
    EXPECT_EQ(readFile(ini), std::string(kHeader) +
                                 "\n[Settings]\n"
                                 "GP2Path=/games/GP2\n"
                                 "Nr=\"12\"\n"
                                 "Toolbar=1\n"
                                 "\n[Files]\n"
                                 "Name1=\"tab\\there \\x01\"\n"
                                 "\n[TextRoom]\n"
                                 "/games/GP2=612\n"
                                 "\n[HKEY_CLASSES_ROOT\\Lapforge\\DefaultIcon]\n"
                                 "@=/usr/bin/lapforge,2\n");
    reg.setText(kKey, "GP2Path", "/games/GP2 new");
    EXPECT_EQ(readFile(old), oldBytes);

    // A second start reads settings.ini only, even when the earlier store changed.
    writeFile(old,
              "# GP2 Lapforge settings\n"
              "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tGP2Path\tsz\t/elsewhere\n"
              "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tTrackPath\tsz\t/tracks\n");
    SettingsStore again;
    EXPECT_EQ(again.takeOverError(), "");
    EXPECT_EQ(again.value(kKey, "GP2Path").asText(), "/games/GP2 new");
    EXPECT_TRUE(again.value(kKey, "TrackPath").isEmpty());
}

TEST(SettingsFile, NothingToTakeOverSaysNothingAndWritesNothing) {
    TempDir dir;
    Environment env({{"XDG_CONFIG_HOME", (dir / "config").string()}});
    SettingsStore reg;
    EXPECT_EQ(reg.takeOverError(), "");
    EXPECT_TRUE(reg.value(kKey, "GP2Path").isEmpty());
    EXPECT_FALSE(fs::exists(dir / "config"));
}

// An earlier store that cannot be read is said, once per start, and the
// program goes on without it; it is tried again at the next start.
TEST(SettingsFile, AnEarlierStoreThatCannotBeReadIsSaid) {
    TempDir dir;
    Environment env({{"XDG_CONFIG_HOME", (dir / "config").string()}});
    const fs::path old = dir / "config" / "gp2-lapforge" / "registry";
    fs::create_directories(old.parent_path());
    ASSERT_EQ(::mkfifo(old.c_str(), 0600), 0);
    SettingsStore reg;
    EXPECT_EQ(reg.takeOverError(), "the settings of the earlier version could not be read from " + old.string() +
                                       " (it is a FIFO (named pipe), not a file); the program starts without them");
    EXPECT_TRUE(reg.value(kKey, "GP2Path").isEmpty());
    EXPECT_FALSE(fs::exists(old.parent_path() / "settings.ini"));
    fs::remove(old);
    writeFile(old,
              "# GP2 Lapforge settings\n"
              "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tGP2Path\tsz\t/games/GP2\n");
    SettingsStore later;
    EXPECT_EQ(later.value(kKey, "GP2Path").asText(), "/games/GP2");
    EXPECT_EQ(later.takeOverError(), "");
}

// A store the environment names that is still of the earlier kind (the
// demo's, a user's own LAPFORGE_REGISTRY) is read as such and becomes INI
// at its next write.
TEST(SettingsFile, AStoreOfTheEarlierKindAtTheNamedPlaceIsRead) {
    TempDir dir;
    writeFile(dir / "registry",
              "# GP2 Lapforge settings\n"
              "key\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\n"
              "value\t80000001\tSoftware\\\\GP2 Lapforge\\\\Settings\tGP2Path\tsz\t/games/GP2\n");
    SettingsStore reg(dir / "registry");
    EXPECT_EQ(reg.value(kKey, "GP2Path").asText(), "/games/GP2");
    reg.setNumber(kKey, "Toolbar", 1);
    EXPECT_EQ(readFile(dir / "registry"), std::string(kHeader) + "\n[Settings]\nGP2Path=/games/GP2\nToolbar=1\n");
}

// A write that fails is reported and leaves what was there.
TEST(SettingsFile, AWriteThatFailsIsReported) {
    TempDir dir;
    const fs::path folder = dir / "folder", readOnly = dir / "read-only.ini", fifo = dir / "fifo.ini";
    fs::create_directories(folder);
    writeFile(readOnly, "[Settings]\nToolbar=1\n");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<fs::path, std::string> cases[] = {
        {folder, "Permission denied: " + folder.string() + " is a folder"},
        {readOnly, "it is read-only"},
        {fifo, "Permission denied: " + fifo.string() + " is a FIFO (named pipe), not a file; it was not written."},
    };
    for (const auto& [store, why] : cases) {
        SettingsStore reg(store);
        reg.setNumber(kKey, "Toolbar", 0);
        EXPECT_EQ(reg.writeError(), "the settings could not be saved in " + store.string() + ": " + why);
        reg.setNumber("Bad\nKey", "Toolbar", 0);
        EXPECT_NE(reg.writeError(), "");
    }
    EXPECT_EQ(readFile(readOnly), "[Settings]\nToolbar=1\n");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    SettingsStore fine(dir / "fine.ini");
    fine.setNumber(kKey, "Toolbar", 0);
    EXPECT_EQ(fine.writeError(), "");
}

}  // namespace
}  // namespace lapforge::test
