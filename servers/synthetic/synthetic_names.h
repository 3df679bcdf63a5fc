// Names of the synthetic network: towns, their streets and the grid roads.
#pragma once

#include <cstdint>
#include <string>

namespace hodomex::synthetic {

// A town name from a hash (two syllables, sometimes a second word); names
// repeat across a large network as they do in a real country.
std::string TownName(uint64_t hash);

// Street names come in five sets; a town takes the set of its colour (0 to
// 4), which no town of the four next to it shares, so that no two streets of
// one name lie within a town's reach of each other.
inline constexpr uint32_t kNameColours = 5;

// The avenue at index `i` (running north) of a town of `lines` avenues; the
// middle one is the town's central avenue.
std::string AvenueName(uint32_t i, uint32_t lines, uint32_t colour);
// The street at index `k` (running east); the middle one is its main
// street (Main Street in towns of colour 0).
std::string StreetName(uint32_t k, uint32_t lines, uint32_t colour);

}  // namespace hodomex::synthetic
