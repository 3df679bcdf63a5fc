// A route drawn on a map of any scale lies on roads the map draws: the roads
// of its classes that the map's band leaves out are drawn where it drives.
#include "servers/mapgen/route_roads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "servers/mapgen/label_font.h"
#include "servers/mapgen/map_frame.h"
#include "servers/mapgen/map_renderer.h"
#include "servers/mapgen/road_prep.h"
#include "servers/mapgen/road_style.h"
#include "servers/mapgen/testing/png_probe.h"
#include "servers/mapgen/testing/scratch_dir.h"

namespace hodomex {
namespace {

using routing::Coord;
using routing::RoadClass;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr double kCentreLat = 40.0, kCentreLng = -104.5;

// One road of the route data, with every point of its line.
void AddRoad(routing::RouteData& data, RoadClass roadClass, const std::vector<Coord>& line) {
    const auto from = static_cast<uint32_t>(data.nodes.size());
    data.nodes.push_back(routing::Node{line.front(), -1});
    data.nodes.push_back(routing::Node{line.back(), -2});
    routing::Edge edge;
    edge.from = from;
    edge.to = from + 1;
    edge.shape_begin = static_cast<uint32_t>(data.shape.size());
    data.shape.insert(data.shape.end(), line.begin() + 1, line.end() - 1);
    edge.shape_count = static_cast<uint32_t>(line.size() - 2);
    edge.road_class = static_cast<uint8_t>(roadClass);
    edge.flags = routing::kEdgeGenerated;
    data.edges.push_back(edge);
}

// A road winding round the parallel `lat` from 105 W to 104 W, some 3 km
// to either side, as the generated roads between towns do.
std::vector<Coord> WindingRoad(double lat) {
    std::vector<Coord> line;
    for (int i = 0; i <= 200; ++i) {
        const double lng = -105.0 + i * 0.005;
        line.push_back(Coord::FromDegrees(lat + 0.03 * std::sin(i * M_PI / 25), lng));
    }
    return line;
}

std::vector<Coord> StraightRoad(double lat1, double lng1, double lat2, double lng2) {
    std::vector<Coord> line;
    for (int i = 0; i <= 20; ++i) {
        line.push_back(Coord::FromDegrees(lat1 + (lat2 - lat1) * i / 20, lng1 + (lng2 - lng1) * i / 20));
    }
    return line;
}

ScenePoint At(const Coord& c) { return ScenePoint{c.lat * 1e-7, c.lon * 1e-7}; }

double PixelDistance(const PixelPoint& p, const PixelPoint& a, const PixelPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

double DistanceToRoads(const PixelPoint& p, const std::vector<RoadPieceView>& pieces, const MapProjection& map) {
    double best = std::numeric_limits<double>::infinity();
    for (const RoadPieceView& piece : pieces) {
        for (uint32_t i = 0; i + 1 < piece.count; ++i) {
            const PixelPoint a = map.ToPixel(piece.points[i].lng * 1e-7, piece.points[i].lat * 1e-7);
            const PixelPoint b = map.ToPixel(piece.points[i + 1].lng * 1e-7, piece.points[i + 1].lat * 1e-7);
            best = std::min(best, PixelDistance(p, a, b));
        }
    }
    return best;
}

bool AnyOfClass(const std::vector<RoadPieceView>& pieces, RoadClass roadClass, double lat, double lngFrom,
                double lngTo) {
    for (const RoadPieceView& piece : pieces) {
        if (piece.roadClass != static_cast<uint8_t>(roadClass)) continue;
        for (uint32_t i = 0; i < piece.count; ++i) {
            const double pLat = piece.points[i].lat * 1e-7, pLng = piece.points[i].lng * 1e-7;
            if (std::abs(pLat - lat) < 0.05 && pLng >= lngFrom && pLng <= lngTo) return true;
        }
    }
    return false;
}

class RouteRoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        routing::RouteData data;
        // The route's road: a primary road, then a street to its end.
        route_ = WindingRoad(kCentreLat);
        AddRoad(data, RoadClass::Primary, route_);
        const std::vector<Coord> street = StraightRoad(kCentreLat, -104.0, kCentreLat + 0.05, -104.0);
        AddRoad(data, RoadClass::Residential, street);
        // A primary road of no use to the route, a primary road across it and
        // a motorway the route keeps off.
        AddRoad(data, RoadClass::Primary, WindingRoad(kCentreLat + 0.3));
        AddRoad(data, RoadClass::Primary, StraightRoad(kCentreLat - 0.3, -104.5, kCentreLat + 0.2, -104.5));
        AddRoad(data, RoadClass::Motorway, StraightRoad(kCentreLat - 0.2, -105.0, kCentreLat - 0.2, -104.0));

        street_ = street;

        const std::string file = TemporaryFileName("route-roads");
        ASSERT_TRUE(WriteRoadFile(file, RoadBandsFromRouteData(data, StandardRoadBands())));
        roads_ = RoadFile::Open(file);
        unlink(file.c_str());
        ASSERT_TRUE(roads_);
    }

    // The route drives the primary road from its point `start` on (a tenth
    // of the way: 20), then the street: the points the router gives.
    // With `partWay`, it starts halfway between two points of the road.
    MapScene Scene(MapDetail detail, size_t start = 20, bool partWay = false) const {
        MapScene scene;
        scene.width = 600;
        scene.height = 400;
        scene.detail = detail;
        if (partWay) {
            const ScenePoint a = At(route_[start - 1]), b = At(route_[start]);
            scene.route.push_back(ScenePoint{(a.lat + b.lat) / 2, (a.lng + b.lng) / 2});
        }
        for (size_t i = start; i < route_.size(); ++i) scene.route.push_back(At(route_[i]));
        for (size_t i = 1; i < street_.size(); ++i) scene.route.push_back(At(street_[i]));
        return scene;
    }

    std::vector<Coord> route_;
    std::vector<Coord> street_;
    std::unique_ptr<RoadFile> roads_;
    LabelFont font_{kFont};
};

TEST_F(RouteRoadsTest, EveryPointOfTheRouteLiesOnADrawnRoadAtEveryScale) {
    const MapRenderer renderer(nullptr, font_, roads_.get());
    // From a tenth of the way, and from a third of the way: some way into
    // the road's first stretch in the road file, less than half of which
    // the route then drives; and from between two of the road's points.
    for (int zoom = 3; zoom <= 10; ++zoom) {
        for (const MapDetail detail : {MapDetail::Low, MapDetail::Medium, MapDetail::Full}) {
            for (const auto& [start, partWay] : {std::pair{20u, false}, {70u, false}, {71u, true}}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " detail " << static_cast<int>(detail)
                                            << " from point " << start << (partWay ? " part of the way" : ""));
            const MapScene scene = Scene(detail, start, partWay);
            // Centred on the route's end, where the street is, and on its start.
            for (const ScenePoint& centre : {ScenePoint{kCentreLat, -104.02}, scene.route.front()}) {
                const MapFrame frame(centre.lat, centre.lng, scene.width, scene.height, zoom);
                const std::vector<RoadPieceView> drawn = renderer.RoadsDrawn(scene, frame);
                double worst = 0;
                for (const ScenePoint& p : scene.route) {
                    const PixelPoint at = frame.ToPixel(p.lng, p.lat);
                    if (at.x < 0 || at.y < 0 || at.x > scene.width || at.y > scene.height) continue;
                    worst = std::max(worst, DistanceToRoads(at, drawn, frame));
                }
                EXPECT_LE(worst, 2.0) << "centred on " << centre.lat << ", " << centre.lng;
            }
            }
        }
    }
}

TEST_F(RouteRoadsTest, AWideMapDrawsTheRoutesRoadsAndLeavesOutTheOthersOfTheirClass) {
    const MapRenderer renderer(nullptr, font_, roads_.get());
    const MapScene scene = Scene(MapDetail::Full);
    const MapFrame frame(kCentreLat, kCentreLng, scene.width, scene.height, 5);
    ASSERT_EQ(roads_->BandClassMask(roads_->ChooseBand(frame.MilesPerPixel() * 1609.344)) &
                  (1u << static_cast<unsigned>(RoadClass::Primary)),
              0u)
        << "a map of this scale draws no primary roads of its own";
    const std::vector<RoadPieceView> drawn = renderer.RoadsDrawn(scene, frame);
    // The route's primary road is drawn, also a little before the route
    // joins it; the other primary roads and the crossing one are not.
    EXPECT_TRUE(AnyOfClass(drawn, RoadClass::Primary, kCentreLat, -105.0, -104.91));
    EXPECT_FALSE(AnyOfClass(drawn, RoadClass::Primary, kCentreLat + 0.3, -105.0, -104.0));
    EXPECT_FALSE(AnyOfClass(drawn, RoadClass::Primary, kCentreLat - 0.25, -104.51, -104.49));
    EXPECT_TRUE(AnyOfClass(drawn, RoadClass::Motorway, kCentreLat - 0.2, -105.0, -104.0));

    // In the picture: the road where the route has not joined it yet.
    const Surface picture = DecodePng(renderer.RenderPng(scene, frame));
    ASSERT_TRUE(picture);
    const std::vector<Coord> road = WindingRoad(kCentreLat);
    const PixelPoint before = frame.ToPixel(road[10].lon * 1e-7, road[10].lat * 1e-7);
    EXPECT_TRUE(ColourNear(picture.get(), before.x, before.y, StyleOf(RoadClass::Primary).fill, 1, 40));
}

TEST(RouteRoadPieces, NoRouteOrTheFinestBandFindsNothing) {
    routing::RouteData data;
    AddRoad(data, RoadClass::Primary, WindingRoad(kCentreLat));
    const std::string file = TemporaryFileName("route-roads");
    ASSERT_TRUE(WriteRoadFile(file, RoadBandsFromRouteData(data, StandardRoadBands())));
    const std::unique_ptr<RoadFile> roads = RoadFile::Open(file);
    unlink(file.c_str());
    ASSERT_TRUE(roads);
    const MapFrame frame(kCentreLat, kCentreLng, 600, 400, 5);
    std::vector<ScenePoint> route;
    for (const Coord& c : WindingRoad(kCentreLat)) route.push_back(At(c));
    EXPECT_FALSE(RouteRoadPieces(*roads, roads->BandCount() - 1, route, frame, 2).empty());
    EXPECT_TRUE(RouteRoadPieces(*roads, 0, route, frame, 2).empty());
    EXPECT_TRUE(RouteRoadPieces(*roads, roads->BandCount() - 1, {route.front()}, frame, 2).empty());
}

}  // namespace
}  // namespace hodomex
