// ManeuverPoiListing: the POIs along the route as the directions list them.
// Each POI is listed once, under the maneuver whose stretch of the route's
// shape holds the route point nearest to it (RouteMeasure); a maneuver
// without shape points lists none. Within a maneuver the POIs keep the order
// they were given in (the route order, so their numbers rise). The maps are
// not affected: each draws every POI inside its area.
#pragma once

#include <cstddef>
#include <vector>

#include "base/place.h"
#include "trip/route_measure.h"

namespace hodomex {

class ManeuverPoiListing {
public:
    // `pointCounts` holds the number of shape points of each maneuver, in
    // route order; together they are the points that `route` measures. A
    // nearest point beyond them lists its POI under no maneuver. The places
    // are not owned and must outlive the listing's use.
    void Assign(const std::vector<Place*>& pois, const RouteMeasure& route, const std::vector<size_t>& pointCounts);
    void Clear();

    // The POIs listed under the maneuver at that index (from 0); empty
    // outside the maneuvers.
    std::vector<Place*> Of(int maneuver) const;

    // The index of the maneuver that lists the POI; -1 when none does.
    int ManeuverOf(const Place* poi) const;

    // A cursor over one maneuver's POIs: the first, then each next; null at
    // the end, for an index outside the maneuvers, and for a next step on
    // another maneuver than the cursor's.
    Place* First(int maneuver);
    Place* Next(int maneuver);

private:
    bool Holds(int maneuver) const { return maneuver >= 0 && static_cast<size_t>(maneuver) + 1 < starts_.size(); }

    // The POIs grouped by maneuver; those of maneuver m are from starts_[m]
    // to starts_[m + 1].
    std::vector<Place*> pois_;
    std::vector<size_t> starts_;
    int cursorManeuver_ = -1;
    size_t cursor_ = 0;
};

}  // namespace hodomex
