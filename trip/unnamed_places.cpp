/*
 * Gives each place with a blank name the dictionary's word for its kind; the list forms apply the
 * same step place by place.
 */
#include "trip/unnamed_places.h"

namespace hodomex {

void NameUnnamedPlace(Place& place, const MessageDictionary& messages) {
    // Trimmed in a copy, so a place that has a name keeps its own spaces.
    String name = place.name;
    if (!name.Trim().IsEmpty()) return;
    int32_t message = kUnnamedPlaceMessage;
    if (place.var1 == "fuel") message = kUnnamedFuelMessage;
    else if (place.var1 == "parking") message = kUnnamedParkingMessage;
    place.name = messages.GetMessage(message);
}

void NameUnnamedPlaces(std::vector<std::unique_ptr<Place>>& places, const MessageDictionary& messages) {
    for (const auto& place : places) NameUnnamedPlace(*place, messages);
}

void NameUnnamedPlaces(PlaceList& places, const MessageDictionary& messages) {
    for (Place& place : places) NameUnnamedPlace(place, messages);
}

}  // namespace hodomex
