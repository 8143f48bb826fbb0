// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace lapforge {
namespace {

std::string byteRamp(int repeats) {
    std::string s;
    for (int r = 0; r < repeats; ++r)
        for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

// Published digests, and lengths around the 55/56/64-byte padding edges.
TEST(Sha256, GivesTheKnownDigests) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {byteRamp(4), "785b0751fc2c53dc14a4ce3d800e69ef9ce1009eb327ccf458afe09c242c26c9"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
}

// Given in pieces of every awkward size, the digest is the one of the whole.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    const std::string whole = byteRamp(5);
    const std::string expected = sha256Hex(whole);
    for (std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 127u, 500u}) {
        Sha256 hash;
        for (std::size_t at = 0; at < whole.size(); at += piece) hash.update(std::string_view(whole).substr(at, piece));
        EXPECT_EQ(hash.hex(), expected) << "pieces of " << piece;
    }
    Sha256 empty;
    empty.update("");
    EXPECT_EQ(empty.hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Two hashes taken in step give each the digest of its own message, for
// pieces of every awkward size, a start part-way into a block, a second
// message that differs in one byte only, and pieces of unequal size.
TEST(Sha256, TwoHashesInStepGiveTheDigestsOfTheirWholes) {
    const std::string first = byteRamp(5) + std::string(1000000, 'a');
    std::string second = first;
    second[700] ^= 0x20;
    const std::string firstDigest = sha256Hex(first), secondDigest = sha256Hex(second);
    const struct {
        std::size_t head;   // taken one by one first
        std::size_t piece;  // then in pieces of this size, in step
    } cases[] = {{0, 1},  {0, 63},     {0, 64},    {0, 65}, {0, 4096},     {0, 131072},
                 {7, 64}, {7, 131072}, {63, 1000}, {64, 3}, {100, 999999}, {0, first.size()}};
    for (const auto& c : cases) {
        Sha256 a, b;
        a.update(std::string_view(first).substr(0, c.head));
        b.update(std::string_view(second).substr(0, c.head));
        for (std::size_t at = c.head; at < first.size(); at += c.piece) {
            Sha256::updateBoth(a, std::string_view(first).substr(at, c.piece), b,
                               std::string_view(second).substr(at, c.piece));
        }
        EXPECT_EQ(a.hex(), firstDigest) << "head " << c.head << ", pieces of " << c.piece;
        EXPECT_EQ(b.hex(), secondDigest) << "head " << c.head << ", pieces of " << c.piece;
    }
    // Pieces of other sizes, and hashes that took other counts of bytes.
    Sha256 a, b;
    Sha256::updateBoth(a, "ab", b, "abc");
    Sha256::updateBoth(a, "c", b, "");
    EXPECT_EQ(a.hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(b.hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace lapforge
