// A small route data set for the route server's tests, built from tagged
// ways the way the build tool reads a map:
//
// - Three Rivers, MI: South and North Main Street (so "Main Street" is two
//   streets), Portage Avenue with house numbers 110, 180 and 230, Michigan
//   Avenue and Hoffman Street; postal code 49093.
// - Centreville, MI, 8 km east: Clark Street; postal code 49032. From Three
//   Rivers either the motorway US 131 (ramps at both ends, fastest) or the
//   Old Centreville Road (shorter, slower).
// - Two towns named Springfield (MI, IL) and the postal code 49094, for the
//   city and postal-code ambiguities.
// - North of the towns one "ladder" per avoid class: two ends joined by a
//   short direct way of that class and by a longer Detour Road of a class
//   that nothing avoids; and an island reached only by ferry.
// - POIs: an inn and a fuel station in Three Rivers.
#pragma once

#include <string>
#include <vector>

#include "servers/routing/data_set_builder.h"
#include "servers/routing/gazetteer_sources.h"
#include "servers/routing/graph_builder.h"
#include "servers/routing/road_tags.h"
#include "servers/routing/street_names.h"

namespace hodomex::test_town {

using routing::Coord;

// One ladder per avoid class: the way's tags and the bit that avoids it.
struct Ladder {
    const char* direct;  // name of the direct way
    std::vector<std::pair<std::string, std::string>> tags;
    uint32_t avoidBit;
    double lat;  // the ladder's ends lie at this latitude
};

inline const std::vector<Ladder>& Ladders() {
    static const std::vector<Ladder> ladders = {
        {"Motorway Way", {{"highway", "motorway"}, {"oneway", "no"}}, routing::kAvoidMajorHighway, 42.10},
        {"Trunk Way", {{"highway", "trunk"}}, routing::kAvoidMinorHighway, 42.12},
        {"Primary Way", {{"highway", "primary"}}, routing::kAvoidThruway, 42.14},
        {"Local Way", {{"highway", "residential"}}, routing::kAvoidLocal, 42.16},
        {"Frontage Way", {{"highway", "secondary"}, {"frontage_road", "yes"}}, routing::kAvoidFrontage, 42.18},
        {"Ramp Way", {{"highway", "primary_link"}}, routing::kAvoidRamp, 42.20},
        {"Fire Way", {{"highway", "track"}}, routing::kAvoidAllfire, 42.22},
        {"Ferry Way", {{"route", "ferry"}}, routing::kAvoidFerry, 42.24},
        {"Walk Way", {{"highway", "pedestrian"}}, routing::kAvoidWalkway, 42.26},
        {"Toll Way", {{"highway", "secondary"}, {"toll", "yes"}}, routing::kAvoidToll, 42.28},
    };
    return ladders;
}
inline constexpr double kLadderWest = -85.600, kLadderEast = -85.590;

// Ends of the trips the tests ask for.
inline Coord LadderWest(const Ladder& ladder) { return Coord::FromDegrees(ladder.lat, kLadderWest); }
inline Coord LadderEast(const Ladder& ladder) { return Coord::FromDegrees(ladder.lat, kLadderEast); }
inline Coord IslandLanding() { return Coord::FromDegrees(42.32, -85.58); }
inline Coord IslandShore() { return Coord::FromDegrees(42.32, -85.60); }

class TownBuilder {
public:
    int64_t Node(double lat, double lon) {
        nodes_.push_back({++last_id_, Coord::FromDegrees(lat, lon)});
        return last_id_;
    }
    void Way(std::vector<int64_t> ids, std::vector<std::pair<std::string, std::string>> tags) {
        auto lookup = [&tags](const char* key) -> const char* {
            for (const auto& [k, v] : tags)
                if (k == key) return v.c_str();
            return nullptr;
        };
        auto attributes = routing::RoadAttributesFromTags(lookup);
        if (!attributes) return;
        std::vector<routing::SourceNode> nodes;
        for (int64_t id : ids) nodes.push_back(nodes_[static_cast<size_t>(id - 1)]);
        builder.AddWay(std::move(nodes), *attributes);
    }
    routing::GraphBuilder builder;

private:
    std::vector<routing::SourceNode> nodes_;
    int64_t last_id_ = 0;
};

inline routing::RouteData MakeTown() {
    routing::RouteData data;
    TownBuilder town;
    using Tags = std::vector<std::pair<std::string, std::string>>;
    auto street = [](const char* highway, const char* name) { return Tags{{"highway", highway}, {"name", name}}; };

    // Three Rivers.
    const int64_t sw = town.Node(41.9420, -85.6330), w = town.Node(41.9460, -85.6330),
                  nw = town.Node(41.9500, -85.6330), e = town.Node(41.9460, -85.6300),
                  se = town.Node(41.9420, -85.6300);
    town.Way({sw, w}, street("residential", "South Main Street"));
    town.Way({w, nw}, street("residential", "North Main Street"));
    town.Way({sw, se}, street("residential", "Portage Avenue"));
    town.Way({w, e}, street("secondary", "Michigan Avenue"));
    town.Way({e, se}, street("residential", "Hoffman Street"));
    town.builder.AddAddress({"Portage Avenue", 110, "49093", Coord::FromDegrees(41.9420, -85.6325)});
    town.builder.AddAddress({"Portage Avenue", 180, "49093", Coord::FromDegrees(41.9420, -85.6315)});
    town.builder.AddAddress({"Portage Avenue", 230, "49093", Coord::FromDegrees(41.9420, -85.6305)});

    // Centreville and the two roads there.
    const int64_t clarkWest = town.Node(41.9234, -85.5300), clarkEast = town.Node(41.9234, -85.5250);
    town.Way({clarkWest, clarkEast}, street("residential", "Clark Street"));
    const int64_t onRamp = town.Node(41.9250, -85.6200), offRamp = town.Node(41.9260, -85.5400);
    town.Way({se, onRamp}, Tags{{"highway", "motorway_link"}});
    town.Way({onRamp, offRamp}, Tags{{"highway", "motorway"}, {"ref", "US 131"}, {"oneway", "no"}});
    town.Way({offRamp, clarkWest}, Tags{{"highway", "motorway_link"}});
    const int64_t bend = town.Node(41.9350, -85.5800);
    town.Way({e, bend, clarkWest}, Tags{{"highway", "tertiary"}, {"name", "Old Centreville Road"}, {"maxspeed", "40"}});

    // The ladders.
    for (const Ladder& ladder : Ladders()) {
        const int64_t west = town.Node(ladder.lat, kLadderWest), east = town.Node(ladder.lat, kLadderEast);
        const int64_t north = town.Node(ladder.lat + 0.004, (kLadderWest + kLadderEast) / 2);
        Tags tags = ladder.tags;
        tags.emplace_back("name", ladder.direct);
        town.Way({west, east}, tags);
        town.Way({west, north, east}, street("secondary", "Detour Road"));
    }
    // An island reached only by ferry, with a road on each side.
    const int64_t shore = town.Node(42.32, -85.60), pier = town.Node(42.32, -85.595),
                  landing = town.Node(42.32, -85.585), island = town.Node(42.32, -85.58);
    town.Way({shore, pier}, street("secondary", "Shore Road"));
    town.Way({pier, landing}, Tags{{"route", "ferry"}, {"name", "Island Ferry"}});
    town.Way({landing, island}, street("secondary", "Island Road"));

    town.builder.AddPoi({"Riverside Inn", routing::PoiCategory::Lodging, Coord::FromDegrees(41.9440, -85.6320),
                         "Portage Avenue", "200", "Three Rivers", "MI", "49093", "269-555-0100"});
    town.builder.AddPoi({"Corner Fuel", routing::PoiCategory::Fuel, Coord::FromDegrees(41.9455, -85.6310),
                         "Michigan Avenue", "12", "Three Rivers", "MI", "49093", ""});
    town.builder.Finish(&data);

    auto city = [&](const char* name, const char* state, double lat, double lon, uint32_t population) {
        routing::City c;
        c.name = data.strings.Add(name);
        c.key = data.strings.Add(routing::PlaceKey(name));
        c.state = data.strings.Add(state);
        c.pos = Coord::FromDegrees(lat, lon);
        c.population = population;
        data.cities.push_back(c);
    };
    city("Three Rivers", "MI", 41.9439, -85.6325, 7800);
    city("Centreville", "MI", 41.9234, -85.5260, 1400);
    city("Springfield", "MI", 42.3264, -85.2392, 5200);
    city("Springfield", "IL", 39.8017, -89.6437, 114000);
    auto postal = [&](const char* code, const char* place, const char* state, double lat, double lon) {
        routing::PostalCode p;
        p.code = data.strings.Add(code);
        p.place = data.strings.Add(place);
        p.state = data.strings.Add(state);
        p.county = data.strings.Add("St. Joseph");
        p.pos = Coord::FromDegrees(lat, lon);
        data.postal_codes.push_back(p);
    };
    postal("49093", "Three Rivers", "MI", 41.9440, -85.6320);
    postal("49094", "Union City", "MI", 42.0500, -85.1300);
    postal("49032", "Centreville", "MI", 41.9234, -85.5260);
    routing::CompleteGazetteer(&data);
    routing::BuildHierarchies(&data);
    return data;
}

}  // namespace hodomex::test_town
