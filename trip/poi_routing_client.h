// PoiRoutingClient: the search for POIs of one category around one end of
// the trip, through the POI routing server (section NAVD_POI_ROUTING_CLIENT).
//
// It is a route exchange (request code 90, protocol/trek.h) with the
// single-end POI search option and two locations, both with USING 4:
//   1. a placeholder: city "Denver", state "CO", number 1;
//   2. the search centre, whose number field carries the category's
//      identifier (poi_routing_categories.h); its country "US" travels as
//      "United States".
// The server answers in the first location: STATUS 0 makes that location
// the one result, any other STATUS lists the results as its candidates.
// Results' country "United States" is stored as "US".
#pragma once

#include <memory>
#include <vector>

#include "base/configured_program.h"
#include "base/place.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"

namespace hodomex {

class PoiRoutingClient {
public:
    static constexpr int32_t kUsingPoiRouting = 4;
    // Seconds an exchange may wait when the section sets no ClientTimeout.
    static constexpr int kDefaultTimeout = 60;

    PoiRoutingClient() = default;
    PoiRoutingClient(const PoiRoutingClient&) = delete;
    PoiRoutingClient& operator=(const PoiRoutingClient&) = delete;

    void SetCentre(const Place& centre) { centre_ = centre; }
    const Place& Centre() const { return centre_; }

    // Reads the connection's settings; false when they are incomplete, and
    // every search then fails. The configuration must outlive the client.
    bool InitFromConfig(const ConfiguredProgram& config);

    // Null outside the results.
    const Place* GetResult(int index) const;
    int ResultCount() const { return static_cast<int>(results_.size()); }
    // Seconds an exchange waits at most (0 before InitFromConfig).
    int ReceiveTimeout() const { return link_ ? link_->GetReceiveTimeout() : 0; }

    // One exchange around the centre; true when it succeeded (with or
    // without results). The results of an earlier search are dropped.
    bool Search();

private:
    std::unique_ptr<ServerLink> link_;
    bool ready_ = false;
    CZLTrek trek_;
    Place centre_;
    std::vector<std::unique_ptr<Place>> results_;
};

}  // namespace hodomex
