// SPDX-License-Identifier: GPL-3.0-or-later
#include "laptimes/record_lines.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace lapforge {

namespace {

// The room first taken for the offsets: one line per 16 bytes.  A record is
// longer, so the room is rarely outgrown, and the part never written costs
// no memory.
std::size_t firstRoom(std::size_t bytes) { return bytes / 16 + 64; }

}  // namespace

LineEnds::LineEnds(std::size_t bytes) : wide_(bytes > std::numeric_limits<std::uint32_t>::max()) {
    if (wide_) {
        wideEnds_ = LargeBuffer<std::uint64_t>(firstRoom(bytes));
    } else {
        ends_ = LargeBuffer<std::uint32_t>(firstRoom(bytes));
    }
}

template <typename Offset>
void LineEnds::push(LargeBuffer<Offset>& ends, std::size_t end) {
    if (count_ == ends.capacity()) {
        // More lines than room (a file of many short lines): twice the room.
        LargeBuffer<Offset> larger(std::max<std::size_t>(2 * ends.capacity(), 64));
        if (count_ > 0) std::memcpy(larger.data(), ends.data(), count_ * sizeof(Offset));
        ends = std::move(larger);
    }
    ends[count_++] = static_cast<Offset>(end);
}

template <typename Offset>
void LineEnds::addTo(LargeBuffer<Offset>& ends, std::string_view bytes, std::size_t from) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a step.  A line ends at every CR, and at every LF
        // that is not the byte after a CR (that one ends a CR LF).
        std::uint64_t crBefore = i > 0 && data[i - 1] == '\r';
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            const std::uint64_t cr = zeroBytes(word ^ repeatedByte('\r'));
            const std::uint64_t lf = zeroBytes(word ^ repeatedByte('\n'));
            std::uint64_t marks = cr | (lf & ~((cr << 8) | (crBefore << 7)));
            crBefore = cr >> 63;
            for (; marks != 0; marks &= marks - 1) {
                push(ends, i + static_cast<std::size_t>(std::countr_zero(marks) / 8));
            }
        }
    }
    for (; i < size; ++i) {
        if (data[i] == '\r' || (data[i] == '\n' && !(i > 0 && data[i - 1] == '\r'))) push(ends, i);
    }
}

void LineEnds::add(std::string_view bytes, std::size_t from) {
    // Wider offsets than announced: go on with wide ones.
    if (!wide_ && bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        LargeBuffer<std::uint64_t> wide(std::max<std::size_t>(firstRoom(bytes.size()), count_));
        for (std::size_t i = 0; i < count_; ++i) wide[i] = ends_[i];
        wideEnds_ = std::move(wide);
        ends_ = LargeBuffer<std::uint32_t>();
        wide_ = true;
    }
    if (wide_) {
        addTo(wideEnds_, bytes, from);
    } else {
        addTo(ends_, bytes, from);
    }
}

void LineEnds::finish(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') {
        if (wide_) {
            push(wideEnds_, bytes.size());
        } else {
            push(ends_, bytes.size());
        }
    }
}

RecordLines::RecordLines(std::string_view bytes) : bytes_(bytes.size()), size_(bytes.size()), ends_(bytes.size()) {
    if (!bytes.empty()) std::memcpy(bytes_.data(), bytes.data(), bytes.size());
    const std::string_view copy(bytes_.data(), size_);
    ends_.add(copy, 0);
    ends_.finish(copy);
}

RecordLines::RecordLines(LargeBuffer<char> bytes, std::size_t size, LineEnds ends)
    : bytes_(std::move(bytes)), size_(size), ends_(std::move(ends)) {}

}  // namespace lapforge
