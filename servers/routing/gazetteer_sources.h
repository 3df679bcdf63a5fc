// Readers of the gazetteer and national POI sources:
// - postal codes: GeoNames tab-separated rows (country, code, place, state
//   name, state code, county, county code, -, -, latitude, longitude, accuracy);
// - cities: a sequence of length-prefixed protobuf messages, fields 1 id
//   (zigzag), 2 name, 3 country, 8 state code, 9 population, 10 and 11
//   longitude and latitude as zigzag deltas in 1e-5 degrees running over the
//   whole file; only US cities are kept;
// - airports: CSV with a header row iata,name,city,state,country,latitude,longitude.
#pragma once

#include <string>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

bool ReadPostalCodes(const std::string& path, RouteData* data, std::string& error);
bool ReadCities(const std::string& path, RouteData* data, std::string& error);
bool ReadAirports(const std::string& path, RouteData* data, std::string& error);

// Adds a city for every postal-code place that no city record names (at the
// middle of its postal codes), and gives every city its county and nearest
// postal code; sorts the postal codes by code.
void CompleteGazetteer(RouteData* data);

}  // namespace hodomex::routing
