#include "trip/route_export.h"

#include <string_view>

namespace hodomex {

namespace {

// "NAME, ADDRESS, CITY, STATE ZIP" of the fields the end has.
std::string EndName(const LocationInput& end, const Place& found) {
    std::string name;
    auto add = [&name](const String& part, const char* separator) {
        if (part.IsEmpty()) return;
        if (!name.empty()) name += separator;
        name += part.str();
    };
    const Place& place = end.place.city.IsEmpty() && end.place.address1.IsEmpty() ? found : end.place;
    // A place found by its city alone is named after the city: once is enough.
    const String& poiName = end.poiName.IsEmpty() ? found.name : end.poiName;
    if (!(poiName == place.address1) && !(poiName == place.city)) add(poiName, ", ");
    add(place.address1, ", ");
    add(place.city, ", ");
    add(place.state, ", ");
    add(place.postalCode, " ");
    return CleanExportText(name);
}

// The length of a valid UTF-8 sequence that starts at `at`, or 0.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;         // no overlong forms
        if (lead == 0xed) high = 0x9f;        // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;        // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

std::string CleanExportText(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            ++at;
            continue;
        }
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            clean += "\xef\xbf\xbd";
            ++at;
            continue;
        }
        clean.append(text, at, length);
        at += length;
    }
    return clean;
}

double TrackMiles(const std::vector<LatLng>& track) {
    double miles = 0;
    for (size_t i = 1; i < track.size(); ++i) miles += track[i - 1].Distance(track[i]);
    return miles;
}

RouteExport GatherRouteExport(const TripState& trip, const LocationInput& origin, const LocationInput& destination) {
    RouteExport route;
    route.origin = {trip.ends[0].kept.position, EndName(origin, trip.ends[0].kept)};
    route.destination = {trip.ends[1].kept.position, EndName(destination, trip.ends[1].kept)};
    for (const auto& stop : trip.stops) {
        route.stops.push_back({stop->state.kept.position, EndName(stop->input, stop->state.kept)});
    }
    for (const CZLManeuver& maneuver : trip.maneuvers) {
        const CZLLatLngArray& shape = maneuver.GetShape();
        const size_t before = route.track.size();
        shape.AppendPositionsTo(route.track);
        if (route.track.size() == before) continue;  // a maneuver without a place to stand on
        route.maneuvers.push_back({route.track[before], CleanExportText(maneuver.GetNarrative().str())});
    }
    // Consecutive maneuvers share the point where one ends and the next
    // starts; the track goes through it once.
    std::vector<LatLng> track;
    track.reserve(route.track.size());
    for (const LatLng& point : route.track) {
        if (track.empty() || !(track.back() == point)) track.push_back(point);
    }
    route.track = std::move(track);
    return route;
}

}  // namespace hodomex
