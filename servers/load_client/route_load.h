// Route exchanges under load: each request is a whole trip (both ends and
// the route options) sent with the program's own CZLTrek, and its answer's
// fingerprint is the complete dump of the answered trip (result, located
// ends with their candidates, legs, maneuvers and shapes).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/trek_location.h"
#include "servers/load_client/server_address.h"

namespace hodomex {

class CZLTrek;
class TicketKey;

struct RouteRequest {
    TrekLocation from;
    TrekLocation to;
    uint32_t flags = 0;
};

// An end given by city and state, as the program sends a town.
TrekLocation TownLocation(const std::string& city, const std::string& state);

// The fingerprint of an answered trip.
std::string TrekFingerprint(const CZLTrek& trek);

// One exchange: the trip sent to the server and its answer's fingerprint
// (none when there was no answer). With `key`, a brokered exchange's
// ticket must also be valid, else the answer is a text no request has.
std::optional<std::string> AskRoute(const RouteRequest& request, const ServerAddress& address, int timeoutSeconds,
                                    const TicketKey* key = nullptr);

}  // namespace hodomex
