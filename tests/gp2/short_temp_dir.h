// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace lapforge::test {

// A fresh folder whose every path component is a plain 8.3 name
// (<tmp>/lfgexp/<pid>/<n>), removed at the end.  The DOS form of a long name
// depends on its siblings (NAME~1, NAME~2), which change while other tests
// create and remove their folders; below this folder the DOS forms stay put,
// so a test can compare batch lines with DOS paths it computes itself.
class ShortTempDir {
public:
    ShortTempDir() {
        static std::atomic<int> counter{0};
        std::filesystem::path base = std::filesystem::temp_directory_path() / "lfgexp" / std::to_string(getpid());
        std::filesystem::create_directories(base);
        do {
            path_ = base / std::to_string(counter++);
        } while (!std::filesystem::create_directory(path_));
    }
    ~ShortTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::remove(path_.parent_path(), ec);  // only when empty
    }
    ShortTempDir(const ShortTempDir&) = delete;
    ShortTempDir& operator=(const ShortTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace lapforge::test
