// VariableHandle: what an application binds the name of a $GEO_ reference
// to, so that a reference asked again and again (a line of a loop body, on
// every round) is answered without its name being looked up each time.
// The parser keeps the handle with the reference and hands it back; only
// the application that made it reads what it holds.
#pragma once

#include <cstdint>

namespace hodomex {

enum class VariableHandle : uint32_t {
    // Asked by its name every time, as a reference that is not bound is.
    kByName = 0,
};

}  // namespace hodomex
