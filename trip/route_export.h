// The planned route as a device takes it: the ends and the stops on the way
// as named points, the maneuvers' points with their instructions, and the
// track of every shape point in route order. The GPX and GeoJSON writers both read this, so the
// two downloads always carry the same route.
#pragma once

#include <string>
#include <vector>

#include "base/lat_lng.h"
#include "base/location_input.h"
#include "trip/trip_state.h"

namespace hodomex {

struct ExportPoint {
    LatLng position;
    std::string name;  // UTF-8, not yet escaped for any format
};

struct RouteExport {
    ExportPoint origin;
    // The stops on the way, in the order visited.
    std::vector<ExportPoint> stops;
    ExportPoint destination;
    // One point per maneuver: where it starts, named by its instruction.
    std::vector<ExportPoint> maneuvers;
    std::vector<LatLng> track;
};

// The export of a trip whose route was accepted (its maneuvers collected).
RouteExport GatherRouteExport(const TripState& trip, const LocationInput& origin, const LocationInput& destination);

// The track's length in miles, measured as the page measures distances
// between points (great circles).
double TrackMiles(const std::vector<LatLng>& track);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD and
// the control characters that XML 1.0 cannot carry (all below 0x20 except
// tab, line feed and carriage return) dropped, so that a strict reader of
// either format takes every name.
std::string CleanExportText(std::string_view text);

}  // namespace hodomex
