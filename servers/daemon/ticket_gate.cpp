/*
 * Reads the ticket settings and decides which tickets a back-end admits, leaving the cryptography
 * to TicketKey. ReadTicketSettings refuses a required ticket without a key, and Admits relies on
 * that when it dereferences the optional key.
 */
#include "servers/daemon/ticket_gate.h"

#include <algorithm>
#include <ctime>

#include "base/configured_program.h"
#include "protocol/ticket.h"

namespace hodomex {

bool ReadTicketSettings(const ConfiguredProgram& configuration, TicketSettings& settings, std::string& error) {
    settings.require = configuration.GetBool("RequireTicket", kTicketSection);
    int32_t lifetime = settings.lifetime;
    configuration.GetInt("TicketLifetime", lifetime, kTicketSection);
    settings.lifetime = std::clamp<int32_t>(lifetime, 1, 3600);
    String file;
    if (configuration.GetString("TicketSecretFile", file, kTicketSection) && !file.IsEmpty()) {
        // A named file that yields no key is an error even when tickets are not required.
        settings.key = TicketKey::FromFile(file.str(), error);
        if (!settings.key) return false;
    }
    if (settings.require && !settings.key) {
        error = "RequireTicket is set but no TicketSecretFile is named";
        return false;
    }
    return true;
}

bool TicketGate::Admits(const Ticket& ticket, std::string& why) const {
    if (!settings_.require) return true;
    // ownPort_ is 0 until SetOwnPort is called; before that, a correctly signed ticket for port
    // 8080 is judged WrongServer.
    const TicketKey::Verdict verdict = settings_.key->Check(ticket, ownPort_, time(nullptr), settings_.lifetime);
    why = VerdictText(verdict);
    return verdict == TicketKey::Verdict::Valid;
}

}  // namespace hodomex
