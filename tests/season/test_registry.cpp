// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/registry.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kKey = "Software\\GP2 Lapforge\\Settings";

TEST(Registry, MissingValuesAreEmptyAsTextAndZeroAsNumber) {
    TempDir dir;
    oReg reg(dir / "registry");
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kKey, "GP2Path", "C:\\GP2", 0);
    for (const auto& [path, name] : {std::pair<std::string, std::string>{kKey, "Nr"},
                                     {"Software\\Missing\\Key", "GP2Path"},
                                     {"Software\\GP2 Lapforge", "GP2Path"}}) {
        RegValue v = reg.GetValue(HKEY_CURRENT_USER, path, name);
        EXPECT_TRUE(v.isEmpty()) << path << " " << name;
        EXPECT_EQ(v.asText(), "");
        EXPECT_EQ(v.asNumber(), 0);
    }
    EXPECT_TRUE(reg.GetValue(HKEY_CLASSES_ROOT, kKey, "GP2Path").isEmpty());
}

TEST(Registry, TextAndNumbersSurviveANewInstance) {
    TempDir dir;
    const std::string odd = std::string("tab\there, line\r\nbreak, back\\slash, \xE9t\xE9, ctrl \x01 end");
    {
        oReg reg(dir / "sub" / "registry");
        reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kKey, "Odd", odd, 0);
        reg.SaveValue(HKEY_CURRENT_USER, REG_DWORD, kKey, "Toolbar", "", 1);
        reg.SaveValue(HKEY_CURRENT_USER, REG_DWORD, kKey, "Min", "", -2147483647 - 1);
        reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kKey, "Nr", "41", 0);
    }
    oReg again(dir / "sub" / "registry");
    RegValue odd2 = again.GetValue(HKEY_CURRENT_USER, kKey, "Odd");
    EXPECT_TRUE(odd2.isText());
    EXPECT_EQ(odd2.asText(), odd);
    RegValue toolbar = again.GetValue(HKEY_CURRENT_USER, kKey, "Toolbar");
    EXPECT_TRUE(toolbar.isNumber());
    EXPECT_EQ(toolbar.asNumber(), 1);
    EXPECT_EQ(toolbar.asText(), "1");
    EXPECT_EQ(again.GetValue(HKEY_CURRENT_USER, kKey, "Min").asNumber(), -2147483647 - 1);
    EXPECT_EQ(again.GetValue(HKEY_CURRENT_USER, kKey, "Nr").asNumber(), 41);
}

TEST(Registry, TextEndsAtItsFirstZeroCharacter) {
    TempDir dir;
    oReg reg(dir / "registry");
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kKey, "A", "C:\\GP2", 0);
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kKey, "B", std::string("C:\\GP2\0", 7), 0);
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kKey, "C", std::string("C:\\GP2\0junk", 11), 0);
    for (const char* name : {"A", "B", "C"}) EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, kKey, name).asText(), "C:\\GP2");
}

TEST(Registry, NamesAndPathsMatchWithoutRegardToCase) {
    TempDir dir;
    oReg reg(dir / "registry");
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kKey, "GP2Path", "C:\\GP2", 0);
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "software\\gp2 lapforge\\SETTINGS", "gp2path").asText(), "C:\\GP2");
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "\\Software\\GP2 Lapforge\\Settings\\", "GP2Path").asText(), "C:\\GP2");
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, "SOFTWARE\\gp2 lapforge\\settings", "GP2PATH", "D:\\GP2", 0);
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, kKey, "GP2Path").asText(), "D:\\GP2");
}

TEST(Registry, EmptyValueNameIsTheKeysDefaultValue) {
    TempDir dir;
    oReg reg(dir / "registry");
    reg.SaveValue(HKEY_CLASSES_ROOT, REG_SZ, "Lapforge\\Shell\\Open\\Command", "", "\"/opt/lapforge\" %1", 0);
    EXPECT_EQ(reg.GetValue(HKEY_CLASSES_ROOT, "Lapforge\\Shell\\Open\\Command", "").asText(), "\"/opt/lapforge\" %1");
    EXPECT_TRUE(reg.GetValue(HKEY_CLASSES_ROOT, "Lapforge\\Shell\\Open\\Command", "Other").isEmpty());
    EXPECT_TRUE(reg.GetValue(HKEY_CURRENT_USER, "Lapforge\\Shell\\Open\\Command", "").isEmpty());
}

TEST(Registry, ATextValueCanBecomeANumberAndOtherTypesWriteNothing) {
    TempDir dir;
    oReg reg(dir / "registry");
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, kKey, "V", "text", 0);
    reg.SaveValue(HKEY_CURRENT_USER, REG_DWORD, kKey, "V", "", 7);
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, kKey, "V").asNumber(), 7);
    reg.SaveValue(HKEY_CURRENT_USER, 3, kKey, "V", "binary", 9);
    reg.SaveValue(HKEY_CURRENT_USER, 3, kKey, "W", "binary", 9);
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, kKey, "V").asNumber(), 7);
    EXPECT_TRUE(reg.GetValue(HKEY_CURRENT_USER, kKey, "W").isEmpty());
}

TEST(Registry, DeleteValueAndDeleteKey) {
    TempDir dir;
    oReg reg(dir / "registry");
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, "A\\B", "x", "1", 0);
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, "A\\B", "y", "2", 0);
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, "A\\B\\C", "z", "3", 0);
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, "A\\BB", "w", "4", 0);
    reg.DeleteValue(HKEY_CURRENT_USER, "a\\b", "X");
    EXPECT_TRUE(reg.GetValue(HKEY_CURRENT_USER, "A\\B", "x").isEmpty());
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "A\\B", "y").asText(), "2");
    reg.DeleteKey(HKEY_CURRENT_USER, "A\\B");
    EXPECT_TRUE(reg.GetValue(HKEY_CURRENT_USER, "A\\B", "y").isEmpty());
    EXPECT_TRUE(reg.GetValue(HKEY_CURRENT_USER, "A\\B\\C", "z").isEmpty());
    EXPECT_EQ(reg.GetValue(HKEY_CURRENT_USER, "A\\BB", "w").asText(), "4");
}

// Lines the store does not understand are skipped when reading and kept,
// as they were, when writing.
TEST(Registry, LinesTheStoreDoesNotUnderstandAreSkippedAndKept) {
    TempDir dir;
    const std::string odd = "garbage\nvalue\tnot\tenough\n[half a header\n=no name\n";
    writeFile(dir / "registry", odd);
    oReg reg(dir / "registry");
    EXPECT_TRUE(reg.GetValue(HKEY_CURRENT_USER, "K", "N").isEmpty());
    reg.SaveValue(HKEY_CURRENT_USER, REG_SZ, "K", "N", "ok", 0);
    EXPECT_EQ(oReg(dir / "registry").GetValue(HKEY_CURRENT_USER, "K", "N").asText(), "ok");
    EXPECT_EQ(readFile(dir / "registry"), odd + "\n[HKEY_CURRENT_USER\\K]\nN=ok\n");
}

TEST(Registry, AsNumberTakesOnlyDigits) {
    struct Case {
        RegValue value;
        std::int64_t number;
    } cases[] = {
        {RegValue(), 0},
        {RegValue(std::string("")), 0},
        {RegValue(std::string("123")), 123},
        {RegValue(std::string("12a")), 0},
        {RegValue(std::string("-5")), 0},
        {RegValue(std::string("2147483647")), 2147483647},
        {RegValue(std::int32_t{-3}), -3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.asNumber(), c.number) << c.value.asText();
}

}  // namespace
}  // namespace lapforge::test
