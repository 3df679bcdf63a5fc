#include "servers/routing/geocoder.h"

#include <algorithm>

#include "servers/routing/street_names.h"
#include "servers/routing/typo_distance.h"

namespace hodomex::routing {

namespace {

// Upper case of ASCII and of the Latin-1 letters written in UTF-8 (the
// names of much of Europe: "Städtle" becomes "STÄDTLE", not "STäDTLE").
std::string Upper(std::string_view text) {
    std::string result(text);
    for (size_t i = 0; i < result.size(); ++i) {
        const auto c = static_cast<unsigned char>(result[i]);
        if (c == 0xC3 && i + 1 < result.size()) {
            const auto next = static_cast<unsigned char>(result[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) result[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        } else {
            result[i] = static_cast<char>(std::toupper(c));
        }
    }
    return result;
}

// The country asked for as its two-letter code; empty asks for any.
std::string WantedCountry(const std::string& country) {
    std::string c = Upper(country);
    if (c == "USA" || c == "UNITED STATES") return "US";
    return c;
}

// A record without a country is of the US gazetteer, as before cities and
// postal codes carried one.
std::string RecordCountry(std::string_view country) { return country.empty() ? "US" : Upper(country); }

bool CountryMatches(const std::string& wanted, std::string_view record) {
    return wanted.empty() || RecordCountry(record) == wanted;
}

// The key of the cities of one state of one country.
std::string RegionKey(std::string_view country, std::string_view state) {
    return RecordCountry(country) + "/" + Upper(state);
}

// Whether the words of `part` appear together, as whole words, in `whole`.
bool ContainsWords(std::string_view whole, std::string_view part) {
    if (part.empty()) return false;
    for (size_t at = whole.find(part); at != std::string_view::npos; at = whole.find(part, at + 1)) {
        bool starts = at == 0 || whole[at - 1] == ' ';
        bool ends = at + part.size() == whole.size() || whole[at + part.size()] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

std::vector<Coord> CityPositions(const RouteData& data) {
    std::vector<Coord> points;
    for (const City& city : data.cities) points.push_back(city.pos);
    return points;
}

std::vector<Coord> StreetCentres(const RouteData& data) {
    std::vector<Coord> points;
    for (const Street& street : data.streets) points.push_back(street.center);
    return points;
}

std::vector<uint32_t> CitiesByKey(const RouteData& data) {
    std::vector<uint32_t> order(data.cities.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&data](uint32_t a, uint32_t b) {
        std::string_view ka = data.Text(data.cities[a].key), kb = data.Text(data.cities[b].key);
        return ka != kb ? ka < kb : a < b;
    });
    return order;
}

// Entries of one name in one state less than this far apart are one town.
constexpr double kOneTownMetres = 10000;

}  // namespace

Geocoder::Geocoder(const Router& router)
    : router_(router),
      data_(router.Data()),
      cities_(CityPositions(router.Data()), 0.1),
      cities_by_key_(CitiesByKey(router.Data())),
      streets_(StreetCentres(router.Data()), 0.1) {
    for (uint32_t i = 0; i < data_.cities.size(); ++i) {
        const std::string_view key = data_.Text(data_.cities[i].key);
        cities_by_state_[RegionKey(data_.Text(data_.cities[i].country), data_.Text(data_.cities[i].state))].push_back(
            StateCity{i, CharacterKinds(key), static_cast<uint32_t>(key.size())});
    }
}

GeocodeResult Geocoder::Locate(const GeocodeInput& input) const {
    if (input.using_word == kUsingPosition) return LocatePosition(input.pos);
    if (input.using_word == kUsingCity) return LocateCity(input);
    if (!input.address.empty()) return LocateAddress(input);
    if (!input.postal.empty()) return LocatePostal(input.postal, input.country);
    if (!input.city.empty()) return LocateCity(input);
    return GeocodeResult{};
}

void Geocoder::Finish(GeoPlace* place) const {
    if (auto node = router_.NearestNode(place->pos)) place->node = *node;
    if (place->country.empty()) place->country = "US";
}

GeoPlace Geocoder::CityPlace(const City& city) const {
    GeoPlace place;
    place.name = Upper(data_.Text(city.name));
    place.city = place.name;
    place.state = std::string(data_.Text(city.state));
    place.county = std::string(data_.Text(city.county));
    place.postal = std::string(data_.Text(city.postal));
    place.country = RecordCountry(data_.Text(city.country));
    place.pos = city.pos;
    Finish(&place);
    return place;
}

// The program lists a candidate by its texts in order (name, address,
// city, state, postal code, county, country) and reads back from the one
// chosen its position, city, state and postal code. A city is listed as
// "SPRINGFIELD, MA, HAMPDEN": the name once, as the city, with the county
// to tell apart towns of one name in one state; one postal code among a
// town's many, or the country, would only lengthen the list.
GeoPlace Geocoder::CityCandidate(const City& city) const {
    GeoPlace place = CityPlace(city);
    place.name.clear();
    place.postal.clear();
    place.country.clear();
    place.county = Upper(place.county);
    return place;
}

GeoPlace Geocoder::PostalPlace(const PostalCode& code) const {
    GeoPlace place;
    place.postal = std::string(data_.Text(code.code));
    place.name = place.postal;
    place.city = Upper(data_.Text(code.place));
    place.state = std::string(data_.Text(code.state));
    place.county = std::string(data_.Text(code.county));
    place.country = RecordCountry(data_.Text(code.country));
    place.pos = code.pos;
    Finish(&place);
    return place;
}

GeocodeResult Geocoder::LocatePosition(Coord pos) const {
    GeocodeResult result;
    // Onto the nearest point of a road, which may lie between two far nodes.
    auto snap = router_.SnapToEdge(pos, kSnapMetres);
    if (!snap) return result;  // too far from any road
    auto node = router_.NearestNode(snap->pos);
    if (!node) return result;
    result.status = kStatusResolved;
    // One-letter codes are assigned by count: GCC 12 warns falsely (-Wrestrict)
    // on assigning such a literal.
    result.quality.assign(1, 'L');
    result.place.pos = snap->pos;
    result.place.node = *node;
    result.place.country = "US";
    // The nearest town names the place.
    const City* nearest = nullptr;
    double best = 1e300;
    for (uint32_t index : cities_.Nearest(pos, 1)) {
        nearest = &data_.cities[index];
        best = DistanceMetres(nearest->pos, pos);
    }
    if (nearest && best < 30000) {
        GeoPlace town = CityPlace(*nearest);
        result.place.city = town.city;
        result.place.state = town.state;
        result.place.county = town.county;
        result.place.postal = town.postal;
        result.place.country = town.country;
    }
    return result;
}

std::vector<const City*> Geocoder::MatchCities(const std::string& name, const std::string& state,
                                               const std::string& country) const {
    std::string key = PlaceKey(name), wanted_state = Upper(state), wanted_country = WantedCountry(country);
    // The names that begin with the key follow it in the sorted order; in
    // data order within each list, as a walk of every city would find them.
    auto begin = std::lower_bound(cities_by_key_.begin(), cities_by_key_.end(), key,
                                  [this](uint32_t city, const std::string& k) { return data_.Text(data_.cities[city].key) < k; });
    std::vector<uint32_t> exact, prefix;
    for (auto it = begin; it != cities_by_key_.end(); ++it) {
        const City& city = data_.cities[*it];
        std::string_view city_key = data_.Text(city.key);
        if (city_key.substr(0, key.size()) != key) break;
        if (!wanted_state.empty() && Upper(data_.Text(city.state)) != wanted_state) continue;
        if (!CountryMatches(wanted_country, data_.Text(city.country))) continue;
        (city_key == key ? exact : prefix).push_back(*it);
    }
    std::vector<uint32_t>& indexes = exact.empty() ? prefix : exact;
    std::sort(indexes.begin(), indexes.end());
    std::vector<const City*> chosen;
    chosen.reserve(indexes.size());
    for (uint32_t index : indexes) chosen.push_back(&data_.cities[index]);
    std::sort(chosen.begin(), chosen.end(), [](const City* a, const City* b) { return a->population > b->population; });
    return chosen;
}

std::vector<const City*> Geocoder::NearMissCities(const std::string& name, const std::string& state,
                                                  const std::string& country) const {
    const std::string key = PlaceKey(name), wanted_country = RecordCountry(WantedCountry(country));
    const size_t limit = TypoLimit(key.size());
    // In the US the near misses are looked for in the state given; elsewhere
    // a state is not needed, and the cities without one are the country's.
    if (limit == 0 || (wanted_country == "US" && state.empty())) return {};
    const auto state_cities = cities_by_state_.find(RegionKey(wanted_country, state));
    if (state_cities == cities_by_state_.end()) return {};
    struct NearMiss {
        const City* city;
        size_t distance;
    };
    std::vector<NearMiss> found;
    const uint32_t kinds = CharacterKinds(key);
    for (const StateCity& entry : state_cities->second) {
        const size_t apart = entry.length > key.size() ? entry.length - key.size() : key.size() - entry.length;
        if (apart > limit || !KindsWithinLimit(kinds, entry.kinds, limit)) continue;
        const City& city = data_.cities[entry.index];
        const size_t distance = TypoDistance(key, data_.Text(city.key), limit);
        if (distance <= limit) found.push_back({&city, distance});
    }
    std::stable_sort(found.begin(), found.end(), [](const NearMiss& a, const NearMiss& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.city->population > b.city->population;
    });
    // A town listed twice (two entries of one name close together) is
    // offered once, by its most populous entry, which sorts first.
    std::vector<const City*> chosen;
    for (const NearMiss& miss : found) {
        const bool listed = std::any_of(chosen.begin(), chosen.end(), [&](const City* city) {
            return data_.Text(city->key) == data_.Text(miss.city->key) && DistanceMetres(city->pos, miss.city->pos) < kOneTownMetres;
        });
        if (!listed) chosen.push_back(miss.city);
        if (chosen.size() == kMaxNearMisses) break;
    }
    return chosen;
}

std::vector<const Street*> Geocoder::StreetsNear(Coord town) const {
    // The grid measures in the local plane, a little off the great circle:
    // it is asked a little wider and each street then measured exactly.
    std::vector<uint32_t> indexes = streets_.Within(town, kTownRadiusMetres * 1.05 / kMetresPerDegreeOfLatitude);
    std::sort(indexes.begin(), indexes.end());
    std::vector<const Street*> near;
    for (uint32_t index : indexes) {
        const Street& street = data_.streets[index];
        if (DistanceMetres(street.center, town) <= kTownRadiusMetres) near.push_back(&street);
    }
    return near;
}

GeocodeResult Geocoder::LocateCity(const GeocodeInput& input) const {
    GeocodeResult result;
    if (input.city.empty()) return result;
    std::vector<const City*> found = MatchCities(input.city, input.state, input.country);
    if (found.empty()) {
        const std::vector<const City*> near = NearMissCities(input.city, input.state, input.country);
        if (near.empty()) return result;
        result.status = kStatusCityAmbiguous;
        result.near_miss = true;
        for (const City* city : near) result.candidates.push_back(CityCandidate(*city));
        return result;
    }
    // Several entries of one name in one state (or, outside the US, one
    // country) close together are one town.
    const bool one_region = !input.state.empty() || (!input.country.empty() && WantedCountry(input.country) != "US");
    if (found.size() > 1 && one_region &&
        std::all_of(found.begin(), found.end(),
                    [&](const City* c) { return DistanceMetres(c->pos, found[0]->pos) < kOneTownMetres; }))
        found.erase(found.begin() + 1, found.end());
    if (found.size() == 1) {
        result.status = kStatusResolved;
        result.quality.assign(1, 'C');
        result.place = CityPlace(*found[0]);
        return result;
    }
    result.status = kStatusCityAmbiguous;
    for (size_t i = 0; i < found.size() && i < 50; ++i) result.candidates.push_back(CityCandidate(*found[i]));
    return result;
}

GeocodeResult Geocoder::LocatePostal(const std::string& postal, const std::string& country) const {
    const std::string wanted_country = WantedCountry(country);
    GeocodeResult result;
    std::string code = postal.substr(0, postal.find('-'));  // ZIP+4 counts by its ZIP
    auto begin = std::lower_bound(data_.postal_codes.begin(), data_.postal_codes.end(), code,
                                  [this](const PostalCode& p, const std::string& c) { return data_.Text(p.code) < c; });
    std::vector<const PostalCode*> matches;
    for (auto it = begin; it != data_.postal_codes.end() && data_.Text(it->code).substr(0, code.size()) == code; ++it)
        if (CountryMatches(wanted_country, data_.Text(it->country))) matches.push_back(&*it);
    if (matches.empty() || code.empty()) return result;
    if (matches.size() == 1 || data_.Text(matches[0]->code) == code) {
        result.status = kStatusResolved;
        result.quality.assign(1, '5');
        result.place = PostalPlace(*matches[0]);
        return result;
    }
    // Only part of a code: every code it starts is a candidate.
    result.status = kStatusPostalAmbiguous;
    for (size_t i = 0; i < matches.size() && i < 50; ++i) result.candidates.push_back(PostalPlace(*matches[i]));
    return result;
}

GeocodeResult Geocoder::LocateAddress(const GeocodeInput& input) const {
    // First the town: by postal code, else by city and state.
    GeocodeResult town;
    if (!input.postal.empty()) town = LocatePostal(input.postal, input.country);
    if (town.status != kStatusResolved && !input.city.empty()) town = LocateCity(input);
    if (town.status != kStatusResolved) return town;

    uint32_t number = 0;
    std::string street_text;
    SplitHouseNumber(input.address, &number, &street_text);
    // Outside the US the number follows the street: "Städtle 1".
    if (number == 0 && town.place.country != "US") SplitTrailingHouseNumber(input.address, &number, &street_text);
    std::string key = StreetKey(street_text);
    const std::vector<const Street*> near = StreetsNear(town.place.pos);
    std::vector<const Street*> exact, partial;
    for (const Street* street : near) {
        std::string_view street_key = data_.Text(street->key);
        if (street_key == key) exact.push_back(street);
        else if (ContainsWords(street_key, key))
            partial.push_back(street);
    }
    if (near.empty()) return town;  // no street data here: the town itself, quality "C"
    auto& found = exact.empty() ? partial : exact;
    auto street_place = [&](const Street& street, Coord pos, const std::string& address, bool candidate = false) {
        GeoPlace place = town.place;
        // A candidate is listed by its address alone, not by a name repeating it.
        place.name = candidate ? std::string() : address;
        place.address = address;
        if (!data_.Text(street.postal).empty()) place.postal = std::string(data_.Text(street.postal));
        place.pos = pos;
        Finish(&place);
        return place;
    };
    GeocodeResult result;
    if (found.empty()) return result;
    if (found.size() > 1) {
        result.status = kStatusStreetAmbiguous;
        for (const Street* street : found)
            result.candidates.push_back(street_place(*street, street->center, Upper(data_.Text(street->name)), true));
        return result;
    }
    const Street& street = *found[0];
    std::string name = Upper(data_.Text(street.name));
    const HouseNumber* numbers = data_.numbers.data() + street.numbers_begin;
    const uint32_t count = street.numbers_count;
    if (number == 0 || count == 0) {
        result.status = kStatusResolved;
        result.quality.assign(1, 'I');
        result.place = street_place(street, street.center, name);
        result.place.street = static_cast<uint32_t>(&street - data_.streets.data());
        return result;
    }
    // A number outside the street's known blocks (hundreds) is offered the
    // blocks it has; one in a known block but past its known numbers lies
    // at the nearest of them.
    if (number / 100 < numbers[0].number / 100 || number / 100 > numbers[count - 1].number / 100) {
        result.status = kStatusBlockAmbiguous;
        uint32_t last_block = UINT32_MAX;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t block = numbers[i].number / 100 * 100;
            if (block == last_block) continue;
            last_block = block;
            std::string range = std::to_string(block);
            range.append("-").append(std::to_string(block + 99)).append(" ").append(name);
            result.candidates.push_back(street_place(street, numbers[i].pos, range, true));
        }
        return result;
    }
    // Inside: between the two nearest known numbers, by number.
    uint32_t upper = 0;
    while (upper + 1 < count && numbers[upper].number < number) ++upper;
    Coord pos = numbers[upper].pos;
    if (numbers[upper].number > number && upper > 0) {
        const HouseNumber& a = numbers[upper - 1];
        const HouseNumber& b = numbers[upper];
        double t = double(number - a.number) / double(b.number - a.number);
        pos = Coord{static_cast<int32_t>(a.pos.lat + t * (b.pos.lat - a.pos.lat)),
                    static_cast<int32_t>(a.pos.lon + t * (b.pos.lon - a.pos.lon))};
    }
    result.status = kStatusResolved;
    result.quality.assign(1, 'A');
    std::string address = std::to_string(number);
    address.append(" ").append(name);
    result.place = street_place(street, pos, address);
    result.place.street = static_cast<uint32_t>(&street - data_.streets.data());
    return result;
}

}  // namespace hodomex::routing
