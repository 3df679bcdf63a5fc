// Test helper: a small road network around 40 N, 104.5 W: a motorway along
// the parallel, a residential street across it, and one street far away.
#pragma once

#include <string>

#include "servers/routing/route_data.h"

namespace hodomex {

struct RoadFixture {
    double centreLat = 40.0, centreLng = -104.5;
    double motorwayLat = 40.0;       // from 104.56 W to 104.44 W
    double streetLng = -104.4985;    // from 39.98 N to 40.02 N
    double farStreetLat = 47.1;      // a street near 9.5 E
};

routing::RouteData RoadFixtureData(const RoadFixture& fixture = RoadFixture());

// Writes the fixture's prepared road file; false when it cannot.
bool WriteRoadFixture(const std::string& fileName, const RoadFixture& fixture = RoadFixture());

}  // namespace hodomex
