// The English sentence of a maneuver ("Turn left onto Main St", "Take the
// I-70 exit"), its compass word, and the street the result page names as
// the trip's first street.
#pragma once

#include <cstdint>

#include "base/text_string.h"
#include "protocol/maneuver.h"
#include "protocol/maneuver_list.h"

namespace hodomex {

// Compass code 1..8 to its word ("North", "Northwest", ...); any other code,
// the unset -1 included, gives the empty text.
String GetDirectionName(int32_t direction);
String GetDirectionName(const CZLManeuver& maneuver);

// The server's narrative when it sent one, word for word; otherwise the
// sentence built from the turn type, the street, the compass word and, for
// the start and U-turn sentences, the street of the next maneuver in the
// list that holds this one. Nothing is trimmed or punctuated. Answers 0.
int BuildNarrative(const CZLManeuver& maneuver, String& sentence);

// The street of the first maneuver's sentence: the text after " on " (or
// else " onto ") up to the next " to" (or else "."); empty when the list is
// empty or the sentence has neither mark.
String FirstStreetName(const ManeuverList& maneuvers);

}  // namespace hodomex
