// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/large_buffer.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lapforge::detail {

namespace {

#if defined(__linux__)
// Blocks from this size on are mapped on their own, aligned to the size of a
// huge page, and offered to the kernel for huge pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t mappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
#endif

}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (bytes == 0) return nullptr;
#if defined(__linux__)
    if (bytes >= kHugePage) {
        const std::size_t size = mappedSize(bytes);
        if (size < bytes || size > SIZE_MAX - kHugePage) throw std::bad_alloc();  // too large to map
        // Map one huge page more than needed, then unmap what lies outside
        // the aligned block.
        void* const raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
        if (aligned > start) munmap(raw, aligned - start);
        const std::size_t tail = start + size + kHugePage - (aligned + size);
        if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
        void* const block = reinterpret_cast<void*>(aligned);
        // Huge pages for the part that fills them; the rest in small pages,
        // so that the block costs no more memory than it holds.  Only a
        // hint: without huge pages all works the same.
        madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
        return block;
    }
#endif
    return ::operator new(bytes);
}

void releaseLarge(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
#if defined(__linux__)
    if (bytes >= kHugePage) {
        munmap(block, mappedSize(bytes));
        return;
    }
#endif
    ::operator delete(block);
}

}  // namespace lapforge::detail
