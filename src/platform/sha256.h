// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lapforge {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// The same digest of bytes given in pieces (a large file read a piece at a
// time): update with each piece in order, then hex once.
class Sha256 {
public:
    void update(std::string_view bytes);
    std::string hex();

    // a.update(bytesA) and b.update(bytesB) in one pass, for two hashes
    // that have taken the same number of bytes so far and now take pieces
    // of one size (a file before and after patches that keep its size): on
    // a processor with SHA extensions the two run interleaved, in about
    // three quarters of the time of one after the other.  Pieces of other
    // sizes are taken one after the other.
    static void updateBoth(Sha256& a, std::string_view bytesA, Sha256& b, std::string_view bytesB);

private:
    std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace lapforge
