// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace lapforge {

// Where a key lies: below the current user's keys (the program's settings)
// or among the file associations.  The numbers are those of the Windows
// registry, which the section names of older store files carry.
enum class Hive : std::uint32_t { ClassesRoot = 0x80000000u, CurrentUser = 0x80000001u };

// The key paths of the application's settings.
inline constexpr const char* kSettingsKey = "Software\\GP2 Lapforge\\Settings";
inline constexpr const char* kFilesKey = "Software\\GP2 Lapforge\\Files";

// A value read from the store: empty, a 32-bit number or a text.
class StoredValue {
public:
    StoredValue() = default;
    explicit StoredValue(std::int32_t number) : value_(number) {}
    explicit StoredValue(std::string text) : value_(std::move(text)) {}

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
// (see settings_store.cpp).  Key paths and value names are matched without regard
// to case.  Lines the store does not understand are skipped when reading and
// kept as they are when writing; so are comments.  A missing store reads as
// empty.
class SettingsStore {
public:
    // The store file: $LAPFORGE_SETTINGS (or its older name
    // $LAPFORGE_REGISTRY), else $XDG_CONFIG_HOME/gp2-lapforge/settings.ini,
    // else ~/.config/gp2-lapforge/settings.ini.
    static std::filesystem::path defaultStorePath();
    // The store of earlier versions, whose settings are taken over once when
    // the store file does not exist yet: "registry" beside the default store
    // file; none ("") when the environment names the store.
    static std::filesystem::path defaultOldStorePath();

    SettingsStore();
    // A store file with no earlier store to take over (or `oldStoreFile`).
    explicit SettingsStore(std::filesystem::path storeFile, std::filesystem::path oldStoreFile = {});

    // The value `name` of the key `path` (empty when there is none).
    StoredValue value(const std::string& path, const std::string& name, Hive hive = Hive::CurrentUser) const;
    // Stores a text or a number as the value `name` of the key `path`, making
    // the key when it is missing.
    void setText(const std::string& path, const std::string& name, const std::string& text,
                 Hive hive = Hive::CurrentUser);
    void setNumber(const std::string& path, const std::string& name, std::int32_t number,
                   Hive hive = Hive::CurrentUser);
    // Makes the key `path` (with no values) when it is missing.
    void createKey(const std::string& path, Hive hive = Hive::CurrentUser);
    // Removes the key `path` with every key below it.
    void removeKey(const std::string& path, Hive hive = Hive::CurrentUser);
    void removeValue(const std::string& path, const std::string& name, Hive hive = Hive::CurrentUser);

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
    // Stores a text, a number or only the key, and writes the store.
    enum class Kind { KeyOnly, Text, Number };
    void store(Hive hive, const std::string& path, const std::string& name, Kind kind, const std::string& text,
               std::int32_t number);

    std::filesystem::path storeFile_;
    std::filesystem::path oldStoreFile_;
    std::string writeError_;
    mutable bool oldStoreChecked_ = false;
    mutable std::string takeOverError_;
    // The settings taken over while the store file could not be written.
    mutable std::string takenOver_;
};

}  // namespace lapforge
