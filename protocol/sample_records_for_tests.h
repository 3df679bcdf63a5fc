// Filled-in records shared by the protocol tests: every field away from its
// default, so a round trip that drops or swaps one shows.
#pragma once

#include <memory>

#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/ticket.h"
#include "protocol/trek.h"
#include "protocol/trovanel.h"

namespace hodomex::samples {

inline Place NamedPlace(const char* name, double lat, double lng) {
    Place place;
    place.name = name;
    place.position = LatLng(lat, lng);
    place.number = 4;
    place.iconId = 9;
    place.city = "Troy";
    place.state = "NY";
    // 1.25 has an exact binary form, so rounding cannot disturb a comparison after a round trip.
    place.value = 1.25f;
    return place;
}

// The number of points sets the length of the shape, so maneuvers of different lengths can be put
// in one leg; 0 adds no points.
inline CZLManeuver Maneuver(const char* narrative, int points) {
    CZLManeuver maneuver;
    maneuver.SetNarrative(narrative);
    maneuver.SetStreet("Main St");
    maneuver.SetStreetChanged(true);
    maneuver.SetTurnType(3);
    maneuver.SetDistance(1.25f);
    maneuver.SetSeconds(89);
    maneuver.SetDirection(5);
    // Each point differs from the one before in both coordinates, so a lost or reordered point
    // shows: the third is 42.002, -73.502.
    for (int i = 0; i < points; ++i) maneuver.GetShape().AddPosition(LatLng(42.0 + i * 0.001, -73.5 - i * 0.001));
    return maneuver;
}

// Nests lists on both sides: two locations with one candidate each, and one leg whose two
// maneuvers have three and two points.
inline CZLTrek Trek() {
    CZLTrek trek;
    trek.SetResult(0);
    trek.SetFlag(kTrekShortest);
    trek.SetLanguage(3);
    trek.SetRegion("US");
    for (const char* name : {"origin", "destination"}) {
        auto location = std::make_unique<TrekLocation>();
        // The cast selects the assignment of the Place base, so only that part is copied; the
        // location's own fields are set below.
        static_cast<Place&>(*location) = NamedPlace(name, 42.65, -73.75);
        location->SetStatus(2);
        location->SetUsing(1);
        location->GetCandidates().Append(std::make_unique<Place>(NamedPlace("candidate", 42.1, -73.2)));
        trek.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    leg->GetManeuvers().Append(std::make_unique<CZLManeuver>(Maneuver("Start out", 3)));
    leg->GetManeuvers().Append(std::make_unique<CZLManeuver>(Maneuver("Turn left", 2)));
    trek.GetLegs().Append(std::move(leg));
    return trek;
}

inline Ticket SampleTicket() {
    Ticket ticket;
    ticket.number = 77;
    // A negative value shows whether the sign survives.
    ticket.word2 = -2;
    ticket.word3 = 3;
    ticket.host = "127.0.0.1";
    // Above 32767, so a port that is treated as a signed short somewhere would come back as
    // -25535.
    ticket.port = 40001;
    return ticket;
}

inline Response SampleResponse() {
    Response response;
    response.word1 = 1;
    response.word2 = 2;
    // A failure code, so the sample also shows that places and image travel with an unsuccessful
    // answer.
    response.returnCode = 1200;
    response.positionChanged = 1;
    response.position = LatLng(40.5, -74.25);
    response.zoomLevel = 7;
    response.text1 = "first";
    response.text2 = "second";
    // The explicit length of 6 keeps the zero byte and the byte after it; built from the bare
    // literal, the string would end after four characters.
    response.image.SetData(std::string("\x89PNG\0\x01", 6));
    response.places.Append(std::make_unique<Place>(NamedPlace("found", 40.4, -74.2)));
    return response;
}

// Fills the caller's object in place, so an object of a derived class can be passed as well. It
// expects a fresh one: the lists are appended to, and a second call would leave two import files
// and two places to draw, but still one display type.
inline void FillTrovanel(Trovanel& search) {
    search.SetSearchPosition(LatLng(41.0, -73.0));
    search.SetSearchRadius(2.5f);
    search.SetResultLimit(20);
    search.dataSet = "US";
    search.word6 = 6;
    search.short12 = 12;
    auto file = std::make_unique<ImportFile>();
    file->fileName = "roads.dat";
    search.importFiles.Append(std::move(file));
    search.drawPlaces.Append(std::make_unique<Place>(NamedPlace("draw", 41.1, -73.1)));
    search.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 1));
    search.searchPlace = NamedPlace("here", 41.0, -73.0);
}

}  // namespace hodomex::samples
