// The chosen-POI form of the OPL and DPL fields:
//   LAT_LNG,NAME,ADDRESS,CITY,STATE
// with LAT and LNG in 1/10,000 degree and every ',' inside the name and the
// address written as "--". Pages carry a chosen POI this way; any value that
// does not have this form is read as a place option value instead.
#pragma once

#include "base/place.h"
#include "base/text_string.h"

namespace hodomex {

String WritePoiPlaceField(const Place& place);

// True when `text` has the comma form (and `place` was filled from it).
bool ReadPoiCommaForm(const String& text, Place& place);

// The comma form when the text has it, else a place option value.
void ReadPoiPlaceField(const String& text, Place& place);

}  // namespace hodomex
