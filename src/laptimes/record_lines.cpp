#include "laptimes/record_lines.h"

#include <limits>
#include <type_traits>
#include <utility>

namespace lapforge {

std::size_t countLineEnds(std::string_view bytes, std::size_t from) {
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    const auto isEnd = [&](std::size_t i) {
        return static_cast<unsigned>((data[i] == '\r') | ((data[i] == '\n') & (i == 0 || data[i - 1] != '\r')));
    };
    std::size_t ends = 0;
    std::size_t i = from;
    if (i == 0 && size > 0) ends += isEnd(i++);
    // Every byte from here on has one before it.  Blocks of a fixed length
    // without a branch in them, which the compiler turns into vector code.
    constexpr std::size_t kBlock = 64;
    for (; i + kBlock <= size; i += kBlock) {
        const unsigned char* const b = data + i;
        const unsigned char* const before = b - 1;
        unsigned block = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            block += static_cast<unsigned>((b[k] == '\r') | ((b[k] == '\n') & (before[k] != '\r')));
        }
        ends += block;
    }
    for (; i < size; ++i) ends += isEnd(i);
    return ends;
}

std::size_t countRecordLines(std::string_view bytes, std::size_t lineEnds) {
    const bool lastLineOpen = !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n';
    return lineEnds + lastLineOpen;
}

std::size_t countRecordLines(std::string_view bytes) { return countRecordLines(bytes, countLineEnds(bytes)); }

RecordLines::RecordLines(std::string_view bytes) : bytes_(bytes.size()), size_(bytes.size()) {
    if (!bytes.empty()) std::memcpy(bytes_.data(), bytes.data(), bytes.size());
    index(countRecordLines(bytes));
}

RecordLines::RecordLines(LargeBuffer<char> bytes, std::size_t size, std::size_t lines)
    : bytes_(std::move(bytes)), size_(size) {
    index(lines);
}

void RecordLines::index(std::size_t lines) {
    // The count comes first, so the offsets take exactly the room they need.
    wide_ = size_ > std::numeric_limits<std::uint32_t>::max();
    const auto fill = [&](auto& ends) {
        using Offset = std::remove_reference_t<decltype(ends[0])>;
        ends = std::remove_reference_t<decltype(ends)>(lines);
        forEachRecordLine(std::string_view(bytes_.data(), size_), [&](std::size_t begin, std::size_t length) {
            if (count_ == lines) return false;  // never past the room counted
            ends[count_++] = static_cast<Offset>(begin + length);
            return true;
        });
    };
    if (wide_) {
        fill(wideEnds_);
    } else {
        fill(ends_);
    }
}

}  // namespace lapforge
