// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace lapforge {

// Hive handles as the Windows registry numbers them.
inline constexpr std::uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001u;
inline constexpr std::int32_t REG_SZ = 1;
inline constexpr std::int32_t REG_DWORD = 4;

// The key paths of the application's settings.
inline constexpr const char* kSettingsKey = "Software\\GP2 Lapforge\\Settings";
inline constexpr const char* kFilesKey = "Software\\GP2 Lapforge\\Files";

// A value read from the store: empty, a 32-bit number or a text.
class RegValue {
public:
    RegValue() = default;
    explicit RegValue(std::int32_t number) : value_(number) {}
    explicit RegValue(std::string text) : value_(std::move(text)) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool isNumber() const { return std::holds_alternative<std::int32_t>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    // Empty gives ""; a number its decimal text.
    std::string asText() const;
    // Empty gives 0; a text made of digits its number, any other text 0.
    std::int64_t asNumber() const;

private:
    std::variant<std::monostate, std::int32_t, std::string> value_;
};

// The per-user settings store that stands in for the Windows registry: one
// INI file a user can read and edit, replaced whole (atomically) on every
// write.  Each key is a [section]: a key below the current user's
// "Software\GP2 Lapforge" by the rest of its path ("[Settings]", "[Files]"), any other
// by its hive and full path ("[HKEY_CLASSES_ROOT\Lapforge\DefaultIcon]").
// A value is a line "name=value": a number in decimal, a text as it is, or in
// double quotes with C-like escapes when it would not read back as it is
// (see registry.cpp).  Key paths and value names are matched without regard
// to case.  Lines the store does not understand are skipped when reading and
// kept as they are when writing; so are comments.  A missing store reads as
// empty.
class oReg {
public:
    // The store file: $LAPFORGE_SETTINGS (or its older name
    // $LAPFORGE_REGISTRY), else $XDG_CONFIG_HOME/gp2-lapforge/settings.ini,
    // else ~/.config/gp2-lapforge/settings.ini.
    static std::filesystem::path defaultStorePath();
    // The store of earlier versions, whose settings are taken over once when
    // the store file does not exist yet: "registry" beside the default store
    // file; none ("") when the environment names the store.
    static std::filesystem::path defaultOldStorePath();

    oReg();
    // A store file with no earlier store to take over (or `oldStoreFile`).
    explicit oReg(std::filesystem::path storeFile, std::filesystem::path oldStoreFile = {});

    RegValue GetValue(std::uint32_t hKey, const std::string& strPath, const std::string& strValue) const;
    void SaveValue(std::uint32_t hKey, std::int32_t lType, const std::string& strPath,
                   const std::string& strValue, const std::string& strData, std::int32_t lData);
    void CreateKey(std::uint32_t hKey, const std::string& strPath);
    void DeleteKey(std::uint32_t hKey, const std::string& strPath);
    void DeleteValue(std::uint32_t hKey, const std::string& strPath, const std::string& strValue);

    const std::filesystem::path& storeFile() const { return storeFile_; }

    // Why the last write of the store failed ("" after a write that
    // succeeded): the setting was not kept.  Callers report it.
    const std::string& writeError() const { return writeError_; }

    // Why the settings of the earlier store could not be taken over ("" when
    // they were, or when there was none to take): the user is told.  The
    // earlier store is looked at on the first use of this object, never
    // changed, and never read again once the store file exists.
    const std::string& takeOverError() const;

private:
    // The store's text as INI ("" when there is none), the earlier store
    // taken over first.
    std::string storeText() const;
    void takeOverOldStore() const;

    std::filesystem::path storeFile_;
    std::filesystem::path oldStoreFile_;
    std::string writeError_;
    mutable bool oldStoreChecked_ = false;
    mutable std::string takeOverError_;
    // The settings taken over while the store file could not be written.
    mutable std::string takenOver_;
};

}  // namespace lapforge
