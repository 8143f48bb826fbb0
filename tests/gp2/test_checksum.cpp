// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/checksum.h"

#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <bitset>

namespace lapforge::test {
namespace {

// The same checksum by a second route: the rotation on a bit set, the sum
// in a wide integer.
std::string byBits(const std::string& body) {
    unsigned long sum = 0;
    std::bitset<16> rotated;
    for (char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        sum += byte;
        rotated = (rotated << 3) | (rotated >> 13);
        rotated = std::bitset<16>((rotated.to_ulong() + byte) % 65536);
    }
    sum %= 65536;
    const unsigned long r = rotated.to_ulong();
    return {static_cast<char>(sum % 256), static_cast<char>(sum / 256), static_cast<char>(r % 256),
            static_cast<char>(r / 256)};
}

TEST(Checksum, ComputesTheSumAndTheRotatingValue) {
    // Worked by hand: "GP2" sums to 0xC9; the rotating value goes
    // 0x47, 0x47 << 3 + 0x50 = 0x288, 0x288 << 3 + 0x32 = 0x1472.
    const struct {
        std::string body;
        std::string bytes;
    } cases[] = {
        {"", std::string("\0\0\0\0", 4)},
        {"\x01\x02\x03", std::string("\x06\x00\x53\x00", 4)},
        {"GP2", std::string("\xC9\x00\x72\x14", 4)},
        {std::string(3, '\xFF'), std::string("\xFD\x02\xB7\x48", 4)},
        {std::string(7, '\xFF'), std::string("\xF9\x06\x44\xBB", 4)},  // the rotation wraps round
    };
    for (const auto& c : cases) EXPECT_EQ(checksum::compute(c.body), c.bytes) << c.body.size() << " bytes";

    std::string noise;
    unsigned seed = 7;
    for (int i = 0; i < 5000; ++i) noise += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    EXPECT_EQ(checksum::compute(noise), byBits(noise));
}

TEST(Checksum, VerifiesTheLastFourBytes) {
    EXPECT_TRUE(checksum::verify(std::string("GP2\xC9\x00\x72\x14", 7)));
    EXPECT_FALSE(checksum::verify(std::string("GP2\xC9\x00\x72\x15", 7)));
    EXPECT_FALSE(checksum::verify(std::string("GQ2\xC9\x00\x72\x14", 7)));
    EXPECT_FALSE(checksum::verify(std::string("\0\0\0\0", 4)));  // no data byte: nothing to verify
    EXPECT_EQ(checksum::repaired(std::string("GP2....", 7)), std::string("GP2\xC9\x00\x72\x14", 7));
    EXPECT_THROW(checksum::repaired("1234"), Error);
}

TEST(Checksum, ARepairJoinsTheChangeOnlyWhenTheFileVerifiesNow) {
    TempDir dir;
    writeFile(dir / "valid.dat", std::string("GP2\xC9\x00\x72\x14", 7));
    writeFile(dir / "foreign.dat", std::string("GP2\x00\x00\x00\x00", 7));

    FileChange valid{dir / "valid.dat", {{1, "Q"}}, std::nullopt};
    ASSERT_TRUE(checksum::addRepair(valid));
    ASSERT_EQ(valid.patches.size(), 2u);
    EXPECT_EQ(valid.patches[1].offset, 3u);
    EXPECT_EQ(valid.patches[1].bytes, checksum::compute("GQ2"));

    FileChange foreign{dir / "foreign.dat", {{1, "Q"}}, std::nullopt};
    EXPECT_FALSE(checksum::addRepair(foreign));
    EXPECT_EQ(foreign.patches.size(), 1u);
}

}  // namespace
}  // namespace lapforge::test
