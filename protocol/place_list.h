// PlaceList: a list of Place records, class id 110 (list framing in
// object_list.h; each element a framed Place, base/place_record.cpp).
#pragma once

#include "base/place.h"
#include "protocol/typed_object_list.h"

namespace hodomex {

using PlaceList = TypedList<Place, 110>;

}  // namespace hodomex
