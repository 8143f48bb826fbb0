// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace lapforge {

// The program's error numbers, all in this one table.
// The three numbers that the program tests for:
inline constexpr int kErrFileNotFound = 53;       // a file that does not exist: "File not found!"
inline constexpr int kErrDeviceUnavailable = 68;  // a drive that is not ready: "Device unavailable."
inline constexpr int kErrNothingSelected = 91;    // no tree node or list item selected: ignored
// The numbers the core uses for its own failures:
inline constexpr int kErrInvalidArgument = 5;    // a value or text that cannot be used
inline constexpr int kErrOverflow = 6;           // a number outside the range of its field
inline constexpr int kErrTypeMismatch = 13;      // a text that is not the number or date expected
inline constexpr int kErrBadFileName = 52;       // a name that is no plain file name
inline constexpr int kErrInputPastEnd = 62;      // a read past the end of a file
inline constexpr int kErrBadRecordNumber = 63;   // a read before the start of a file, or a file too short
inline constexpr int kErrPermissionDenied = 70;  // a file or folder that may not be written
inline constexpr int kErrFileIO = 75;            // a file that cannot be read or written
inline constexpr int kErrPathNotFound = 76;      // a folder that does not exist
inline constexpr int kErrBadFileFormat = 321;    // a file whose contents are not in the expected form

// A failed operation: a number, a description and the source that raised it.
class Error : public std::runtime_error {
public:
    Error(int number, std::string description, std::string source = "Lapforge")
        : std::runtime_error(description),
          number_(number),
          description_(std::move(description)),
          source_(std::move(source)) {}

    int number() const { return number_; }
    const std::string& description() const { return description_; }
    const std::string& source() const { return source_; }

private:
    int number_;
    std::string description_;
    std::string source_;
};

}  // namespace lapforge
