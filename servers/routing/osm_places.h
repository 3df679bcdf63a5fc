// The gazetteer that an OSM extract carries itself, so that an extract alone
// serves its region: settlements (place nodes and areas, and boundaries
// tagged as a place), postal codes (from addresses' addr:postcode and from
// postal-code boundaries) and the extract's country (its national boundary's
// ISO code, else the addresses' addr:country). Boundaries are relations whose
// geometry lies in their member ways, so their middles come from a first
// pass over the relations that names the ways to remember.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "servers/routing/road_tags.h"
#include "servers/routing/route_data.h"

namespace hodomex::routing {

class OsmPlaces {
public:
    // Pass one: a relation's tags and the ways it is drawn with.
    void NoteRelation(const TagLookup& tags, const std::vector<int64_t>& way_ids);
    bool WantsWay(int64_t id) const { return wanted_ways_.count(id) > 0; }
    void AddWayMiddle(int64_t id, Coord middle) { way_middles_[id] = middle; }

    // Pass two: every tagged node and every way not a road, at its position
    // (a way's middle).
    void AddFeature(const TagLookup& tags, Coord pos);

    // After both passes: the boundaries' middles and the extract's country.
    void ResolveBoundaries();
    // The extract's country, known once the boundaries are resolved; empty
    // when the extract says none.
    const std::string& Country() const { return country_; }

    // Appends cities and postal codes, each with the extract's country, to
    // `data`; postal codes stay unsorted (CompleteGazetteer sorts them).
    void Finish(RouteData* data);

private:
    struct Settlement {
        std::string name, state, postal;
        Coord pos;
        uint32_t population = 0;
        int rank = 0;  // lower is a surer position: a node before an area
    };
    struct PostalArea {
        double lat = 0, lon = 0;
        size_t count = 0;
        std::map<std::string, size_t> places;  // addr:city seen with the code
        bool boundary = false;                 // a boundary's middle wins over addresses
    };
    struct Boundary {
        std::string name, place, postal, state;
        std::string iso;  // a national boundary's ISO 3166-1 code
        std::vector<int64_t> ways;
        uint32_t population = 0;
    };
    void AddSettlement(const TagLookup& tags, Coord pos, int rank);
    void AddPostal(const std::string& code, const std::string& place, Coord pos, bool boundary);

    std::vector<Settlement> settlements_;
    std::map<std::string, PostalArea> postal_;
    std::vector<Boundary> boundaries_;
    std::unordered_set<int64_t> wanted_ways_;
    std::unordered_map<int64_t, Coord> way_middles_;
    std::map<std::string, size_t> address_countries_;
    std::string country_;
    bool resolved_ = false;
};

// The settlement kinds of the place tag that the form finds by name.
bool IsSettlementPlace(const char* place);

}  // namespace hodomex::routing
