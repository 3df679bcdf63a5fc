// Matching the names the result page's tables hold: a hash and a
// comparison that ignore ASCII case, as the names do, and a bit per name
// length that turns away names of lengths no entry has before they are
// hashed. The name tables are made when the program is compiled
// (StaticNameIndex), so all of it is usable in constant expressions.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "base/text_string.h"

namespace hodomex::name_matching {

// Eight bytes of `text` from `at` on (`count` of them, fewer at the end),
// the first in the low byte.
constexpr uint64_t Load(std::string_view text, size_t at, size_t count) {
    uint64_t word = 0;
    if (std::is_constant_evaluated()) {
        for (size_t i = 0; i < count; ++i) word |= uint64_t{static_cast<uint8_t>(text[at + i])} << (8 * i);
    } else {
        static_assert(std::endian::native == std::endian::little, "the bytes are taken in their order in memory");
        std::memcpy(&word, text.data() + at, count);
    }
    return word;
}

// The length and the first and last eight bytes (names differ most at
// their ends, and a clash only costs a comparison), each byte with bit 5
// set, which maps an upper-case letter onto its lower case; folded into one
// word and mixed by one multiplication, whose upper half is taken (every
// input bit reaches it).
constexpr uint32_t Hash(std::string_view text) {
    constexpr uint64_t kCaseBits = 0x2020202020202020ull;
    const size_t size = text.size();
    const uint64_t first = size >= 8 ? Load(text, 0, 8) : Load(text, 0, size);
    const uint64_t last = size >= 8 ? Load(text, size - 8, 8) : 0;
    uint64_t h = (first | kCaseBits) ^ std::rotl(last | kCaseBits, 29) ^ size;
    h ^= h >> 32;
    return static_cast<uint32_t>((h * 0x9e3779b97f4a7c15ull) >> 32);
}

// Whether two texts of one size hold the same bytes, compared eight at a
// time (names are a few words long, and this spares a call to memcmp).
inline bool SameBytes(std::string_view a, std::string_view b) {
    const size_t size = a.size();
    if (size < 8) return std::memcmp(a.data(), b.data(), size) == 0;
    for (size_t at = 0; at + 8 < size; at += 8) {
        if (Load(a, at, 8) != Load(b, at, 8)) return false;
    }
    // The last eight bytes, overlapping the ones before when the size is
    // not a multiple of eight.
    return Load(a, size - 8, 8) == Load(b, size - 8, 8);
}

// Names are mostly asked in the case they were listed in: compared exactly
// first, then ignoring case.
constexpr bool SameName(std::string_view listed, std::string_view name) {
    if (listed.size() != name.size()) return false;
    if (!std::is_constant_evaluated() && SameBytes(listed, name)) return true;
    return EqualsIgnoreCase(listed, name);
}

// Bit n stands for names n bytes long; the last bit for all names of 63
// bytes or more.
constexpr uint64_t LengthBit(size_t size) { return uint64_t{1} << (size < 63 ? size : 63); }

}  // namespace hodomex::name_matching
