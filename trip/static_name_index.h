// StaticNameIndex: where each name of a fixed list is, worked out when the
// program is compiled. The result page's variable names are the same on
// every request: an index made at compile time costs the request nothing
// to build, where a table filled at run time costs a hash and an insertion
// per name on every page. Names ignore ASCII case; the list may not hold a
// name twice (the index does not compile then).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

namespace hodomex {

template <size_t N>
class StaticNameIndex {
public:
    consteval explicit StaticNameIndex(const std::array<std::string_view, N>& names) : names_(names) {
        for (size_t i = 0; i < N; ++i) {
            const std::string_view name = names[i];
            hashes_[i] = Hash(name);
            lengths_ |= LengthBit(name.size());
            size_t at = hashes_[i] & kMask;
            while (slots_[at] != 0) {
                // A name listed twice: not a constant expression, so not compiled.
                if (SameName(names_[slots_[at] - 1], name)) throw "a name is listed twice";
                at = (at + 1) & kMask;
            }
            slots_[at] = static_cast<uint8_t>(i + 1);
        }
    }

    // The name's place in the list, or nullopt for a name not listed.
    std::optional<size_t> Find(std::string_view name) const {
        // Names of a length that no listed name has are turned away before
        // they are hashed: many names asked are not listed (tag names).
        if ((lengths_ & LengthBit(name.size())) == 0) return std::nullopt;
        const uint32_t hash = Hash(name);
        for (size_t at = hash & kMask;; at = (at + 1) & kMask) {
            const uint8_t entry = slots_[at];
            if (entry == 0) return std::nullopt;
            if (hashes_[entry - 1] == hash && SameName(names_[entry - 1], name)) return entry - 1;
        }
    }

    std::string_view NameAt(size_t place) const { return names_[place]; }
    static constexpr size_t Size() { return N; }

private:
    // At most a quarter full, so that a search meets an empty place soon.
    static constexpr size_t kSlots = std::bit_ceil(4 * N);
    static constexpr size_t kMask = kSlots - 1;
    static_assert(N < 255, "places are kept in a byte");

    // Eight bytes from `at` on (fewer at the end), the first in the low byte.
    static constexpr uint64_t Load(std::string_view text, size_t at, size_t count) {
        uint64_t word = 0;
        if (std::is_constant_evaluated()) {
            for (size_t i = 0; i < count; ++i) word |= uint64_t{static_cast<uint8_t>(text[at + i])} << (8 * i);
        } else {
            static_assert(std::endian::native == std::endian::little, "the bytes are taken in their order in memory");
            std::memcpy(&word, text.data() + at, count);
        }
        return word;
    }
    // The length and the first and last eight bytes, each byte with bit 5
    // set (which maps an upper-case letter onto its lower case), folded and
    // mixed by one multiplication whose upper half is taken.
    static constexpr uint32_t Hash(std::string_view text) {
        constexpr uint64_t kCaseBits = 0x2020202020202020ull;
        const size_t size = text.size();
        const uint64_t first = size >= 8 ? Load(text, 0, 8) : Load(text, 0, size);
        const uint64_t last = size >= 8 ? Load(text, size - 8, 8) : 0;
        uint64_t h = (first | kCaseBits) ^ std::rotl(last | kCaseBits, 29) ^ size;
        h ^= h >> 32;
        return static_cast<uint32_t>((h * 0x9e3779b97f4a7c15ull) >> 32);
    }
    // Names are mostly asked in the case they were listed in: compared
    // exactly eight bytes at a time first (which spares a call to memcmp),
    // then ignoring case.
    static constexpr bool SameName(std::string_view listed, std::string_view name) {
        if (listed.size() != name.size()) return false;
        if (!std::is_constant_evaluated() && SameBytes(listed, name)) return true;
        for (size_t i = 0; i < name.size(); ++i) {
            if (listed[i] != name[i] && AsciiLowerOf(listed[i]) != AsciiLowerOf(name[i])) return false;
        }
        return true;
    }
    static bool SameBytes(std::string_view a, std::string_view b) {
        const size_t size = a.size();
        if (size < 8) return std::memcmp(a.data(), b.data(), size) == 0;
        for (size_t at = 0; at + 8 < size; at += 8) {
            if (Load(a, at, 8) != Load(b, at, 8)) return false;
        }
        // The last eight bytes, overlapping the ones before when the size
        // is not a multiple of eight.
        return Load(a, size - 8, 8) == Load(b, size - 8, 8);
    }
    static constexpr char AsciiLowerOf(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
    // Bit n for names n bytes long; the last bit for all of 63 bytes or more.
    static constexpr uint64_t LengthBit(size_t size) { return uint64_t{1} << (size < 63 ? size : 63); }

    std::array<std::string_view, N> names_{};
    std::array<uint32_t, N> hashes_{};
    std::array<uint8_t, kSlots> slots_{};  // place + 1; 0 marks an empty place
    uint64_t lengths_ = 0;
};

}  // namespace hodomex
