#include "laptimes/record_lines.h"

#include <utility>

namespace lapforge {

std::size_t countRecordLines(std::string_view bytes) {
    std::size_t count = 0;
    forEachRecordLine(bytes, [&](std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

RecordLines::RecordLines(std::string_view bytes) : bytes_(bytes.size()), size_(bytes.size()) {
    if (!bytes.empty()) std::memcpy(bytes_.data(), bytes.data(), bytes.size());
    index();
}

RecordLines::RecordLines(LargeBuffer<char> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {
    index();
}

void RecordLines::index() {
    const std::string_view bytes(bytes_.data(), size_);
    // Counted first, so the offsets take exactly the room they need.
    ends_ = LargeBuffer<std::size_t>(countRecordLines(bytes));
    forEachRecordLine(bytes, [&](std::size_t begin, std::size_t length) {
        ends_[count_++] = begin + length;
        return true;
    });
}

}  // namespace lapforge
