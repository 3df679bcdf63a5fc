// LineReferences: the $GEO_ references of a recorded loop line, where they
// start and what they are called, found once when the loop body is
// recorded. Every round of the loop substitutes the same lines: with these
// the substitution neither searches for the references nor measures and
// copies their names again, as long as the line is as recorded, and asks
// the application by the handle it bound the name to.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text_string.h"
#include "template/variable_handle.h"

namespace hodomex {

struct LineReference {
    uint32_t at;  // where its '$' is in the recorded line
    String name;  // "$GEO_..." as written
    // Bound when the reference is first asked, not when the body is
    // recorded: an application may make what answers its names only when
    // the first of them is asked. Kept for the rounds after.
    mutable std::optional<VariableHandle> handle;
};

using LineReferences = std::vector<LineReference>;

// The references of a line, in order, as the substitution's scan finds
// them: each search goes on after the name found before.
LineReferences FindLineReferences(std::string_view line);

}  // namespace hodomex
