// ManeuverList: a list of CZLManeuver records, class id 100 (list framing in
// object_list.h). The next maneuver of a maneuver is the next element of the
// list that holds it.
#pragma once

#include "protocol/maneuver.h"
#include "protocol/typed_object_list.h"

namespace hodomex {

using ManeuverList = TypedList<CZLManeuver, 100>;

}  // namespace hodomex
