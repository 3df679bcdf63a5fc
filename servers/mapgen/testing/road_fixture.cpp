/*
 * Builds a tiny routing network in memory and writes it out as prepared road bands. AddRoad gives
 * each road two new nodes and one edge, so the roads share no node and there is no junction even
 * where the street crosses the motorway. WriteRoadFixture passes that network through
 * RoadBandsFromRouteData before it reaches WriteRoadFile.
 */
#include "servers/mapgen/testing/road_fixture.h"

#include "servers/mapgen/road_prep.h"

namespace hodomex {

namespace {

void AddRoad(routing::RouteData& data, routing::RoadClass roadClass, double lat1, double lng1, double lat2,
             double lng2) {
    const auto from = static_cast<uint32_t>(data.nodes.size());
    data.nodes.push_back(routing::Node{routing::Coord::FromDegrees(lat1, lng1), from + 1});
    data.nodes.push_back(routing::Node{routing::Coord::FromDegrees(lat2, lng2), from + 2});
    routing::Edge edge;
    edge.from = from;
    edge.to = from + 1;
    // Taken before the push below, so it is the index of this edge's own point: 0 for the first
    // road, 1 for the second.
    edge.shape_begin = static_cast<uint32_t>(data.shape.size());
    // A middle point exactly on the line, which simplification drops.
    data.shape.push_back(routing::Coord::FromDegrees((lat1 + lat2) / 2, (lng1 + lng2) / 2));
    edge.shape_count = 1;
    edge.road_class = static_cast<uint8_t>(roadClass);
    // Measuring between the end nodes is enough, because the middle point adds no bend.
    edge.length_m = static_cast<float>(routing::DistanceMetres(data.nodes[from].pos, data.nodes[from + 1].pos));
    data.edges.push_back(edge);
}

}  // namespace

routing::RouteData RoadFixtureData(const RoadFixture& f) {
    routing::RouteData data;
    AddRoad(data, routing::RoadClass::Motorway, f.motorwayLat, -104.56, f.motorwayLat, -104.44);
    AddRoad(data, routing::RoadClass::Residential, 39.98, f.streetLng, 40.02, f.streetLng);
    AddRoad(data, routing::RoadClass::Residential, f.farStreetLat, 9.5, f.farStreetLat + 0.01, 9.5);
    return data;
}

bool WriteRoadFixture(const std::string& fileName, const RoadFixture& fixture) {
    return WriteRoadFile(fileName, RoadBandsFromRouteData(RoadFixtureData(fixture), StandardRoadBands()));
}

}  // namespace hodomex
