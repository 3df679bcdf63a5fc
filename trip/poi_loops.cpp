/*
 * Moves each of the page's two POI loops on by one item per call and keeps that item for the page
 * to read. The positions themselves are held elsewhere, in the category set and behind the two
 * callbacks.
 */
#include "trip/poi_loops.h"

namespace hodomex {

bool PoiLoops::NextDescriptor(PoiCategorySet* categories) {
    if (!categories) return false;
    descriptor_ = descriptorsStarted_ ? categories->NextRouteCategory() : categories->FirstRouteCategory();
    descriptorsStarted_ = true;
    return descriptor_ != nullptr;
}

bool PoiLoops::NextManeuverPoi(int maneuverNumber, const ManeuverPoiStep& first, const ManeuverPoiStep& next) {
    if (maneuverNumber <= 0) {
        maneuverPoi_ = nullptr;
        return false;
    }
    // servedManeuver_ starts at 0, which no number reaching this line equals, so the first call
    // goes to first.
    if (maneuverNumber != servedManeuver_) {
        servedManeuver_ = maneuverNumber;
        maneuverPoi_ = first(maneuverNumber - 1);
    } else {
        maneuverPoi_ = next(maneuverNumber - 1);
    }
    return maneuverPoi_ != nullptr;
}

}  // namespace hodomex
