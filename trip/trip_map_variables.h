// The map variables of the result page:
//
//   $GEO_OVERVIEW_MAP            <IMG SRC = "URL" HEIGHT=h WIDTH=w> with the
//                                trip map size, "" without the map
//   $GEO_ORIGIN_MAP, $GEO_DESTINATION_MAP   the same with the thumbnail size
//   $GEO_..._MAP_URL             the map URL alone, or ""
//   $GEO_TRIP_MAP_HEIGHT/_WIDTH  BestFitHeight/BestFitWidth, "%d"
//   $GEO_THUMBNAIL_HEIGHT/_WIDTH PlaceHeight/PlaceWidth, "%d"
//   $GEO_MANEUVER_THUMBNAIL      the URL of the current maneuver's map, or ""
#pragma once

#include <functional>

#include "template/variable_table.h"
#include "trip/trip_maps.h"
#include "trip/trip_state.h"

namespace hodomex {

// What the map variables read, as it stands when a variable is read.
struct MapVariableSources {
    const TripMaps& maps;
    const TripState& trip;
};

// Each name with its handler, handed to `take` in the order above. The
// handlers read `sources`, which must outlive them (each holds only a
// reference to it and the function that makes its value, so that making
// them allocates nothing).
void ForEachMapVariable(const MapVariableSources& sources,
                        const std::function<void(const char* name, VariableTable::Handler handler)>& take);

}  // namespace hodomex
