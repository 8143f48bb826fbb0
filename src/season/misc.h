#pragma once

#include "season/registry.h"

#include <filesystem>
#include <string>

namespace lapforge {

// Profile files, two file-system facts and the recent-season list.
class Misc {
public:
    explicit Misc(oReg& reg) : reg_(&reg) {}

    std::string ReadINI(const std::string& Section, const std::string& KeyName,
                        const std::filesystem::path& FileName) const;
    void WriteINI(const std::string& sSection, const std::string& sKeyName,
                  const std::string& sNewString, const std::filesystem::path& sFileName) const;
    // The DOS (8.3) form of an existing path under DOSBox, "" when missing.
    std::string GetShortName(const std::filesystem::path& sLongFileName) const;
    // True for an existing regular file that is not hidden.
    bool File_Exists(const std::filesystem::path& PathName) const;
    // RecentType 2 puts (Path, Name) on top of the recent-season list;
    // RecentType 1 moves entry OpenNr ("2" or "3") to the top.
    void RecentFile(int RecentType, const std::string& Path, const std::string& Name,
                    const std::string& OpenNr) const;

private:
    oReg* reg_;
};

}  // namespace lapforge
