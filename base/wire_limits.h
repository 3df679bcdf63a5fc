// Bounds on lengths and counts read from a server. A peer that announces more
// than these fails the read of its record instead of making us allocate it:
// no answer we ask for comes anywhere near them.
#pragma once

#include <cstdint>

namespace hodomex {

// Bytes in one string, raw data block or record.
inline constexpr int32_t kMaxWireBytes = 16 * 1024 * 1024;
// Elements of one list, points of one position array.
inline constexpr int32_t kMaxWireElements = 1000000;

}  // namespace hodomex
