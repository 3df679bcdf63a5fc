// TicketKey: the shared secret with which a broker signs the tickets it
// hands out and its back-ends check them. The secret is read from a file
// (setting TicketSecretFile), never built in and never taken from the
// command line.
//
// A signed ticket carries, in the ticket words the program passes on
// unchanged:
//   ticket number  the time (seconds since 1970, unsigned) after which the
//                  ticket is no longer valid
//   word 2, 3      the first 8 bytes of HMAC-SHA256 over "hodomex ticket",
//                  the expiry (4 bytes), the port (2 bytes) and the host, all
//                  as sent
// so a ticket names one back-end and cannot be stretched in time, moved to
// another back-end or made up without the secret.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace hodomex {

class Ticket;

class TicketKey {
public:
    static constexpr size_t kMinSecretBytes = 16;

    // The file's contents without a trailing line end; nullopt (with
    // `error`) when the file cannot be read or holds fewer than 16 bytes.
    static std::optional<TicketKey> FromFile(const std::string& path, std::string& error);
    static std::optional<TicketKey> FromSecret(std::string secret);

    // Sets the ticket number to the expiry and words 2 and 3 to the MAC
    // over the expiry and the ticket's host and port.
    void Sign(Ticket& ticket, uint32_t expiry) const;

    enum class Verdict { Valid, Unsigned, Forged, Expired, TooLong, WrongServer };
    // A valid ticket is signed with this key, names `ownPort`, has not
    // expired at `now`, and expires at most `maxLifetime` seconds from now.
    Verdict Check(const Ticket& ticket, uint16_t ownPort, time_t now, int maxLifetime) const;

private:
    explicit TicketKey(std::string secret) : secret_(std::move(secret)) {}
    uint64_t Mac(uint32_t expiry, uint16_t port, const std::string& host) const;

    std::string secret_;
};

const char* VerdictText(TicketKey::Verdict verdict);

}  // namespace hodomex
