// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/settings_store.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

// The key path most tests use, with backslashes between its parts.
constexpr const char* kKey = "Software\\GP2 Lapforge\\Settings";

// A name never set in an existing key, a key never written and the parent of the written key all
// read as empty. A key's values are not seen from its parent.
TEST(Registry, MissingValuesAreEmptyAsTextAndZeroAsNumber) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    reg.setText(kKey, "GP2Path", "C:\\GP2");
    for (const auto& [path, name] : {std::pair<std::string, std::string>{kKey, "Nr"},
                                     {"Software\\Missing\\Key", "GP2Path"},
                                     {"Software\\GP2 Lapforge", "GP2Path"}}) {
        StoredValue v = reg.value(path, name);
        EXPECT_TRUE(v.isEmpty()) << path << " " << name;
        EXPECT_EQ(v.asText(), "");
        EXPECT_EQ(v.asNumber(), 0);
    }
    // The same key and name under Hive::ClassesRoot are empty too, so each hive keeps its own
    // values.
    EXPECT_TRUE(reg.value(kKey, "GP2Path", Hive::ClassesRoot).isEmpty());
}

TEST(Registry, TextAndNumbersSurviveANewInstance) {
    TempDir dir;
    // The text holds a tab, CRLF, a backslash, bytes above 0x7F and a control byte. All of them
    // must come back unchanged after a write to the file and a read.
    const std::string odd = std::string("tab\there, line\r\nbreak, back\\slash, \xE9t\xE9, ctrl \x01 end");
    {
        // The store's file lies in a folder that doesn't exist yet. This store goes out of scope
        // before again is made, so again must find the values in the file.
        SettingsStore reg(dir / "sub" / "registry");
        reg.setText(kKey, "Odd", odd);
        reg.setNumber(kKey, "Toolbar", 1);
        // The lowest 32-bit value is written as -2147483647 - 1 because the literal 2147483648
        // does not fit an int.
        reg.setNumber(kKey, "Min", -2147483647 - 1);
        reg.setText(kKey, "Nr", "41");
    }
    SettingsStore again(dir / "sub" / "registry");
    StoredValue odd2 = again.value(kKey, "Odd");
    EXPECT_TRUE(odd2.isText());
    EXPECT_EQ(odd2.asText(), odd);
    StoredValue toolbar = again.value(kKey, "Toolbar");
    EXPECT_TRUE(toolbar.isNumber());
    EXPECT_EQ(toolbar.asNumber(), 1);
    // A number read as text gives its decimal digits.
    EXPECT_EQ(toolbar.asText(), "1");
    EXPECT_EQ(again.value(kKey, "Min").asNumber(), -2147483647 - 1);
    // Text made only of digits reads as that number.
    EXPECT_EQ(again.value(kKey, "Nr").asNumber(), 41);
}

TEST(Registry, TextEndsAtItsFirstZeroCharacter) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    reg.setText(kKey, "A", "C:\\GP2");
    // The strings are built with explicit lengths so they keep the NUL. Reads stop at the first
    // NUL, so B and C read the same as A.
    reg.setText(kKey, "B", std::string("C:\\GP2\0", 7));
    reg.setText(kKey, "C", std::string("C:\\GP2\0junk", 11));
    for (const char* name : {"A", "B", "C"}) EXPECT_EQ(reg.value(kKey, name).asText(), "C:\\GP2");
}

TEST(Registry, NamesAndPathsMatchWithoutRegardToCase) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    reg.setText(kKey, "GP2Path", "C:\\GP2");
    // Path and name match whatever their case, and backslashes at either end of the path are
    // ignored.
    EXPECT_EQ(reg.value("software\\gp2 lapforge\\SETTINGS", "gp2path").asText(), "C:\\GP2");
    EXPECT_EQ(reg.value("\\Software\\GP2 Lapforge\\Settings\\", "GP2Path").asText(), "C:\\GP2");
    // Writing through a differently-cased path and name replaces the value rather than adding a
    // second one.
    reg.setText("SOFTWARE\\gp2 lapforge\\settings", "GP2PATH", "D:\\GP2");
    EXPECT_EQ(reg.value(kKey, "GP2Path").asText(), "D:\\GP2");
}

TEST(Registry, EmptyValueNameIsTheKeysDefaultValue) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    // An empty value name addresses the key's default value. It is written under ClassesRoot only,
    // so the same key in the default hive stays empty.
    reg.setText("Lapforge\\Shell\\Open\\Command", "", "\"/opt/lapforge\" %1", Hive::ClassesRoot);
    EXPECT_EQ(reg.value("Lapforge\\Shell\\Open\\Command", "", Hive::ClassesRoot).asText(), "\"/opt/lapforge\" %1");
    EXPECT_TRUE(reg.value("Lapforge\\Shell\\Open\\Command", "Other", Hive::ClassesRoot).isEmpty());
    EXPECT_TRUE(reg.value("Lapforge\\Shell\\Open\\Command", "").isEmpty());
}

TEST(Registry, ATextValueCanBecomeANumber) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    reg.setText(kKey, "V", "text");
    // Writing a number over a text value replaces it, and the number reads back.
    reg.setNumber(kKey, "V", 7);
    EXPECT_EQ(reg.value(kKey, "V").asNumber(), 7);
}

TEST(Registry, DeleteValueAndDeleteKey) {
    TempDir dir;
    SettingsStore reg(dir / "registry");
    reg.setText("A\\B", "x", "1");
    reg.setText("A\\B", "y", "2");
    reg.setText("A\\B\\C", "z", "3");
    reg.setText("A\\BB", "w", "4");
    // removeValue matches path and name without regard to case, and leaves y in the same key.
    reg.removeValue("a\\b", "X");
    EXPECT_TRUE(reg.value("A\\B", "x").isEmpty());
    EXPECT_EQ(reg.value("A\\B", "y").asText(), "2");
    // removeKey takes the subkey A\B\C with it. A\BB only shares the start of the name, so it
    // stays.
    reg.removeKey("A\\B");
    EXPECT_TRUE(reg.value("A\\B", "y").isEmpty());
    EXPECT_TRUE(reg.value("A\\B\\C", "z").isEmpty());
    EXPECT_EQ(reg.value("A\\BB", "w").asText(), "4");
}

// Lines the store does not understand are skipped when reading and kept,
// as they were, when writing.
TEST(Registry, LinesTheStoreDoesNotUnderstandAreSkippedAndKept) {
    TempDir dir;
    // A plain word, a tab-separated line, an unclosed header and a line with an empty name.
    const std::string odd = "garbage\nvalue\tnot\tenough\n[half a header\n=no name\n";
    writeFile(dir / "registry", odd);
    SettingsStore reg(dir / "registry");
    EXPECT_TRUE(reg.value("K", "N").isEmpty());
    reg.setText("K", "N", "ok");
    EXPECT_EQ(SettingsStore(dir / "registry").value("K", "N").asText(), "ok");
    // The unreadable lines are kept byte for byte at the start. The new key is appended after a
    // blank line as a [HKEY_CURRENT_USER\K] section holding N=ok, with LF line ends.
    EXPECT_EQ(readFile(dir / "registry"), odd + "\n[HKEY_CURRENT_USER\\K]\nN=ok\n");
}

// asNumber takes text only when every character is a decimal digit, so "12a" and "-5" give 0. A
// stored number -3 still reads as -3, and an empty value or empty text give 0.
TEST(Registry, AsNumberTakesOnlyDigits) {
    struct Case {
        StoredValue value;
        std::int64_t number;
    } cases[] = {
        {StoredValue(), 0},
        {StoredValue(std::string("")), 0},
        {StoredValue(std::string("123")), 123},
        {StoredValue(std::string("12a")), 0},
        {StoredValue(std::string("-5")), 0},
        {StoredValue(std::string("2147483647")), 2147483647},
        {StoredValue(std::int32_t{-3}), -3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.asNumber(), c.number) << c.value.asText();
}

}  // namespace
}  // namespace lapforge::test
