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
    // The four bytes in front of it are the line's own, and one of them is
    // a '$'; or some are the end of the value put in for the reference
    // before (so what they are is known only then).
    bool dollarInFront;
    bool frontHoldsValue;
    // Bound when the reference is first asked, not when the body is
    // recorded: an application may make what answers its names only when
    // the first of them is asked. Kept for the rounds after.
    mutable std::optional<VariableHandle> handle;
};

struct LineReferences {
    std::vector<LineReference> list;
    // Whether every "GEO_" of the line lies in one of its references. A
    // reference's name runs over all the name characters that follow it,
    // so the text after one starts with none of "EO_": when every
    // reference is replaced by a value without '_', no "GEO_" can form
    // across the pieces, and the line holds none.
    bool geoOnlyInReferences = false;

    bool empty() const { return list.empty(); }
};

// The references of a line, in order, as the substitution's scan finds
// them: each search goes on after the name found before.
LineReferences FindLineReferences(std::string_view line);

}  // namespace hodomex
