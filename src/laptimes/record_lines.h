// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/byte_search.h"
#include "platform/large_buffer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lapforge {

namespace detail {

// Calls `onByte(i)` for every i at which `bytes` holds a CR or a LF, in
// order, while it returns true; false when it stopped.  Eight bytes are
// looked at in one step.
template <typename OnByte>
bool forEachLineEndByte(std::string_view bytes, OnByte onByte) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            std::uint64_t hits = zeroBytes(word ^ repeatedByte('\r')) | zeroBytes(word ^ repeatedByte('\n'));
            while (hits != 0) {
                if (!onByte(i + static_cast<std::size_t>(std::countr_zero(hits) / 8))) return false;
                hits &= hits - 1;
            }
        }
    }
    for (; i < size; ++i) {
        if ((data[i] == '\r' || data[i] == '\n') && !onByte(i)) return false;
    }
    return true;
}

}  // namespace detail

// Calls `onLine(begin, length)` for every line of `bytes`, in order; stops
// early when it returns false.  A line ends at CR LF, at a lone CR or at a
// lone LF; the last line needs no line end.
template <typename OnLine>
void forEachRecordLine(std::string_view bytes, OnLine onLine) {
    std::size_t start = 0;
    const bool whole = detail::forEachLineEndByte(bytes, [&](std::size_t end) {
        // The LF of a CR LF: the CR before it has ended the line already.
        if (end == start && end > 0 && bytes[end] == '\n' && bytes[end - 1] == '\r') {
            start = end + 1;
            return true;
        }
        const bool more = onLine(start, end - start);
        start = end + 1;
        return more;
    });
    if (whole && start < bytes.size()) onLine(start, bytes.size() - start);
}

// Where the lines of a record file end (the place of each line's CR, CR LF
// or LF, or the end of the file for a last line without one), noted piece by
// piece while the file is read, so that each piece is looked at while it is
// still in the processor's cache.  An offset takes 4 bytes, 8 in a file of
// 4 GB or more.
class LineEnds {
public:
    LineEnds() = default;
    // For a file of about `bytes` bytes.
    explicit LineEnds(std::size_t bytes);

    // Notes the line ends among bytes[from..]; `bytes` is all that was read
    // so far (the bytes before `from` tell a CR LF that a piece splits).
    void add(std::string_view bytes, std::size_t from);
    // After the last piece: a last line without a line end ends with the file.
    void finish(std::string_view bytes);

    std::size_t size() const noexcept { return count_; }
    std::size_t operator[](std::size_t i) const noexcept { return wide_ ? wideEnds_[i] : ends_[i]; }

private:
    template <typename Offset>
    void push(LargeBuffer<Offset>& ends, std::size_t end);
    template <typename Offset>
    void addTo(LargeBuffer<Offset>& ends, std::string_view bytes, std::size_t from);

    bool wide_ = false;                    // the offsets need more than 32 bits
    LargeBuffer<std::uint32_t> ends_;      // unless wide_
    LargeBuffer<std::uint64_t> wideEnds_;  // when wide_
    std::size_t count_ = 0;
};

// A record file in memory: its bytes in one buffer and where each line lies
// in them.  A line costs one offset, never a string of its own.
class RecordLines {
public:
    RecordLines() = default;
    // The lines of a copy of `bytes`.
    explicit RecordLines(std::string_view bytes);
    // The lines of the first `size` bytes of `bytes`, which it keeps; `ends`
    // has noted all of them (finish() included).
    RecordLines(LargeBuffer<char> bytes, std::size_t size, LineEnds ends);

    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.size() == 0; }
    // Line `i` without its line end; valid while this object lives.
    std::string_view operator[](std::size_t i) const noexcept {
        const std::size_t begin = i == 0 ? 0 : nextLineStart(ends_[i - 1]);
        return std::string_view(bytes_.data() + begin, ends_[i] - begin);
    }

private:
    // Where the line after the line that ends at `end` begins: past its CR
    // LF, CR or LF.
    std::size_t nextLineStart(std::size_t end) const noexcept {
        return end + (bytes_[end] == '\r' && end + 1 < size_ && bytes_[end + 1] == '\n' ? 2 : 1);
    }

    LargeBuffer<char> bytes_;
    std::size_t size_ = 0;
    LineEnds ends_;
};

}  // namespace lapforge
