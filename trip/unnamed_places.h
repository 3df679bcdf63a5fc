// Places the servers know without a name of their own (a fuel station or a
// car park that its map data leaves unnamed) come with an empty name and
// their kind in var 1. They are named by their kind in the page's language,
// from the dictionary, before the page, the maps or a later request (the
// chosen place's field) use the name.
#pragma once

#include <memory>
#include <vector>

#include "base/place.h"
#include "protocol/place_list.h"
#include "services/message_dictionary.h"

namespace hodomex {

inline constexpr int32_t kUnnamedFuelMessage = 62;
inline constexpr int32_t kUnnamedParkingMessage = 63;
inline constexpr int32_t kUnnamedPlaceMessage = 64;

// The name of a place without one: "fuel" and "parking" kinds by their own
// message, any other kind by the general one. A named place keeps its name.
void NameUnnamedPlace(Place& place, const MessageDictionary& messages);
void NameUnnamedPlaces(std::vector<std::unique_ptr<Place>>& places, const MessageDictionary& messages);
void NameUnnamedPlaces(PlaceList& places, const MessageDictionary& messages);

}  // namespace hodomex
