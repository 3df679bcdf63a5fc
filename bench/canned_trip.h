// The recorded answers of a full trip, for the benchmarks: a route of 50
// maneuvers from Denver to Boulder with a dozen shape points each, and 10
// places along it as the search server's answer. The stub servers replay
// them; the in-process benchmarks decode and page them.
#pragma once

#include <memory>
#include <string>

#include "protocol/response.h"
#include "protocol/trek.h"

namespace hodomex {

inline constexpr int kCannedManeuvers = 50;
inline constexpr int kCannedShapePointsPerManeuver = 12;
inline constexpr int kCannedPlaces = 10;

// Point `step` of the route's line, 0 at the origin.
inline LatLng CannedRoutePoint(int step) {
    const int steps = kCannedManeuvers * kCannedShapePointsPerManeuver;
    const double t = static_cast<double>(step) / steps;
    // A gentle zig-zag so that no two maneuvers' maps are the same.
    const double wiggle = (step % 24 < 12 ? step % 12 : 12 - step % 12) * 0.0008;
    return LatLng(39.7392 + t * (40.0150 - 39.7392) + wiggle, -104.9903 + t * (-105.2705 + 104.9903));
}

inline CZLTrek CannedRoute() {
    CZLTrek trek;
    trek.SetResult(0);
    trek.SetRegion("US");
    const char* cities[] = {"DENVER", "BOULDER"};
    const char* streets[] = {"1 MAIN ST", "2 ELM ST"};
    for (int end = 0; end < 2; ++end) {
        auto location = std::make_unique<TrekLocation>();
        location->SetStatus(0);
        location->var2 = "A";
        location->address1 = streets[end];
        location->city = cities[end];
        location->state = "CO";
        location->country = "US";
        location->position = CannedRoutePoint(end == 0 ? 0 : kCannedManeuvers * kCannedShapePointsPerManeuver);
        trek.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    for (int m = 0; m < kCannedManeuvers; ++m) {
        auto maneuver = std::make_unique<CZLManeuver>();
        const std::string street = "COUNTY ROAD " + std::to_string(100 + m);
        maneuver->SetTurnType(m == 0 ? 0 : 1 + m % 3);
        maneuver->SetDirection(1 + m % 8);
        maneuver->SetStreet(street);
        maneuver->SetStreetChanged(true);
        maneuver->SetNarrative((m % 2 ? "Turn LEFT onto " : "Turn RIGHT onto ") + street + ".");
        maneuver->SetDistance(0.5f + 0.01f * static_cast<float>(m));
        maneuver->SetSeconds(45 + m);
        for (int p = 0; p <= kCannedShapePointsPerManeuver; ++p) {
            maneuver->GetShape().AddPosition(CannedRoutePoint(m * kCannedShapePointsPerManeuver + p));
        }
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    trek.GetLegs().Append(std::move(leg));
    return trek;
}

inline Response CannedPlacesAlongRoute() {
    Response answer;
    for (int i = 0; i < kCannedPlaces; ++i) {
        auto place = std::make_unique<Place>();
        place->name = "Roadside Inn " + std::to_string(i + 1);
        place->address1 = std::to_string(100 + i) + " COUNTY ROAD";
        place->city = "LOUISVILLE";
        place->state = "CO";
        place->country = "US";
        const LatLng on = CannedRoutePoint(30 + i * 57);
        place->position = LatLng(on.Latitude() + 0.001, on.Longitude() - 0.001);
        answer.places.Append(std::move(place));
    }
    return answer;
}

}  // namespace hodomex
