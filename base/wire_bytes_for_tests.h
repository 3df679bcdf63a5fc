// Helpers for writing expected wire bytes by hand in tests.
#pragma once

#include <cstdint>
#include <string>

namespace hodomex::wire {

inline std::string Short(int v) {
    const auto u = static_cast<uint16_t>(v);
    return {static_cast<char>(u >> 8), static_cast<char>(u & 0xff)};
}

inline std::string Long(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u >> 24), static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 8) & 0xff),
            static_cast<char>(u & 0xff)};
}

// Terminated string.
inline std::string Z(const std::string& s) { return s + std::string(1, '\0'); }

// Counted string.
inline std::string Counted(const std::string& s) { return Long(static_cast<int64_t>(s.size())) + s; }

}  // namespace hodomex::wire
