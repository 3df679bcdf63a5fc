/*
 * Signs tickets with a keyed hash and checks them on the other side. Both Sign and Check compute
 * the hash through Mac, so a change to the message there invalidates tickets still in circulation
 * and must reach broker and back-ends together. Keys come only from FromSecret, directly or by way
 * of FromFile, so the minimum secret length holds for each of them.
 */
#include "servers/daemon/ticket_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <iterator>

#include "protocol/ticket.h"

namespace hodomex {

namespace {

constexpr char kMacLabel[] = "hodomex ticket";

// Writes the most significant byte first, whatever the host's byte order: 8080 in 2 bytes becomes
// 0x1f 0x90.
void PutBigEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::optional<TicketKey> TicketKey::FromSecret(std::string secret) {
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    if (secret.size() < kMinSecretBytes) return std::nullopt;
    return TicketKey(std::move(secret));
}

std::optional<TicketKey> TicketKey::FromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't read ticket secret file " + path;
        return std::nullopt;
    }
    std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<TicketKey> key = FromSecret(std::move(secret));
    if (!key) error = "ticket secret in " + path + " is shorter than 16 bytes";
    return key;
}

uint64_t TicketKey::Mac(uint32_t expiry, uint16_t port, const std::string& host) const {
    // sizeof counts the terminating zero, so 15 bytes go in. The label, expiry and port have fixed
    // widths and the host comes last, so different fields cannot run together into the same
    // message.
    std::string message(kMacLabel, sizeof kMacLabel);
    PutBigEndian(message, expiry, 4);
    PutBigEndian(message, port, 2);
    message += host;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    uint64_t mac = 0;
    for (int i = 0; i < 8; ++i) mac = (mac << 8) | digest[i];
    return mac;
}

void TicketKey::Sign(Ticket& ticket, uint32_t expiry) const {
    const uint64_t mac = Mac(expiry, ticket.port, ticket.host.str());
    ticket.number = static_cast<int32_t>(expiry);
    // The upper half goes to word2, the lower to word3: 0x1122334455667788 becomes 0x11223344 and
    // 0x55667788.
    ticket.word2 = static_cast<int32_t>(static_cast<uint32_t>(mac >> 32));
    ticket.word3 = static_cast<int32_t>(static_cast<uint32_t>(mac));
}

TicketKey::Verdict TicketKey::Check(const Ticket& ticket, uint16_t ownPort, time_t now, int maxLifetime) const {
    const uint32_t expiry = static_cast<uint32_t>(ticket.number);
    // All three words zero is how a ticket that was never signed is told from one with a wrong
    // signature.
    if (expiry == 0 && ticket.word2 == 0 && ticket.word3 == 0) return Verdict::Unsigned;
    const uint64_t expected = Mac(expiry, ticket.port, ticket.host.str());
    unsigned char want[8], got[8];
    // Each word is made unsigned before it is widened; a negative word3 would otherwise extend its
    // sign and fill the upper half with ones.
    const uint64_t received = (uint64_t{static_cast<uint32_t>(ticket.word2)} << 32) | static_cast<uint32_t>(ticket.word3);
    for (int i = 0; i < 8; ++i) {
        want[i] = static_cast<unsigned char>(expected >> (56 - 8 * i));
        got[i] = static_cast<unsigned char>(received >> (56 - 8 * i));
    }
    // The comparison takes the same time wherever the bytes differ. It comes before the port and
    // expiry tests, so their verdicts are given only for tickets that carry the right signature.
    if (CRYPTO_memcmp(want, got, sizeof want) != 0) return Verdict::Forged;
    if (ticket.port != ownPort) return Verdict::WrongServer;
    // Signed 64-bit arithmetic lets the difference go negative. With now = 1000 and maxLifetime =
    // 60, expiries 1000 to 1060 are valid, 999 is Expired and 1061 is TooLong.
    const int64_t left = static_cast<int64_t>(expiry) - static_cast<int64_t>(now);
    if (left < 0) return Verdict::Expired;
    if (left > maxLifetime) return Verdict::TooLong;
    return Verdict::Valid;
}

const char* VerdictText(TicketKey::Verdict verdict) {
    switch (verdict) {
        case TicketKey::Verdict::Valid: return "valid ticket";
        case TicketKey::Verdict::Unsigned: return "no ticket";
        case TicketKey::Verdict::Forged: return "forged ticket";
        case TicketKey::Verdict::Expired: return "expired ticket";
        case TicketKey::Verdict::TooLong: return "ticket valid for too long";
        case TicketKey::Verdict::WrongServer: return "ticket for another server";
    }
    return "?";
}

}  // namespace hodomex
