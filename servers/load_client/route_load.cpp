/*
 * Sends one trip to a route server and reduces the answer to a short text that can be compared.
 * AskRoute builds a configuration, a link and a trip for each call, so concurrent calls share none
 * of these, then routes and, for a brokered exchange with a key, checks the ticket before it takes
 * the fingerprint. No value means that there was no usable answer.
 */
#include "servers/load_client/route_load.h"

#include <ctime>
#include <functional>
#include <sstream>

#include "base/configured_program.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"
#include "servers/daemon/ticket_key.h"

namespace hodomex {

namespace {

constexpr const char* kSection = "TREK_CLIENT";

}  // namespace

TrekLocation TownLocation(const std::string& city, const std::string& state) {
    TrekLocation location;
    location.city = String(city);
    location.state = String(state);
    location.country = "US";
    location.SetUsing(6);
    return location;
}

// The candidates of each location are dumped separately and added to the trip's own dump.
// std::hash is only sure to repeat within one run of a program, so fingerprints must not be stored
// and compared across runs.
std::string TrekFingerprint(const CZLTrek& trek) {
    std::ostringstream dump;
    trek.Dump(dump);
    for (const TrekLocation& location : trek.GetLocations()) location.GetCandidates().Dump(dump);
    const std::string text = dump.str();
    // The dump of a long trip runs to megabytes; its length and hash tell
    // answers apart just as well.
    return "result " + std::to_string(trek.GetResult()) + ", " + std::to_string(text.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>{}(text));
}

std::optional<std::string> AskRoute(const RouteRequest& request, const ServerAddress& address, int timeoutSeconds,
                                    const TicketKey* key) {
    const std::unique_ptr<ConfiguredProgram> configuration = ClientConfiguration(address, kSection, timeoutSeconds);
    ServerLink link(*configuration);
    link.SetSectionName(kSection);
    if (link.Init() != 0) return std::nullopt;
    link.SetReceiveTimeout(timeoutSeconds);
    CZLTrek trek;
    trek.AddLocation(std::make_unique<TrekLocation>(request.from));
    trek.AddLocation(std::make_unique<TrekLocation>(request.to));
    trek.SetFlags(request.flags);
    // The trip gets a pointer to the local link, which is declared first and so destroyed last.
    trek.SetServerLink(&link);
    if (trek.Route() != 0) return std::nullopt;
    if (key && address.throughBroker) {
        const Ticket& ticket = link.GetTicket();
        const TicketKey::Verdict verdict = key->Check(ticket, ticket.port, time(nullptr), 3600);
        // Starts with "ticket: " where a fingerprint starts with "result ", so it can never equal
        // a routed trip's answer.
        if (verdict != TicketKey::Verdict::Valid) return std::string("ticket: ") + VerdictText(verdict);
    }
    return TrekFingerprint(trek);
}

}  // namespace hodomex
