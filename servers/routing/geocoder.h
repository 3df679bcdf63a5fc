// Locates one end of a trip from what the user entered, by the location's
// USING word: 1 a position (snapped to the road network), 2 a street address
// with city and state or postal code, or a postal code alone, 6 a city with
// state or country. The verdict uses the location STATUS values the program
// knows: 0 resolved, 1 several cities, 2 several streets, 3 house number
// outside the street's known blocks, 4 not found, 123456 several postal
// codes; each ambiguity comes with candidates. A position resolves to the
// nearest point of any road within kSnapMetres. Quality codes of a resolved
// end: "A" address, "I" street without a usable house number, "5" postal
// code, "C" city, "L" position.
//
// Cities and postal codes are looked for in the country given (a record
// without one is of the US); outside the US the state may be left out.
//
// A city name with a state that matches no city there (not even as the
// start of a name) is looked for among the near misses in that state: the
// names a slip or two of typing away (typo_distance.h). They are answered
// as a city ambiguity marked `near_miss`, even a single one: a guess is
// offered, never taken.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "servers/routing/router.h"

namespace hodomex::routing {

inline constexpr int kUsingPosition = 1;
inline constexpr int kUsingAddress = 2;
inline constexpr int kUsingCity = 6;

inline constexpr int kStatusResolved = 0;
inline constexpr int kStatusCityAmbiguous = 1;
inline constexpr int kStatusStreetAmbiguous = 2;
inline constexpr int kStatusBlockAmbiguous = 3;
inline constexpr int kStatusNotFound = 4;
inline constexpr int kStatusPostalAmbiguous = 123456;

struct GeocodeInput {
    int using_word = 0;
    std::string address;  // "31 Main Street"
    std::string city, state, postal, country;
    Coord pos;
};

struct GeoPlace {
    std::string name, address, city, county, state, postal, country;
    Coord pos;
    uint32_t node = kNone;    // nearest graph node
    uint32_t street = kNone;  // of a resolved street address: its street (RouteData::streets)
};

struct GeocodeResult {
    int status = kStatusNotFound;
    std::string quality;
    GeoPlace place;
    std::vector<GeoPlace> candidates;
    // The candidates are near misses of the city entered, not exact matches.
    bool near_miss = false;
};

// At most this many near misses are offered, the closest first.
inline constexpr size_t kMaxNearMisses = 10;

class Geocoder {
public:
    explicit Geocoder(const Router& router);
    GeocodeResult Locate(const GeocodeInput& input) const;

private:
    const Router& router_;
    const RouteData& data_;
    PointGrid cities_;  // for the town nearest a position
    // Cities in the order of their normalised names (then of their index),
    // so that a name and every name it begins are one range.
    std::vector<uint32_t> cities_by_key_;
    // The cities of each state of each country (RegionKey), in data order, with
    // what the search for near misses of a name asks of each first.
    struct StateCity {
        uint32_t index;
        uint32_t kinds;  // CharacterKinds of its key
        uint32_t length;  // of its key
    };
    std::unordered_map<std::string, std::vector<StateCity>> cities_by_state_;
    PointGrid streets_;  // street centres, for the streets of a town
    // Streets farther than this from a town do not belong to it.
    static constexpr double kTownRadiusMetres = 12000;

    GeocodeResult LocatePosition(Coord pos) const;
    GeocodeResult LocateCity(const GeocodeInput& input) const;
    // Postal codes of the country given (any when it is empty).
    GeocodeResult LocatePostal(const std::string& postal, const std::string& country) const;
    GeocodeResult LocateAddress(const GeocodeInput& input) const;
    GeoPlace CityPlace(const City& city) const;
    GeoPlace CityCandidate(const City& city) const;
    GeoPlace PostalPlace(const PostalCode& code) const;
    void Finish(GeoPlace* place) const;
    std::vector<const City*> MatchCities(const std::string& name, const std::string& state,
                                         const std::string& country) const;
    // The cities of the state whose names are near misses of `name`, the
    // closest first, then the most populous; one entry for each town.
    std::vector<const City*> NearMissCities(const std::string& name, const std::string& state,
                                            const std::string& country) const;
    // The streets whose centre lies within kTownRadiusMetres, in data order.
    std::vector<const Street*> StreetsNear(Coord town) const;
};

}  // namespace hodomex::routing
