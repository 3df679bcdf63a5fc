// CKXSearch: the place search component of the database search service. It
// is a search client with its own configuration ("CKXSearch", read from
// CKXSearch.ini when present) and two connections: the map database server
// (MAPD_CLIENT, the primary one) and the geocoding server (GEOCODE_CLIENT,
// the second one). The POI search along a route sets it up but sends
// nothing through it.
#pragma once

#include "protocol/search_client.h"
#include "services/connection_settings.h"

namespace hodomex {

class CKXSearch : public SearchClient {
public:
    static constexpr int kReceiveTimeoutSeconds = 120;

    // Starts the configuration, stores the given settings where its own file
    // left them unset (MAPD_CLIENT first), and initialises both connections.
    // Throws search_error "theConnection didn't init" or
    // "theGeocodeConnection didn't init" when one reports missing settings.
    void Init(const ConnectionSettings& mapd, const ConnectionSettings& geocode);
};

}  // namespace hodomex
