// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/settings_store.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lapforge {

class ProfileCache;

// Profile files, two file-system facts and the recent-season list.
class Misc {
public:
    explicit Misc(SettingsStore& reg);

    // While a ProfileSession is open a profile file is read once and written
    // once, when the outermost session ends; otherwise each call reads (and
    // writes) the whole file.
    std::string ReadINI(const std::string& Section, const std::string& KeyName,
                        const std::filesystem::path& FileName) const;
    void WriteINI(const std::string& sSection, const std::string& sKeyName, const std::string& sNewString,
                  const std::filesystem::path& sFileName) const;
    // Writes the profile files changed in the open session now and forgets
    // them, so that whole-file reads and copies see their bytes and the next
    // ReadINI reads the file again.  Nothing to do outside a session.
    void flushProfiles() const;
    // The DOS (8.3) form of an existing path under DOSBox, "" when missing.
    std::string GetShortName(const std::filesystem::path& sLongFileName) const;
    // True for an existing regular file that is not hidden.
    bool File_Exists(const std::filesystem::path& PathName) const;
    // RecentType 2 puts (Path, Name) on top of the recent-season list;
    // RecentType 1 moves entry OpenNr ("2" or "3") to the top.
    void RecentFile(int RecentType, const std::string& Path, const std::string& Name, const std::string& OpenNr) const;

private:
    friend class ProfileSession;
    struct Profiles;

    SettingsStore* reg_;
    std::shared_ptr<Profiles> profiles_;
};

// One operation on profile files: from its start to its end (the end of the
// outermost one, when they nest) each file is parsed once, and the files that
// changed are written once at the end.  Whole-file access to such a file in
// between goes through Misc::flushProfiles first.
class ProfileSession {
public:
    explicit ProfileSession(const Misc& misc);
    ~ProfileSession();
    ProfileSession(const ProfileSession&) = delete;
    ProfileSession& operator=(const ProfileSession&) = delete;

private:
    const Misc& misc_;
};

}  // namespace lapforge
