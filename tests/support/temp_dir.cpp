// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_dir.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lapforge::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    fs::path base;
    if (const char* env = std::getenv("LAPFORGE_TEST_TMP"); env && *env) {
        base = env;
    } else {
        base = fs::temp_directory_path();
    }
    // Every component below the base is a plain 8.3 name (lf/<pid>/<n>), so
    // the DOS form of a path inside stays the same while other tests create
    // and remove their folders beside it (a long name's alias, NAME~1 or
    // NAME~2, depends on its siblings).
    fs::path parent = base / "lf" / std::to_string(getpid());
    fs::create_directories(parent);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path candidate = parent / std::to_string(counter++);
        if (fs::create_directory(candidate)) {
            path_ = fs::canonical(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
    fs::remove(path_.parent_path(), ec);  // the process's folder, once empty
}

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace lapforge::test
