// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace lapforge::test {

// Makes below `base` a folder that holds "Grand Prix 2" and "Grand Prix 2
// backup", listed by the file system (readdir order) with the backup first:
// DOSBox then calls the backup GRANDP~1 and "Grand Prix 2" GRANDP~2, while
// sorted names would give the opposite.  The order a folder lists its entries
// in depends on the file system, so a few folders are tried with both orders
// of creation.  Returns the folder.
inline std::filesystem::path lookAlikeFolders(const std::filesystem::path& base) {
    namespace fs = std::filesystem;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const fs::path folder = base / ("LOOK" + std::to_string(attempt));
        fs::create_directories(folder);
        const char* first = attempt % 2 ? "Grand Prix 2" : "Grand Prix 2 backup";
        const char* second = attempt % 2 ? "Grand Prix 2 backup" : "Grand Prix 2";
        fs::create_directory(folder / first);
        fs::create_directory(folder / second);
        fs::directory_iterator it(folder);
        if (it != fs::directory_iterator() && it->path().filename() == "Grand Prix 2 backup") return folder;
        fs::remove_all(folder);
    }
    throw std::runtime_error("no folder lists \"Grand Prix 2 backup\" first");
}

}  // namespace lapforge::test
