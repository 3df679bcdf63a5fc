// Builds the background geography from a TopoJSON topology of US states that
// holds an object "states" (polygons with a "name" property) and an object
// "nation" (the country's outline). Arcs of the nation become land rings,
// the other arcs of the states become state borders, and each state gets a
// label at the centre of its largest ring. One level is made per tolerance
// (in degrees), each arc simplified once so that neighbours stay joined.
#pragma once

#include <string>
#include <vector>

#include "servers/mapgen/geo_types.h"

namespace hodomex {

bool BuildGeographyFromTopology(const std::string& json, const std::vector<float>& tolerances, Geography& out,
                                std::string& error);

}  // namespace hodomex
