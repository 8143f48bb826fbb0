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
// text file, replaced whole on every write.  Key paths and value names are
// matched without regard to case.  A missing or damaged store reads as empty.
class oReg {
public:
    // The store file: $LAPFORGE_REGISTRY, else $XDG_CONFIG_HOME/gp2-lapforge/registry,
    // else ~/.config/gp2-lapforge/registry.
    static std::filesystem::path defaultStorePath();

    oReg();
    explicit oReg(std::filesystem::path storeFile);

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

private:
    std::filesystem::path storeFile_;
    std::string writeError_;
};

}  // namespace lapforge
