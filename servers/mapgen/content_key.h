// Map keys are content addresses: the key of a map text is the first 20 hex
// digits (80 bits) of its SHA-256 digest, so the same text always gets the
// same key and a repeated map costs no new entry in the key store.
#pragma once

#include <string>
#include <string_view>

namespace hodomex {

constexpr size_t kContentKeyLength = 20;

std::string ContentKey(std::string_view text);

// True for exactly kContentKeyLength lower-case hex digits; anything else
// from a request is refused before it reaches a store.
bool IsWellFormedKey(std::string_view key);

}  // namespace hodomex
