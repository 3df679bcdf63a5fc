// mapgen_route_roads_check: whether the maps of routes on a route data file
// draw the route on roads. Prepares the road file from the data in memory,
// routes a few named trips and pairs of towns drawn from the data, and for
// each route and map zoom from the widest to the street draws the map's
// roads around the route's middle and its start: every point of the route
// in the picture must lie within two pixels of a drawn road, and on the
// street maps within that and the rounding of the route's points in a map
// request (1e-4 degrees: up to 7 m off).
//   mapgen_route_roads_check ROUTE_DATA
// Exits 1 when a route strays from the drawn roads.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "servers/mapgen/label_font.h"
#include "servers/mapgen/map_frame.h"
#include "servers/mapgen/map_renderer.h"
#include "servers/mapgen/road_prep.h"
#include "servers/routing/route_data_file.h"
#include "servers/routing/router.h"

namespace {

using namespace hodomex;

constexpr double kMostPixels = 2.0;
constexpr double kRoundingMetres = 7.0;
constexpr int kWidth = 600, kHeight = 400;
constexpr size_t kDrawnPairs = 40;

// The drawn roads' segments in pixels, filed under square cells.
class DrawnRoads {
public:
    DrawnRoads(const std::vector<RoadPieceView>& pieces, const MapProjection& map) {
        for (const RoadPieceView& piece : pieces) {
            for (uint32_t i = 0; i + 1 < piece.count; ++i) {
                const PixelPoint a = map.ToPixel(piece.points[i].lng * 1e-7, piece.points[i].lat * 1e-7);
                const PixelPoint b = map.ToPixel(piece.points[i + 1].lng * 1e-7, piece.points[i + 1].lat * 1e-7);
                if (std::max(a.x, b.x) < -kCell || std::min(a.x, b.x) > kWidth + kCell ||
                    std::max(a.y, b.y) < -kCell || std::min(a.y, b.y) > kHeight + kCell) {
                    continue;
                }
                const auto index = static_cast<uint32_t>(segments_.size());
                segments_.push_back({a, b});
                for (int64_t y = Cell(std::min(a.y, b.y) - kReach); y <= Cell(std::max(a.y, b.y) + kReach); ++y) {
                    for (int64_t x = Cell(std::min(a.x, b.x) - kReach); x <= Cell(std::max(a.x, b.x) + kReach);
                         ++x) {
                        cells_[Key(x, y)].push_back(index);
                    }
                }
            }
        }
    }

    // Pixels to the nearest drawn road, up to a little past the search reach.
    double Distance(const PixelPoint& p) const {
        double best = kReach + 1;
        const auto found = cells_.find(Key(Cell(p.x), Cell(p.y)));
        if (found == cells_.end()) return best;
        for (const uint32_t i : found->second) {
            const auto& [a, b] = segments_[i];
            const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
            const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
        }
        return best;
    }

private:
    static constexpr double kCell = 32;
    static constexpr double kReach = 8;
    static int64_t Cell(double at) { return static_cast<int64_t>(std::floor(at / kCell)); }
    static int64_t Key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

    std::vector<std::pair<PixelPoint, PixelPoint>> segments_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
};

struct Trip {
    std::string name;
    routing::Coord from, to;
};

const routing::City* FindCity(const routing::RouteData& data, const std::string& name, const std::string& state) {
    const routing::City* best = nullptr;
    for (const routing::City& city : data.cities) {
        if (data.Text(city.name) != name || data.Text(city.state) != state) continue;
        if (!best || city.population > best->population) best = &city;
    }
    return best;
}

std::vector<Trip> TripsOf(const routing::RouteData& data) {
    std::vector<Trip> trips;
    const char* named[][4] = {
        {"Syracuse", "NY", "Albany", "NY"},     {"Syracuse", "NY", "Utica", "NY"},
        {"Milwaukee", "WI", "Grand Rapids", "MI"}, {"Chicago", "IL", "Denver", "CO"},
        {"Three Rivers", "MI", "Kalamazoo", "MI"}, {"Vaduz", "", "Schaan", ""},
        {"Balzers", "", "Ruggell", ""},
    };
    for (const auto& trip : named) {
        const routing::City* a = FindCity(data, trip[0], trip[1]);
        const routing::City* b = FindCity(data, trip[2], trip[3]);
        if (a && b) trips.push_back({std::string(trip[0]) + " - " + trip[2], a->pos, b->pos});
    }
    // Towns of 20,000 and more, paired at random (the same pairs every run).
    std::vector<const routing::City*> towns;
    for (const routing::City& city : data.cities) {
        if (city.population >= 20000) towns.push_back(&city);
    }
    std::mt19937 random(22);
    for (size_t tries = 0; towns.size() > 1 && trips.size() < kDrawnPairs + 7 && tries < 100 * kDrawnPairs; ++tries) {
        const routing::City* a = towns[random() % towns.size()];
        const routing::City* b = towns[random() % towns.size()];
        const double km = routing::DistanceMetres(a->pos, b->pos) / 1000;
        if (a == b || km < 20 || km > 1500) continue;
        trips.push_back({std::string(data.Text(a->name)) + " " + std::string(data.Text(a->state)) + " - " +
                             std::string(data.Text(b->name)) + " " + std::string(data.Text(b->state)),
                         a->pos, b->pos});
    }
    return trips;
}

// The route's points as a map request carries them: to 1e-4 degrees.
std::vector<ScenePoint> RoutePoints(const routing::RouteAnswer& answer) {
    std::vector<ScenePoint> points;
    for (const routing::Maneuver& maneuver : answer.maneuvers) {
        for (const routing::Coord& c : maneuver.shape) {
            points.push_back(ScenePoint{std::round(c.lat * 1e-3) * 1e-4, std::round(c.lon * 1e-3) * 1e-4});
        }
    }
    return points;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mapgen_route_roads_check ROUTE_DATA\n");
        return 2;
    }
    routing::RouteData data;
    std::string error;
    if (!routing::LoadRouteData(argv[1], &data, error)) {
        std::fprintf(stderr, "mapgen_route_roads_check: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    char roadFile[] = "/tmp/route-roads-check-XXXXXX";
    const int fd = mkstemp(roadFile);
    if (fd < 0) {
        std::fprintf(stderr, "mapgen_route_roads_check: cannot make a scratch file\n");
        return 1;
    }
    close(fd);
    const bool written = WriteRoadFile(roadFile, RoadBandsFromRouteData(data, StandardRoadBands()));
    const std::unique_ptr<RoadFile> roads = written ? RoadFile::Open(roadFile) : nullptr;
    unlink(roadFile);
    if (!roads) {
        std::fprintf(stderr, "mapgen_route_roads_check: cannot prepare the road file\n");
        return 1;
    }
    // The map's names are not drawn here; the renderer only needs a font.
    const LabelFont font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const MapRenderer renderer(nullptr, font, roads.get());
    routing::Router router(data);
    routing::RouteQuery query(router);

    size_t routes = 0, maps = 0, strays = 0;
    for (const Trip& trip : TripsOf(data)) {
        const routing::RouteAnswer answer = query.Route(trip.from, trip.to, 0);
        if (!answer.found) continue;
        MapScene scene;
        scene.width = kWidth;
        scene.height = kHeight;
        scene.route = RoutePoints(answer);
        if (scene.route.size() < 2) continue;
        ++routes;
        double south = 90, north = -90, west = 180, east = -180;
        for (const ScenePoint& p : scene.route) {
            south = std::min(south, p.lat), north = std::max(north, p.lat);
            west = std::min(west, p.lng), east = std::max(east, p.lng);
        }
        const ScenePoint centres[] = {{(south + north) / 2, (west + east) / 2}, scene.route.front()};
        for (int zoom = 1; zoom <= 10; ++zoom) {
            for (const ScenePoint& centre : centres) {
                for (const MapDetail detail : {MapDetail::Low, MapDetail::Full}) {
                    scene.detail = detail;
                    const MapFrame frame(centre.lat, centre.lng, kWidth, kHeight, zoom);
                    const double allowed =
                        kMostPixels + kRoundingMetres / (frame.MilesPerPixel() * 1609.344);
                    const DrawnRoads drawn(renderer.RoadsDrawn(scene, frame), frame);
                    double worst = 0;
                    ScenePoint where{};
                    for (const ScenePoint& p : scene.route) {
                        const PixelPoint at = frame.ToPixel(p.lng, p.lat);
                        if (at.x < 0 || at.y < 0 || at.x > kWidth || at.y > kHeight) continue;
                        const double off = drawn.Distance(at);
                        if (off > worst) worst = off, where = p;
                    }
                    ++maps;
                    if (worst > allowed) {
                        ++strays;
                        std::printf("mapgen_route_roads_check: %s, zoom %d%s: the route lies %.1f px off the "
                                    "drawn roads at %.4f, %.4f\n",
                                    trip.name.c_str(), zoom, detail == MapDetail::Low ? " (low detail)" : "", worst,
                                    where.lat, where.lng);
                    }
                }
            }
        }
    }
    std::printf("mapgen_route_roads_check: %zu routes, %zu maps, %zu with the route off the drawn roads\n", routes,
                maps, strays);
    return routes > 0 && strays == 0 ? 0 : 1;
}
