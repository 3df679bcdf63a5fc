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
#include <optional>
#include <string_view>

#include "trip/name_matching.h"

namespace hodomex {

template <size_t N>
class StaticNameIndex {
public:
    consteval explicit StaticNameIndex(const std::array<std::string_view, N>& names) : names_(names) {
        for (size_t i = 0; i < N; ++i) {
            const std::string_view name = names[i];
            hashes_[i] = name_matching::Hash(name);
            lengths_ |= name_matching::LengthBit(name.size());
            size_t at = hashes_[i] & kMask;
            while (slots_[at] != 0) {
                // A name listed twice: not a constant expression, so not compiled.
                if (name_matching::SameName(names_[slots_[at] - 1], name)) throw "a name is listed twice";
                at = (at + 1) & kMask;
            }
            slots_[at] = static_cast<uint8_t>(i + 1);
        }
    }

    // The name's place in the list, or nullopt for a name not listed.
    std::optional<size_t> Find(std::string_view name) const {
        // Names of a length that no listed name has are turned away before
        // they are hashed: many names asked are not listed (tag names).
        if ((lengths_ & name_matching::LengthBit(name.size())) == 0) return std::nullopt;
        const uint32_t hash = name_matching::Hash(name);
        for (size_t at = hash & kMask;; at = (at + 1) & kMask) {
            const uint8_t entry = slots_[at];
            if (entry == 0) return std::nullopt;
            if (hashes_[entry - 1] == hash && name_matching::SameName(names_[entry - 1], name)) return entry - 1;
        }
    }

    std::string_view NameAt(size_t place) const { return names_[place]; }
    static constexpr size_t Size() { return N; }

private:
    // At most a quarter full, so that a search meets an empty place soon.
    static constexpr size_t kSlots = std::bit_ceil(4 * N);
    static constexpr size_t kMask = kSlots - 1;
    static_assert(N < 255, "places are kept in a byte");

    std::array<std::string_view, N> names_{};
    std::array<uint32_t, N> hashes_{};
    std::array<uint8_t, kSlots> slots_{};  // place + 1; 0 marks an empty place
    uint64_t lengths_ = 0;
};

}  // namespace hodomex
