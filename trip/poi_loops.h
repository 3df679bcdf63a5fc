// The page's two POI loops and their current items:
//   "map_poi_descriptors_loop"   the route categories of the category set,
//                                one per item (the page's check boxes)
//   "maneuver_poi_nested_loop"   inside "trip_directions": the POIs listed
//                                under the current maneuver, one per item
// Like every loop of the page, neither is rewound: a second use of the
// descriptor loop continues where the first ended. The maneuver POI loop
// starts afresh whenever the current maneuver differs from the one it last
// served.
#pragma once

#include <functional>

#include "base/place.h"
#include "services/poi_category.h"
#include "trip/poi_category_set.h"

namespace hodomex {

inline constexpr const char* kPoiDescriptorsLoop = "map_poi_descriptors_loop";
inline constexpr const char* kManeuverPoiLoop = "maneuver_poi_nested_loop";

class PoiLoops {
public:
    // The first or next POI listed under the maneuver at that index (from
    // 0); null at the end or without such a maneuver.
    using ManeuverPoiStep = std::function<Place*(int maneuverIndex)>;

    // One step of the descriptor loop; false at the end or without a set.
    bool NextDescriptor(PoiCategorySet* categories);
    // One step of the maneuver POI loop for the current maneuver's number
    // (from 1; 0 or less: no current maneuver, no item).
    bool NextManeuverPoi(int maneuverNumber, const ManeuverPoiStep& first, const ManeuverPoiStep& next);

    // Null before the loop has run and after its last item.
    const PoiCategory* CurrentDescriptor() const { return descriptor_; }
    const Place* CurrentManeuverPoi() const { return maneuverPoi_; }
    // The current descriptor's category is selected (itself or below).
    bool IsCurrentDescriptorChecked() const { return descriptor_ && descriptor_->IsSelected(); }

private:
    bool descriptorsStarted_ = false;
    const PoiCategory* descriptor_ = nullptr;
    int servedManeuver_ = 0;
    const Place* maneuverPoi_ = nullptr;
};

}  // namespace hodomex
