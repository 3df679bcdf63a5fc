// LineReferences: the $GEO_ references of a recorded loop line, where they
// start and what they are called, found once when the loop body is
// recorded. Every round of the loop substitutes the same lines: with these
// the substitution neither searches for the references nor measures and
// copies their names again, as long as the line is as recorded.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text_string.h"

namespace hodomex {

struct LineReference {
    uint32_t at;  // where its '$' is in the recorded line
    String name;  // "$GEO_..." as written
};

using LineReferences = std::vector<LineReference>;

// The references of a line, in order, as the substitution's scan finds
// them: each search goes on after the name found before.
LineReferences FindLineReferences(std::string_view line);

}  // namespace hodomex
