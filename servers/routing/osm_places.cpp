/*
 * Collects settlements, postal codes and the country from OSM tags, then writes them as cities and
 * postal codes into the route data. Relations are noted first, which tells the reader which ways'
 * middles to hand back; nodes and ways then add features and those middles. Finish joins the two:
 * it places each boundary at the mean of its ways' middles, drops repeated settlements and
 * averages the positions of each postal code. Calling it before the ways are read would leave the
 * boundaries without a position.
 */
#include "servers/routing/osm_places.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "servers/routing/street_names.h"

namespace hodomex::routing {

namespace {

std::string Text(const TagLookup& tags, const char* key) {
    const char* value = tags(key);
    return value ? value : "";
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Missing, unreadable and negative values become 0, and values beyond 32 bits are held at the
// largest one instead of wrapping round.
uint32_t Population(const TagLookup& tags) {
    const char* value = tags("population");
    if (!value) return 0;
    const long long number = std::strtoll(value, nullptr, 10);
    return number > 0 ? static_cast<uint32_t>(std::min<long long>(number, UINT32_MAX)) : 0;
}

// A two-letter country code as written in ISO 3166-1, else empty.
std::string CountryCode(const std::string& text) {
    if (text.size() != 2 || !std::isalpha(static_cast<unsigned char>(text[0])) ||
        !std::isalpha(static_cast<unsigned char>(text[1])))
        return {};
    return Upper(text);
}

// Entries of one name less than this far apart are one settlement.
constexpr double kOneSettlementMetres = 5000;

}  // namespace

// Accepts null, as the tag lookup gives for a missing key.
bool IsSettlementPlace(const char* place) {
    if (!place) return false;
    for (const char* kind : {"city", "town", "village", "hamlet", "suburb"})
        if (std::strcmp(place, kind) == 0) return true;
    return false;
}

void OsmPlaces::NoteRelation(const TagLookup& tags, const std::vector<int64_t>& way_ids) {
    const std::string boundary = Text(tags, "boundary");
    const std::string type = Text(tags, "type");
    if (type != "boundary" && type != "multipolygon") return;
    Boundary entry;
    entry.name = Text(tags, "name");
    entry.place = Text(tags, "place");
    entry.state = Text(tags, "addr:state");
    entry.population = Population(tags);
    if (boundary == "postal_code") entry.postal = Text(tags, "postal_code");
    if (boundary == "administrative" && Text(tags, "admin_level") == "2") {
        // The country code may stand under either key; the second is tried when the first holds no
        // two-letter code.
        entry.iso = CountryCode(Text(tags, "ISO3166-1"));
        if (entry.iso.empty()) entry.iso = CountryCode(Text(tags, "ISO3166-1:alpha2"));
    }
    const bool settlement = IsSettlementPlace(tags("place")) && !entry.name.empty();
    if (!settlement && entry.postal.empty() && entry.iso.empty()) return;
    // From here on a non-empty place marks the boundary as a settlement, which is what
    // ResolveBoundaries tests.
    if (!settlement) entry.place.clear();
    entry.ways = way_ids;
    for (int64_t id : way_ids) wanted_ways_.insert(id);
    boundaries_.push_back(std::move(entry));
}

// A lower rank is a surer position: 0 for a tagged node or area, 1 for a boundary (set in
// ResolveBoundaries), 2 for a feature that is also a highway.
void OsmPlaces::AddSettlement(const TagLookup& tags, Coord pos, int rank) {
    Settlement settlement;
    settlement.name = Text(tags, "name");
    settlement.state = Text(tags, "addr:state");
    settlement.postal = Text(tags, "postal_code");
    if (settlement.postal.empty()) settlement.postal = Text(tags, "addr:postcode");
    settlement.pos = pos;
    settlement.population = Population(tags);
    settlement.rank = rank;
    settlements_.push_back(std::move(settlement));
}

// Keeps a running sum of positions and a tally of place names for each code. Addresses add to both
// until a boundary turns up. The boundary then starts the entry afresh, and later addresses only
// raise the tally, so they no longer move the position. Further boundaries of the same code are
// averaged in. For example, 300 addresses followed by one boundary leave a count of 1, at the
// boundary's middle.
void OsmPlaces::AddPostal(const std::string& code, const std::string& place, Coord pos, bool boundary) {
    if (code.empty()) return;
    PostalArea& area = postal_[code];
    if (boundary && !area.boundary) area = PostalArea{};  // the boundary's middle replaces the addresses'
    if (area.boundary && !boundary) {
        if (!place.empty()) ++area.places[place];
        return;
    }
    area.boundary = boundary;
    area.lat += pos.lat;
    area.lon += pos.lon;
    ++area.count;
    if (!place.empty()) ++area.places[place];
}

void OsmPlaces::AddFeature(const TagLookup& tags, Coord pos) {
    // A way or node tagged as a settlement: its node gives the surer
    // position, an area's middle is the next best.
    if (IsSettlementPlace(tags("place")) && tags("name")) AddSettlement(tags, pos, tags("highway") ? 2 : 0);
    const std::string postcode = Text(tags, "addr:postcode");
    // The address must have a street too before its position counts for the postal code; its city
    // is a vote for the code's place name.
    if (!postcode.empty() && tags("addr:street")) AddPostal(postcode, Text(tags, "addr:city"), pos, false);
    if (Text(tags, "boundary") == "postal_code") AddPostal(Text(tags, "postal_code"), Text(tags, "name"), pos, true);
    const std::string country = CountryCode(Text(tags, "addr:country"));
    if (!country.empty()) ++address_countries_[country];
}

// Turns the noted boundaries into postal areas and settlements, and settles the country. It runs
// once, since a second run would add the same settlements and positions again.
void OsmPlaces::ResolveBoundaries() {
    if (resolved_) return;
    resolved_ = true;
    // The national boundary drawn most wholly in the extract is its country:
    // an extract of one country also holds pieces of its neighbours' borders.
    double best_share = 0;
    for (const Boundary& boundary : boundaries_) {
        double lat = 0, lon = 0;
        size_t present = 0;
        for (int64_t id : boundary.ways) {
            auto found = way_middles_.find(id);
            // Ways outside the extract have no middle, so the mean is taken over those present
            // only.
            if (found == way_middles_.end()) continue;
            lat += found->second.lat;
            lon += found->second.lon;
            ++present;
        }
        if (!boundary.iso.empty() && !boundary.ways.empty()) {
            const double share = double(present) / double(boundary.ways.size());
            // With 9 of 10 ways present the share is 0.9 and beats a neighbour's 2 of 40, at 0.05.
            // The comparison is strict, so a tie keeps the earlier boundary and a share of 0 never
            // wins.
            if (share > best_share) best_share = share, country_ = boundary.iso;
        }
        if (present == 0) continue;
        const Coord middle{static_cast<int32_t>(lat / double(present)), static_cast<int32_t>(lon / double(present))};
        if (!boundary.postal.empty()) AddPostal(boundary.postal, boundary.name, middle, true);
        if (!boundary.place.empty()) {
            Settlement settlement;
            settlement.name = boundary.name;
            settlement.state = boundary.state;
            settlement.pos = middle;
            settlement.population = boundary.population;
            settlement.rank = 1;
            settlements_.push_back(std::move(settlement));
        }
    }
    // Without a national boundary, the country named by the most addresses is taken.
    if (country_.empty() && !address_countries_.empty()) {
        country_ = std::max_element(address_countries_.begin(), address_countries_.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; })
                       ->first;
    }
}

// Appends to the data, so it is meant for one call after all input has been added. The country
// must be resolved before its string is stored, because each city and postal code refers to it.
void OsmPlaces::Finish(RouteData* data) {
    ResolveBoundaries();
    const uint32_t country = data->strings.Add(country_);
    // A settlement given as a node, an area and a boundary is one town: the
    // surest entry is kept.
    std::stable_sort(settlements_.begin(), settlements_.end(),
                     [](const Settlement& a, const Settlement& b) { return a.rank < b.rank; });
    // Only entries of one key can be one town: each is compared with the
    // kept ones of its key (a country repeats a name a few dozen times,
    // while it has tens of thousands of settlements).
    std::vector<const Settlement*> kept;
    // These point into settlements_, so that vector must not be sorted or grown from here on;
    // AddPostal below touches only the postal codes.
    std::unordered_map<std::string, std::vector<const Settlement*>> kept_by_key;
    for (const Settlement& settlement : settlements_) {
        std::vector<const Settlement*>& same_key = kept_by_key[PlaceKey(settlement.name)];
        const bool listed = std::any_of(same_key.begin(), same_key.end(), [&](const Settlement* other) {
            return DistanceMetres(other->pos, settlement.pos) < kOneSettlementMetres;
        });
        if (listed) continue;
        same_key.push_back(&settlement);
        kept.push_back(&settlement);
    }
    for (const Settlement* settlement : kept) {
        City city;
        city.name = data->strings.Add(settlement->name);
        city.key = data->strings.Add(PlaceKey(settlement->name));
        city.state = data->strings.Add(settlement->state);
        city.country = country;
        city.pos = settlement->pos;
        city.population = settlement->population;
        data->cities.push_back(city);
        // A settlement's own code serves only where no address or boundary gave that code. The
        // first kept settlement creates the entry, so a later one with the same code no longer
        // changes it. This has to finish before the postal codes are written out below.
        if (!settlement->postal.empty() && !postal_.count(settlement->postal))
            AddPostal(settlement->postal, settlement->name, settlement->pos, false);
    }
    for (const auto& [code, area] : postal_) {
        PostalCode postal;
        postal.code = data->strings.Add(code);
        if (!area.places.empty()) {
            // The name with the most votes becomes the code's place; a code without votes keeps
            // the default.
            auto most = std::max_element(area.places.begin(), area.places.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
            postal.place = data->strings.Add(most->first);
        }
        postal.country = country;
        // The count is at least 1 here, because AddPostal counts a position whenever it starts an
        // entry.
        postal.pos = Coord{static_cast<int32_t>(area.lat / double(area.count)),
                           static_cast<int32_t>(area.lon / double(area.count))};
        data->postal_codes.push_back(postal);
    }
}

}  // namespace hodomex::routing
