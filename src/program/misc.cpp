// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/misc.h"

#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace lapforge {

struct Misc::Profiles {
    ProfileCache cache;
    int sessions = 0;  // open ProfileSessions
};

Misc::Misc(SettingsStore& reg) : reg_(&reg), profiles_(std::make_shared<Profiles>()) {}

std::string Misc::ReadINI(const std::string& Section, const std::string& KeyName,
                          const std::filesystem::path& FileName) const {
    if (profiles_->sessions > 0) return profiles_->cache.read(Section, KeyName, FileName);
    return readProfileString(Section, KeyName, FileName);
}

void Misc::WriteINI(const std::string& sSection, const std::string& sKeyName, const std::string& sNewString,
                    const std::filesystem::path& sFileName) const {
    if (profiles_->sessions > 0) {
        profiles_->cache.write(sSection, sKeyName, sNewString, sFileName);
    } else {
        writeProfileString(sSection, sKeyName, sNewString, sFileName);
    }
}

void Misc::flushProfiles() const { profiles_->cache.flush(); }

ProfileSession::ProfileSession(const Misc& misc) : misc_(misc) { ++misc_.profiles_->sessions; }

ProfileSession::~ProfileSession() {
    if (--misc_.profiles_->sessions == 0) misc_.flushProfiles();
}

std::string Misc::GetShortName(const std::filesystem::path& sLongFileName) const { return dosShortPath(sLongFileName); }

bool Misc::File_Exists(const std::filesystem::path& PathName) const { return isPlainFile(PathName); }

void Misc::RecentFile(int RecentType, const std::string& Path, const std::string& Name,
                      const std::string& OpenNr) const {
    auto get = [&](const std::string& value) { return reg_->value(kFilesKey, value).asText(); };
    auto put = [&](const std::string& value, const std::string& data) { reg_->setText(kFilesKey, value, data); };
    std::string n1 = get("Name1"), n2 = get("Name2"), n3 = get("Name3");
    std::string p1 = get("Path1"), p2 = get("Path2"), p3 = get("Path3");

    auto swapFirstTwo = [&] {
        put("Name1", n2);
        put("Name2", n1);
        put("Path1", p2);
        put("Path2", p1);
    };
    if (RecentType == 2) {
        if (Path == p1) return;
        if (Path == p2) {
            swapFirstTwo();
            return;
        }
        put("Name1", Name);
        put("Name2", n1);
        put("Name3", n2);
        put("Path1", Path);
        put("Path2", p1);
        put("Path3", p2);
    } else if (RecentType == 1) {
        if (OpenNr == "2") {
            swapFirstTwo();
        } else if (OpenNr == "3") {
            put("Name1", n3);
            put("Name2", n1);
            put("Name3", n2);
            put("Path1", p3);
            put("Path2", p1);
            put("Path3", p2);
        }
    }
}

}  // namespace lapforge
