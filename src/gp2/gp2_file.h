// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace lapforge {

// A GP2 file opened for patching in place: reads and writes at offsets,
// never changes the file's size.  Reading or writing past the end throws
// lapforge::Error 62 ("Input past end of file") and writes nothing.
// What stands at `name` in the GP2 folder (found without regard to case)
// when it is there but is no regular file, named with its path:
// "<path> is a FIFO (named pipe), not a file." (a folder, a device, a
// socket, a link loop, a link to a missing file, a link to any of these).
// "" for a regular file (also through links) and when nothing is there.
// A GP2 file in such a state is refused by name, never taken for missing.
std::string gp2FileProblem(const std::filesystem::path& gp2Folder, const std::string& name);

// What the entry is when it is there but is no regular file ("a folder",
// "a link to a device", ... as gp2FileProblem words it); "" otherwise.
std::string notAFileWords(const std::filesystem::path& entry);

class Gp2File {
public:
    enum class Mode { Read, ReadWrite };

    // Throws Error 53 when the file does not exist, 75 when it cannot be opened.
    Gp2File(const std::filesystem::path& file, Mode mode);

    const std::filesystem::path& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    bool writable() const { return mode_ == Mode::ReadWrite; }

    // Exactly `count` bytes at `offset`.
    std::string read(std::uint64_t offset, std::size_t count);
    // Up to `count` bytes at `offset`, fewer at the end of the file.
    std::string readUpTo(std::uint64_t offset, std::size_t count);
    // Overwrites bytes.size() bytes at `offset`.
    void write(std::uint64_t offset, const std::string& bytes);
    void close();

private:
    std::filesystem::path path_;
    Mode mode_;
    std::uint64_t size_ = 0;
    std::fstream stream_;
};

}  // namespace lapforge
