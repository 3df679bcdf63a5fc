#include "trip/geojson_writer.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace hodomex {

namespace {

using nlohmann::json;

// Six decimals (about 10 cm), as the GPX download writes them.
double Rounded(float degrees) { return std::round(static_cast<double>(degrees) * 1e6) / 1e6; }

json Position(const LatLng& position) { return json::array({Rounded(position.Longitude()), Rounded(position.Latitude())}); }

json PointFeature(const ExportPoint& point, const char* role, json properties = json::object()) {
    properties["role"] = role;
    properties["name"] = point.name;
    return {{"type", "Feature"},
            {"geometry", {{"type", "Point"}, {"coordinates", Position(point.position)}}},
            {"properties", std::move(properties)}};
}

}  // namespace

std::string WriteGeoJson(const RouteExport& route, std::string_view tripName) {
    json line = json::array();
    for (const LatLng& point : route.track) line.push_back(Position(point));
    // A LineString needs two positions; a route of one point runs from end to end.
    if (line.size() < 2) line = json::array({Position(route.origin.position), Position(route.destination.position)});
    json features = json::array();
    features.push_back({{"type", "Feature"},
                        {"geometry", {{"type", "LineString"}, {"coordinates", std::move(line)}}},
                        {"properties", {{"role", "route"}, {"name", CleanExportText(tripName)}}}});
    features.push_back(PointFeature(route.origin, "origin"));
    for (size_t i = 0; i < route.stops.size(); ++i) {
        features.push_back(PointFeature(route.stops[i], "stop", {{"number", i + 1}}));
    }
    for (size_t i = 0; i < route.maneuvers.size(); ++i) {
        features.push_back(PointFeature(route.maneuvers[i], "maneuver", {{"number", i + 1}}));
    }
    features.push_back(PointFeature(route.destination, "destination"));
    const json collection = {{"type", "FeatureCollection"}, {"features", std::move(features)}};
    // The texts are clean UTF-8 already; replacing stays as a guard rather
    // than an exception in the middle of a download.
    return collection.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace hodomex
