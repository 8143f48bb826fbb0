#include "platform/files.h"

#include "platform/error.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace lapforge {
namespace {

std::vector<std::string> splitComponents(const std::string& relative) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : relative) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `folder` named `name` in any case; the exact spelling first.
std::optional<fs::path> findEntry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::path exact = folder / name;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (equalNoCase(entry, name)) {
            // Several spellings of one name: take the first in byte order,
            // so the choice does not depend on the listing order.
            if (!found || entry < found->filename().string()) found = it->path();
        }
    }
    return found;
}

std::string errnoText(const std::error_code& ec) { return ec.message(); }

}  // namespace

std::optional<fs::path> findNoCase(const fs::path& base, const std::string& relative) {
    fs::path current = base;
    for (const std::string& part : splitComponents(relative)) {
        if (part == ".") continue;
        if (part == "..") {
            current = current.parent_path();
            continue;
        }
        auto next = findEntry(current, part);
        if (!next) return std::nullopt;
        current = *next;
    }
    return current;
}

fs::path resolveNoCase(const fs::path& base, const std::string& relative) {
    fs::path current = base;
    bool missing = false;
    for (const std::string& part : splitComponents(relative)) {
        if (!missing) {
            if (auto next = findEntry(current, part)) {
                current = *next;
                continue;
            }
            missing = true;
        }
        current /= part;
    }
    return current;
}

fs::path joinPath(const fs::path& folder, const std::string& name) {
    if (folder.empty()) return fs::path(name);
    return folder / name;
}

std::string readFileBytes(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        throw Error(kErrFileNotFound, "File not found: " + file.string());
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(kErrFileIO, "Cannot read " + file.string());
    // Read in large pieces: a byte-wise read is slow on a 6 MB gp2.exe.
    std::string bytes;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw Error(kErrFileIO, "Cannot read " + file.string());
    return bytes;
}

void writeFileAtomic(const fs::path& target, const std::string& bytes) {
    std::error_code ec;
    // A link is followed, so the file it names is replaced and the link stays.
    fs::path file = target;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path real = fs::canonical(target, ec);
        if (!ec) file = real;
        ec.clear();
    }
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, ec)) {
        throw Error(kErrPathNotFound, "Path not found: " + folder.string());
    }
    if (fs::is_directory(file, ec)) {
        throw Error(kErrPermissionDenied, "Permission denied: " + file.string() + " is a folder");
    }
    // A read-only target stays read-only: the rename would replace it anyway.
    if (fs::exists(file, ec) && !isWritable(file)) {
        throw Error(kErrPermissionDenied, "Permission denied: " + file.string());
    }
    fs::path temp = folder / ("." + file.filename().string() + ".lapforge-tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw Error(kErrPermissionDenied, "Permission denied: " + file.string());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            throw Error(kErrFileIO, "Cannot write " + file.string());
        }
    }
    // The replaced file keeps its permissions.
    fs::file_status old = fs::status(file, ec);
    if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
    ec.clear();
    fs::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw Error(kErrFileIO, "Cannot write " + file.string() + ": " + errnoText(ec));
    }
}

void copyFileAtomic(const fs::path& source, const fs::path& target) {
    writeFileAtomic(target, readFileBytes(source));
}

bool isWritable(const fs::path& file) {
    std::error_code ec;
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::perms perms = fs::status(file, ec).permissions();
    return !ec && (perms & anyWrite) != fs::perms::none && access(file.c_str(), W_OK) == 0;
}

bool isPlainFile(const fs::path& file) {
    std::error_code ec;
    std::string name = file.filename().string();
    if (name.empty() || name[0] == '.') return false;
    return fs::is_regular_file(file, ec);
}

}  // namespace lapforge
