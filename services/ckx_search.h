// CKXSearch: the place search component of the database search service. It
// is a search client with its own configuration ("CKXSearch", read from
// CKXSearch.ini when present) and two connections: the map database server
// (MAPD_CLIENT, the primary one) and the geocoding server (GEOCODE_CLIENT,
// the second one). The POI search along a route sets it up but sends
// nothing through it, so the connections (each with its stream buffers)
// are made when first used; Init checks their settings at once, with the
// same log lines and failure as making them would give.
#pragma once

#include <cstdint>

#include "protocol/search_client.h"
#include "services/connection_settings.h"

namespace hodomex {

class CKXSearch : public SearchClient {
public:
    static constexpr int kReceiveTimeoutSeconds = 120;

    // Starts the configuration, stores the given settings where its own file
    // left them unset (MAPD_CLIENT first), and checks both connections'
    // settings. Throws search_error "theConnection didn't init" or
    // "theGeocodeConnection didn't init" when one reports missing settings.
    // Connections made before are dropped.
    void Init(const ConnectionSettings& mapd, const ConnectionSettings& geocode);

    // The connections, made on the first call after a successful Init; null
    // before one.
    ServerLink* Connection();
    ServerLink* GeocodeConnection();

    // SearchClient::SendRequest over the connections, made first if needed.
    int SendRequest(int32_t code, int32_t parameter);

private:
    void Connect();

    bool settingsChecked_ = false;
};

}  // namespace hodomex
