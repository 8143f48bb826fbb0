#pragma once

#include <stdexcept>
#include <string>

namespace lapforge {

// Error numbers that the program tests for.
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceUnavailable = 68;
inline constexpr int kErrNothingSelected = 91;
// Other numbers used by the core for its own failures.
inline constexpr int kErrPathNotFound = 76;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrFileIO = 75;
inline constexpr int kErrBadFileFormat = 321;
inline constexpr int kErrInvalidArgument = 5;

// A failed operation: a number, a description and the source that raised it.
class Error : public std::runtime_error {
public:
    Error(int number, std::string description, std::string source = "Lapforge")
        : std::runtime_error(description), number_(number),
          description_(std::move(description)), source_(std::move(source)) {}

    int number() const { return number_; }
    const std::string& description() const { return description_; }
    const std::string& source() const { return source_; }

private:
    int number_;
    std::string description_;
    std::string source_;
};

}  // namespace lapforge
