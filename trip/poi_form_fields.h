// The form fields of the POI choices at an end of the trip, written by the
// page's <!$GEO_OUTPUT name> items (origin first; the destination's use DPC
// and DPL):
//   origin_poi_cat_list    <SELECT name=OPC>: a "null" option (message 12),
//                          then one option per POI routing category, the
//                          end's chosen one marked SELECTED
//   origin_poi_ambig_list  the POI candidates: the chosen category hidden
//                          and <SELECT name=OPL> with one option per
//                          candidate (its place option value); without
//                          candidates "<B>No CATEGORY found.</B>"
//   origin_poi             the chosen POI: its category and its comma form
//                          (LAT_LNG,NAME,ADDRESS,CITY,STATE, base/
//                          poi_place_field.h) hidden, then its text
// Values from the request or a server are HTML-escaped; category names of
// the configuration and messages are written as they are.
#pragma once

#include <optional>

#include "base/text_string.h"
#include "services/message_dictionary.h"
#include "trip/trip_context.h"

namespace hodomex {

// The item's text, or nullopt when the item is none of these.
std::optional<String> WritePoiFormField(const String& item, const TripContext& context,
                                        const MessageDictionary& messages);

// The end's POI candidates: those of its answer location when it came back
// as a POI list, else the POIs found around it.
const PlaceList* EndPoiCandidates(const TripContext& context, int end);

}  // namespace hodomex
