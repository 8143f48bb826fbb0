// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sha256.h"

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace lapforge {
namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(std::array<std::uint32_t, 8>& h, const unsigned char* block) {
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i) {
        w[i] = (std::uint32_t(block[4 * i]) << 24) | (std::uint32_t(block[4 * i + 1]) << 16) |
               (std::uint32_t(block[4 * i + 2]) << 8) | std::uint32_t(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

#if defined(__x86_64__)
// The processor's SHA extensions (about ten times the speed of the plain
// rounds, which matters for a 6 MB gp2.exe hashed on every export).
bool hasShaExtensions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & (1u << 29)) != 0;
}

// The hash state in the order the SHA instructions take it:
// ABEF and CDGH.
struct ShaState {
    __m128i abef;
    __m128i cdgh;
};

__attribute__((target("sha,sse4.1,ssse3"))) ShaState loadState(const std::array<std::uint32_t, 8>& h) {
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0])), 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4])), 0x1B);
    return {_mm_alignr_epi8(dcba, efgh, 8), _mm_blend_epi16(efgh, dcba, 0xF0)};
}

__attribute__((target("sha,sse4.1,ssse3"))) void storeState(const ShaState& s, std::array<std::uint32_t, 8>& h) {
    const __m128i feba = _mm_shuffle_epi32(s.abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(s.cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), _mm_alignr_epi8(dchg, feba, 8));
}

// Four rounds of one block: the four message words `w` with their
// constants.
__attribute__((target("sha,sse4.1,ssse3"))) inline void fourRounds(ShaState& s, __m128i w, int group) {
    __m128i msg = _mm_add_epi32(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * group])));
    s.cdgh = _mm_sha256rnds2_epu32(s.cdgh, s.abef, msg);
    msg = _mm_shuffle_epi32(msg, 0x0E);
    s.abef = _mm_sha256rnds2_epu32(s.abef, s.cdgh, msg);
}

// The next four message words from the last sixteen, w[g - 4] .. w[g - 1]
// kept in a ring of four at g % 4.
__attribute__((target("sha,sse4.1,ssse3"))) inline __m128i nextWords(const __m128i (&w)[4], int g) {
    const __m128i last = w[(g + 3) & 3];
    return _mm_sha256msg2_epu32(
        _mm_add_epi32(_mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]), _mm_alignr_epi8(last, w[(g + 2) & 3], 4)), last);
}

// Whole 64-byte blocks of one message through the SHA instructions.
__attribute__((target("sha,sse4.1,ssse3"))) void compressBlocks(std::array<std::uint32_t, 8>& h,
                                                                const unsigned char* data, std::size_t blocks) {
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    ShaState s = loadState(h);
    for (; blocks > 0; --blocks, data += 64) {
        const ShaState start = s;
        __m128i w[4];
        for (int g = 0; g < 4; ++g) {
            w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), byteSwap);
            fourRounds(s, w[g], g);
        }
        for (int g = 4; g < 16; ++g) {
            const __m128i next = nextWords(w, g);
            w[g & 3] = next;
            fourRounds(s, next, g);
        }
        s = {_mm_add_epi32(s.abef, start.abef), _mm_add_epi32(s.cdgh, start.cdgh)};
    }
    storeState(s, h);
}

// compressBlocks of two messages at once, their rounds interleaved: each
// round waits for the one before it, and the other message's round fills
// that wait.
__attribute__((target("sha,sse4.1,ssse3"))) void compressTwo(std::array<std::uint32_t, 8>& ha, const unsigned char* a,
                                                             std::array<std::uint32_t, 8>& hb, const unsigned char* b,
                                                             std::size_t blocks) {
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    ShaState sa = loadState(ha), sb = loadState(hb);
    for (; blocks > 0; --blocks, a += 64, b += 64) {
        const ShaState startA = sa, startB = sb;
        __m128i wa[4], wb[4];
        for (int g = 0; g < 4; ++g) {
            wa[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * g)), byteSwap);
            wb[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * g)), byteSwap);
            fourRounds(sa, wa[g], g);
            fourRounds(sb, wb[g], g);
        }
        for (int g = 4; g < 16; ++g) {
            const __m128i na = nextWords(wa, g), nb = nextWords(wb, g);
            wa[g & 3] = na;
            wb[g & 3] = nb;
            fourRounds(sa, na, g);
            fourRounds(sb, nb, g);
        }
        sa = {_mm_add_epi32(sa.abef, startA.abef), _mm_add_epi32(sa.cdgh, startA.cdgh)};
        sb = {_mm_add_epi32(sb.abef, startB.abef), _mm_add_epi32(sb.cdgh, startB.cdgh)};
    }
    storeState(sa, ha);
    storeState(sb, hb);
}

bool shaExtensions() {
    static const bool extensions = hasShaExtensions();
    return extensions;
}
#endif

void compressAll(std::array<std::uint32_t, 8>& h, const unsigned char* data, std::size_t blocks) {
#if defined(__x86_64__)
    if (shaExtensions()) return compressBlocks(h, data, blocks);
#endif
    for (std::size_t i = 0; i < blocks; ++i) compress(h, data + 64 * i);
}

// Whole blocks of two messages, interleaved where the processor allows.
void compressBoth(std::array<std::uint32_t, 8>& ha, const unsigned char* a, std::array<std::uint32_t, 8>& hb,
                  const unsigned char* b, std::size_t blocks) {
#if defined(__x86_64__)
    if (shaExtensions()) return compressTwo(ha, a, hb, b, blocks);
#endif
    compressAll(ha, a, blocks);
    compressAll(hb, b, blocks);
}

}  // namespace

void Sha256::update(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    total_ += size;
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, pending_.size() - pendingSize_);
        std::copy(data, data + take, pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_));
        pendingSize_ += take;
        data += take;
        size -= take;
        if (pendingSize_ < pending_.size()) return;
        compressAll(state_, pending_.data(), 1);
        pendingSize_ = 0;
    }
    const std::size_t whole = size / 64 * 64;
    compressAll(state_, data, whole / 64);
    std::copy(data + whole, data + size, pending_.begin());
    pendingSize_ = size - whole;
}

void Sha256::updateBoth(Sha256& a, std::string_view bytesA, Sha256& b, std::string_view bytesB) {
    if (&a == &b || bytesA.size() != bytesB.size() || a.total_ != b.total_) {
        a.update(bytesA);
        b.update(bytesB);
        return;
    }
    // The pending bytes made up to a block in each, as update does.
    const std::size_t head = a.pendingSize_ > 0 ? std::min(bytesA.size(), a.pending_.size() - a.pendingSize_) : 0;
    a.update(bytesA.substr(0, head));
    b.update(bytesB.substr(0, head));
    bytesA.remove_prefix(head);
    bytesB.remove_prefix(head);
    if (a.pendingSize_ > 0) return;  // the pieces only added to the pending block
    const std::size_t whole = bytesA.size() / 64 * 64;
    compressBoth(a.state_, reinterpret_cast<const unsigned char*>(bytesA.data()), b.state_,
                 reinterpret_cast<const unsigned char*>(bytesB.data()), whole / 64);
    a.total_ += whole;
    b.total_ += whole;
    a.update(bytesA.substr(whole));
    b.update(bytesB.substr(whole));
}

std::string Sha256::hex() {
    // The tail, a 1 bit, zeros and the length in bits, big-endian.
    std::array<unsigned char, 128> tail{};
    std::copy(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_), tail.begin());
    tail[pendingSize_] = 0x80;
    const std::size_t tailSize = pendingSize_ < 56 ? 64 : 128;
    const std::uint64_t bits = total_ * 8;
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compressAll(state_, tail.data(), tailSize / 64);

    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (std::uint32_t v : state_) {
        for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
    }
    return out;
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hash.hex();
}

}  // namespace lapforge
