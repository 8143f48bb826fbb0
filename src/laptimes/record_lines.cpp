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

RecordLines::RecordLines(std::string_view bytes) : bytes_(bytes.size()) {
    if (!bytes.empty()) std::memcpy(bytes_.data(), bytes.data(), bytes.size());
    index(bytes.size());
}

RecordLines::RecordLines(LargeBuffer<char> bytes, std::size_t size) : bytes_(std::move(bytes)) { index(size); }

void RecordLines::index(std::size_t size) {
    const std::string_view bytes(bytes_.data(), size);
    // Counted first, so the offsets take exactly the room they need.
    spans_ = LargeBuffer<Span>(countRecordLines(bytes));
    forEachRecordLine(bytes, [&](std::size_t begin, std::size_t length) {
        new (&spans_[count_++]) Span{begin, begin + length};
        return true;
    });
}

}  // namespace lapforge
