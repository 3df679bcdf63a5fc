// The one-POI world of the daemon process tests: a route data file holding a
// lodging POI, "Lakeside Inn" in Three Rivers, and a search for lodging near
// it.
#pragma once

#include <memory>
#include <string>

#include "protocol/disptype.h"
#include "protocol/search_client.h"
#include "servers/routing/route_data.h"
#include "servers/routing/route_data_file.h"

namespace hodomex {

inline bool SaveLakesideInnData(const std::string& path, std::string& error) {
    routing::RouteData data;
    routing::Poi poi;
    poi.name = data.strings.Add("Lakeside Inn");
    poi.city = data.strings.Add("Three Rivers");
    poi.category = static_cast<uint8_t>(routing::PoiCategory::Lodging);
    poi.pos = routing::Coord::FromDegrees(41.95, -85.63);
    data.pois.push_back(poi);
    return routing::SaveRouteData(data, path, error);
}

// Lodging within 5 miles of a point 1 km from the inn.
inline void AskForLodgingNearTheInn(SearchClient& client) {
    client.SetSearchPosition(LatLng(41.94, -85.63));
    client.SetSearchRadius(5);
    client.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 1));
}

}  // namespace hodomex
