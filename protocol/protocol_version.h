// The version text every request header and search record carries; servers
// accept it alone or after a client id and '|'.
#pragma once

namespace hodomex {

inline constexpr const char* kProtocolVersion = "Release 6.4.2;KXTP Version a1.01";

}  // namespace hodomex
