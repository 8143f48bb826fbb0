// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace lapforge {

namespace detail {
// Uninitialised memory for `bytes` bytes (nullptr for 0); throws
// std::bad_alloc.  Freed with releaseLarge and the same byte count.
void* allocateLarge(std::size_t bytes);
void releaseLarge(void* block, std::size_t bytes) noexcept;
}  // namespace detail

// An array of `capacity` elements of a plain type, left uninitialised, for
// one large block of data that is filled in one go: a file read whole, the
// offsets of its lines.  Blocks of some megabytes come straight from the
// operating system, in huge pages where it offers them, so that filling a
// block of 50 MB costs a few dozen page faults instead of one per 4 KB.
template <typename T>
class LargeBuffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "LargeBuffer holds plain values only");

public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t capacity)
        : data_(static_cast<T*>(detail::allocateLarge(capacity * sizeof(T)))), capacity_(capacity) {}
    ~LargeBuffer() { detail::releaseLarge(data_, capacity_ * sizeof(T)); }

    LargeBuffer(LargeBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
    LargeBuffer& operator=(LargeBuffer&& other) noexcept {
        if (this != &other) {
            detail::releaseLarge(data_, capacity_ * sizeof(T));
            data_ = std::exchange(other.data_, nullptr);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    std::size_t capacity() const noexcept { return capacity_; }
    T& operator[](std::size_t i) noexcept { return data_[i]; }
    const T& operator[](std::size_t i) const noexcept { return data_[i]; }

private:
    T* data_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace lapforge
