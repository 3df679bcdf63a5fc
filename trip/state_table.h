// The table of states and provinces the route data knows, with whether
// routing is offered there. Indexed 0..72; rows coded "**" are unused.
#pragma once

#include "base/text_string.h"

namespace hodomex {

struct StateEntry {
    const char* code;
    const char* name;
    bool routable;
};

inline constexpr int kStateTableSize = 73;
const StateEntry& StateAt(int index);

// True when the text is the code or the name (ignoring case) of a row on
// which routing is offered. Hawaii is in the table but not routable; an
// empty text matches no row.
bool IsRoutableState(const String& state);

}  // namespace hodomex
