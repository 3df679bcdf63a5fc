// The $GEO_IF keys the trip application answers, tried before those of the
// application base. Names ignore case; the first matching key wins:
//   addr2addr, addr2addrFailed           door-to-door flag, route-failed flag
//   origin_/dest_block_ambig, _street_ambig, _zip_ambig   the end's flags
//   origin_/dest_poi_cat_selected        a POI category is chosen
//   origin_/dest_poi_ambig               the end is POI-ambiguous
//   origin_/dest_near_miss               the city list holds near misses of the name typed
//   dest_ambig, origin_ambig             city list, POI-ambiguous, block or street flag
//   text_results, overview_results, turn_results   display mode 0, 1, 2
//   origin_/dest_error_maxed             error distance above its maximum
//   glrd_routing                         always
//   origin_/dest_address_quality         quality code holds A, L or I
//   origin_/dest_zip4_, _zip2_, _zip_, _city_quality   code "4", "2", "Z", "C"
//   isPOIRadEnglish                      the POI radius is in miles
//   isCurrentPOIDescChecked              the current POI descriptor's category is selected
//   stops_reordered (ours)               the route server put the stops in the best order
#pragma once

#include <functional>
#include <optional>

#include "base/text_string.h"
#include "trip/trip_context.h"

namespace hodomex {

// Whether the "map_poi_descriptors_loop" has a current category that is
// selected; the points-of-interest layer answers it (false before the loop).
using PoiDescriptorCheck = std::function<bool()>;

// The key's truth, or nullopt when the key is none of the trip's.
std::optional<bool> EvaluateTripCondition(const String& key, const TripContext& context,
                                          const PoiDescriptorCheck& currentPoiDescriptorChecked = {});

}  // namespace hodomex
