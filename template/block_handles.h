// LoopHandle and ConditionHandle: what an application binds a loop's name
// or an IF's key to, so that a loop asked for its next item on every round,
// and an IF in a loop body met on every round, are answered without the
// name being looked up each time. As with VariableHandle, the parser keeps
// the handle and hands it back; only the application that made it reads
// what it holds.
#pragma once

#include <cstdint>

namespace hodomex {

enum class LoopHandle : uint32_t {
    // Asked by its name every time (NextLoopItem).
    kByName = 0,
};

enum class ConditionHandle : uint32_t {
    // Asked by its key every time (EvaluateCondition).
    kByName = 0,
};

}  // namespace hodomex
