/*
 * Turns the numbered stop fields of a request into trip stops, and a stop back into the fields the
 * next request sends. ReadStops walks the numbers upward, asks IsGiven whether a number holds a
 * stop, and has ReadStop fill it. ReadStop depends on its order: a later reading may overwrite the
 * place or the input kind an earlier one set. StopCarriedFields writes under the names ReadStop
 * looks up, so the two must change together.
 */
#include "trip/stop_fields.h"

#include "base/poi_place_field.h"
#include "trip/hidden_fields.h"

namespace hodomex {

namespace {

// The parts whose value makes a stop given.
constexpr const char* kGivingParts[] = {"ADDR", "CITY", "ZIP", "LL", "PL", "CAL", "SAL"};

bool Field(const FormFields& fields, int number, const char* part, String& value) {
    return fields.GetField(StopFieldName(number, part), value);
}

// State, country and category are not among the parts tried: STOP3_STATE=MI with STOP3_PC=Fuel
// makes no stop.
bool IsGiven(const FormFields& fields, int number) {
    String value;
    for (const char* part : kGivingParts) {
        if (Field(fields, number, part, value)) return true;
    }
    return false;
}

// A chosen candidate or POI may come without a usable position; such a stop must still be
// geocoded.
void SetKindFromPosition(LocationInput& stop) {
    stop.inputKind = stop.place.HasValidPosition() ? kInputLocated : kInputGeocode;
}

// The same readings as an end's fields, in the same order: a chosen city
// candidate or the typed city and state; a chosen street candidate or the
// typed address; then the postal code, the country, a chosen POI and a
// given position.
std::unique_ptr<TripStop> ReadStop(const FormFields& fields, int number) {
    auto stop = std::make_unique<TripStop>();
    LocationInput& input = stop->input;
    Place& place = input.place;
    String value;
    if (Field(fields, number, "CAL", value)) {
        ReadOptionValue(value, place);
        input.inputKind = kInputLocated;
    } else if (Field(fields, number, "CITY", value)) {
        place.city = value.ToUpper();
        input.inputKind = kInputCityState;
        if (Field(fields, number, "STATE", value)) place.state = value.ToUpper();
    }
    // Read after the city, so a typed street sets a chosen city's kind back from located to
    // geocode: the city's position is not the street's.
    if (Field(fields, number, "SAL", value)) {
        ReadOptionValue(value, place);
        SetKindFromPosition(input);
    } else if (Field(fields, number, "ADDR", value)) {
        place.address1 = value.ToUpper();
        input.inputKind = kInputGeocode;
    }
    if (Field(fields, number, "ZIP", value)) {
        place.postalCode = value;
        input.inputKind = kInputGeocode;
    }
    if (Field(fields, number, "CC", value)) place.country = value;
    if (Field(fields, number, "PC", value) && !(value == "null")) {
        input.poiCategory = value;
        // The category is stored first because this call reuses value. A chosen POI is read only
        // under a category other than "null".
        if (Field(fields, number, "PL", value)) {
            ReadPoiPlaceField(value, place);
            input.poiName = place.name;
            input.poiChosen = 1;
            input.positionGiven = 1;
            SetKindFromPosition(input);
        } else {
            input.poiSearch = 1;
        }
    }
    // Read last, so a given position decides the kind whatever came before. "423601,-710589"
    // becomes 42.3601, -71.0589; without a comma the whole text is the latitude and the longitude
    // is 0.
    if (Field(fields, number, "LL", value)) {
        const int comma = value.Find(",");
        const double latitude = value.Left(comma == String::npos ? value.Length() : comma).ToDouble();
        const double longitude = comma == String::npos ? 0.0 : value.Mid(comma + 1).ToDouble();
        place.position = LatLng(latitude * 0.0001, longitude * 0.0001);
        input.positionGiven = 1;
        input.inputKind = kInputLocated;
    }
    return stop;
}

}  // namespace

std::string StopFieldName(int number, const char* part) {
    return "STOP" + std::to_string(number) + "_" + part;
}

std::vector<std::unique_ptr<TripStop>> ReadStops(const FormFields& fields) {
    std::vector<std::unique_ptr<TripStop>> stops;
    for (int number = 1; number <= kMaxStops; ++number) {
        String dropped;
        if (IsGiven(fields, number) && !Field(fields, number, "DROP", dropped)) {
            stops.push_back(ReadStop(fields, number));
        }
    }
    return stops;
}

std::vector<std::pair<std::string, String>> StopCarriedFields(const LocationInput& stop, int number) {
    std::vector<std::pair<std::string, String>> carried;
    auto add = [&](const char* part, const String& value) {
        if (!value.IsEmpty()) carried.emplace_back(StopFieldName(number, part), value);
    };
    if (stop.poiCategory != "null" && stop.poiChosen) {
        // A copy, so that the POI's name can go into the comma form while the caller's stop stays
        // as it is.
        Place poi = stop.place;
        poi.name = stop.poiName;
        add("PC", stop.poiCategory);
        add("PL", WritePoiPlaceField(poi));
        return carried;
    }
    add("ADDR", stop.place.address1);
    add("CITY", stop.place.city);
    add("STATE", stop.place.state);
    add("ZIP", stop.place.postalCode);
    add("CC", stop.place.country);
    if (HasGivenPosition(stop)) add("LL", PositionField(stop.place.position));
    return carried;
}

}  // namespace hodomex
