// Search exchanges under load: each request is a spatial search (a
// position, a radius and the display types asked for) sent with the
// program's own SearchClient; its answer's fingerprint is the dump of the
// whole Response (return code and every place found, in order).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/lat_lng.h"
#include "servers/load_client/server_address.h"

namespace hodomex {

struct SearchRequest {
    LatLng position;
    float radiusMiles = 1;
    std::vector<std::string> displayTypes;
    int32_t resultLimit = 25;
};

// One exchange; none when there was no answer.
std::optional<std::string> AskSearch(const SearchRequest& request, const ServerAddress& address, int timeoutSeconds);

}  // namespace hodomex
