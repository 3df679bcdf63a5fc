// Collects the roads, addresses and POIs of one map source and turns them into
// graph nodes, edges, streets with house numbers, and POIs of a RouteData.
// Source node ids are local to one builder; several sources can be added to
// the same data set one after another and are joined afterwards.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "servers/routing/road_tags.h"
#include "servers/routing/route_data.h"

namespace hodomex::routing {

struct SourceNode {
    int64_t id = 0;
    Coord pos;
};

struct AddressPoint {
    std::string street;
    uint32_t number = 0;
    std::string postal;
    Coord pos;
};

struct PoiInput {
    std::string name;
    PoiCategory category = PoiCategory::Fuel;
    Coord pos;
    std::string street, house_number, city, state, postal, phone;
};

class GraphBuilder {
public:
    void AddWay(std::vector<SourceNode> nodes, WayAttributes attributes);
    void AddAddress(AddressPoint address) { addresses_.push_back(std::move(address)); }
    void AddPoi(PoiInput poi) { pois_.push_back(std::move(poi)); }

    // Appends everything collected to `data` and empties the builder.
    void Finish(RouteData* data);

    size_t WayCount() const { return ways_.size(); }

private:
    struct Way {
        std::vector<SourceNode> nodes;
        WayAttributes attributes;
    };
    std::vector<Way> ways_;
    std::vector<AddressPoint> addresses_;
    std::vector<PoiInput> pois_;
};

// Groups the named edges of data->edges[first_edge...] into streets and
// attaches the address points to the nearest street of their name.
void BuildStreets(RouteData* data, size_t first_edge, const std::vector<AddressPoint>& addresses);

}  // namespace hodomex::routing
