// Tickets on both sides: the broker signs what it hands out, back-ends that
// require tickets admit only those. Settings, section TICKETS, shared by the
// broker and its back-ends:
//   RequireTicket     flag (back-ends): admit only tickets signed with the secret
//   TicketSecretFile  the file that holds the shared secret
//   TicketLifetime    seconds a ticket stays valid, default 60 (1 to 3600)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "servers/daemon/ticket_key.h"

namespace hodomex {

class ConfiguredProgram;
class Ticket;

inline constexpr const char* kTicketSection = "TICKETS";

struct TicketSettings {
    bool require = false;
    std::optional<TicketKey> key;
    int lifetime = 60;
};

// False with `error` when a secret file is named but unusable, or tickets
// are required without a secret.
bool ReadTicketSettings(const ConfiguredProgram& configuration, TicketSettings& settings, std::string& error);

class TicketGate {
public:
    explicit TicketGate(TicketSettings settings) : settings_(std::move(settings)) {}
    // The port this back-end listens on: tickets must name it.
    void SetOwnPort(uint16_t port) { ownPort_ = port; }
    bool Required() const { return settings_.require; }
    // Every ticket when none are required; otherwise only valid ones.
    // `why` receives the verdict for the log.
    bool Admits(const Ticket& ticket, std::string& why) const;

private:
    TicketSettings settings_;
    uint16_t ownPort_ = 0;
};

}  // namespace hodomex
