// How far a typed name is from a known one, counted in the slips of a typist:
// a letter dropped, added, wrong, or two neighbours swapped each count one
// (the restricted edit distance: a swapped pair is not edited again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hodomex::routing {

// The distance between `a` and `b` when it is at most `limit`, else
// limit + 1. Stops as soon as every alignment costs more than the limit,
// so comparing a name against many costs little more than their lengths.
// Names longer than kMaxTypoNameLength are compared for equality only.
inline constexpr size_t kMaxTypoNameLength = 63;
size_t TypoDistance(std::string_view a, std::string_view b, size_t limit);

// The kinds of characters in a name as bits: one for each letter, the
// others shared among six. Each kind that one name has and the other lacks
// takes a slip of its own, so two names whose sets differ by more than the
// limit on either side are farther apart than the limit, which comparing
// the sets tells at once.
uint32_t CharacterKinds(std::string_view name);
bool KindsWithinLimit(uint32_t a, uint32_t b, size_t limit);

// The slips a name of `length` characters may hold and still be taken for
// a near miss: none below 4 characters (too many short names lie one
// letter apart), one up to 7, two from 8.
size_t TypoLimit(size_t length);

}  // namespace hodomex::routing
