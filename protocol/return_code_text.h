// The texts for the return codes of a server's Response.
#pragma once

#include <cstdint>

namespace hodomex {

inline constexpr int32_t kReturnVersionMismatch = 1000;
inline constexpr int32_t kReturnInvalidTicket = 1500;

// Empty for 0 (success); "Request Failed: unknown return code from server"
// for a code that has no text of its own.
const char* ReturnCodeText(int32_t returnCode);

}  // namespace hodomex
