/*
 * Derives keys from texts with SHA-256 and checks the form of a given key. Both use the same
 * length and lower-case digits, so every derived key passes the check.
 */
#include "servers/mapgen/content_key.h"

#include <nettle/sha2.h>

namespace hodomex {

std::string ContentKey(std::string_view text) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);

    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    key.reserve(kContentKeyLength);
    // Each byte gives two digits, high half first: 0xba becomes "ba", and ten bytes fill the key.
    for (size_t i = 0; key.size() < kContentKeyLength; ++i) {
        key += kHex[digest[i] >> 4];
        key += kHex[digest[i] & 15];
    }
    return key;
}

bool IsWellFormedKey(std::string_view key) {
    if (key.size() != kContentKeyLength) return false;
    for (const char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace hodomex
