// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/text_block.h"

#include "platform/error.h"

namespace lapforge {
namespace {

// Every short read in the block ends in this one error.
[[noreturn]] void blockEnds() {
    throw Error(kErrBadFileFormat, "The track names in gp2.exe end before their block does", "TextBlock");
}

// The text up to the next NUL; `pos` moves past that NUL.
std::string takeText(const std::string& bytes, std::size_t& pos) {
    auto nul = bytes.find('\0', pos);
    // No NUL left means the text runs past the bytes that were read.
    if (nul == std::string::npos) blockEnds();
    std::string text = bytes.substr(pos, nul - pos);
    pos = nul + 1;
    return text;
}

void skip(const std::string& bytes, std::size_t& pos, std::size_t count) {
    // The bound is checked before pos moves, so pos never passes bytes.size(); skipping exactly to
    // the end is allowed.
    if (pos + count > bytes.size()) blockEnds();
    pos += count;
}

}  // namespace

TextBlock readTextBlock(const std::string& bytes) {
    TextBlock block;
    std::size_t pos = 0;
    for (auto& name : block.names) name = takeText(bytes, pos);
    skip(bytes, pos, 16);
    for (auto& country : block.countries) country = takeText(bytes, pos);
    skip(bytes, pos, 16);
    // Copies two to five of the country list: each ends with its last
    // country's NUL and 16 NULs, a run of 17.
    const std::string run(17, '\0');
    // Each found run starts at a copy's last country NUL, and pos = found + 1 lands on that copy's
    // 16 closing NULs, so the next search starts inside the next copy; after the fourth run the
    // skip that follows passes copy five's closing NULs.
    for (int copy = 0; copy < 4; ++copy) {
        auto found = bytes.find(run, pos);
        if (found == std::string::npos) blockEnds();
        pos = found + 1;
    }
    skip(bytes, pos, 16);
    for (auto& adjective : block.adjectives) adjective = takeText(bytes, pos);
    skip(bytes, pos, 16);
    block.size = pos;
    return block;
}

std::string buildTextBlock(const std::array<std::string, 16>& names, const std::array<std::string, 16>& countries,
                           const std::array<std::string, 16>& adjectives) {
    const std::string nuls(16, '\0');
    std::string block;
    for (const auto& name : names) block += name + '\0';
    block += nuls;
    // All five country copies are written the same, and the reader keeps only the first; with
    // every text empty the block is 32 + 5 × 32 + 32 = 224 bytes.
    for (int copy = 0; copy < 5; ++copy) {
        for (const auto& country : countries) block += country + '\0';
        block += nuls;
    }
    for (const auto& adjective : adjectives) block += adjective + '\0';
    block += nuls;
    return block;
}

}  // namespace lapforge
