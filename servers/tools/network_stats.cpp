// network_stats: the figures that tell whether a road network is like
// another, for keeping the synthetic networks a fair yardstick beside real
// extracts. Reads OSM extracts as the route data build does (its car roads,
// cut into graph edges where ways meet) and prints one markdown table with
// a column per extract:
//
//   network_stats NAME=FILE [NAME=FILE]...
//
// The figures are of the extract's own box (its header's bounds, else the
// box around its roads): nodes inside it, edges with both ends inside it
// (an extract carries whole ways, which may run far out of it). Degree
// counts the edges at a graph node (a two-way street and a one-way street
// alike count once); road shares are of the length of the edges.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include "servers/routing/graph_builder.h"
#include "servers/routing/map_sources.h"
#include "servers/routing/road_components.h"

using namespace hodomex::routing;

namespace {

// One column of the table. Measure adds to the counts and sums in place, so it needs a fresh,
// zeroed Figures for each extract.
struct Figures {
    std::string name;
    uint64_t osm_nodes = 0;
    uint64_t graph_nodes = 0, edges = 0;
    double area_km2 = 0;
    double road_km = 0, one_way_km = 0;
    // Fractions of graph_nodes, not percentages. They can sum to less than 1, because a node
    // inside the box with no counted edge falls in no slot.
    std::array<double, 6> degree_share{};  // 1, 2, 3, 4, 5, 6 and more
    std::array<double, kRoadClassCount> class_km{};
    std::array<double, 4> edge_metres{};   // p10, median, mean, p90
};

// A rectangle in the integer units of Coord, borders included. It starts inside out, so an
// untouched box contains nothing and the first Include sets all four sides.
struct Box {
    int32_t south = INT32_MAX, north = INT32_MIN, west = INT32_MAX, east = INT32_MIN;
    bool Contains(Coord c) const { return c.lat >= south && c.lat <= north && c.lon >= west && c.lon <= east; }
    void Include(Coord c) {
        south = std::min(south, c.lat), north = std::max(north, c.lat);
        west = std::min(west, c.lon), east = std::max(east, c.lon);
    }
    // Treats the box as flat: the height along its west side times the width at its middle
    // latitude, since a degree of longitude shrinks towards the poles. The two latitudes are added
    // in 64 bits so that the sum cannot overflow.
    double AreaKm2() const {
        const double height = DistanceMetres({south, west}, {north, west}) / 1000;
        const auto middle = static_cast<int32_t>((int64_t{south} + north) / 2);
        return height * DistanceMetres({middle, west}, {middle, east}) / 1000;
    }
};

// The header's bounds, if it has any.
std::optional<Box> HeaderBox(const std::string& path) {
    // Asking for no entity types gives the header without decoding the map data.
    osmium::io::Reader reader(path, osmium::osm_entity_bits::nothing);
    const osmium::Box bounds = reader.header().joined_boxes();
    reader.close();
    if (!bounds.valid()) return std::nullopt;
    // Box takes south, north, west, east, while osmium's y is the latitude and x the longitude.
    return Box{bounds.bottom_left().y(), bounds.top_right().y(), bounds.bottom_left().x(), bounds.top_right().x()};
}

// Reads the file again for its nodes alone and counts those inside the box, whether or not a road
// uses them. A buffer that tests false marks the end of the data.
uint64_t CountOsmNodes(const std::string& path, const Box& box) {
    osmium::io::Reader reader(path, osmium::osm_entity_bits::node);
    uint64_t count = 0;
    while (osmium::memory::Buffer buffer = reader.read())
        for (const osmium::Node& node : buffer.select<osmium::Node>())
            if (node.location().valid() && box.Contains({node.location().y(), node.location().x()})) ++count;
    reader.close();
    return count;
}

// Fills figures from one extract, or returns false with error set. The box must be settled before
// anything is counted, as the node, edge and degree figures all refer to it.
bool Measure(const std::string& name, const std::string& path, Figures* figures, std::string& error) {
    RouteData data;
    GraphBuilder builder;
    if (!ReadOsmFile(path, &builder, nullptr, error)) return false;
    builder.Finish(&data);
    KeepRoadNetworks(&data, {0});
    if (data.nodes.empty()) {
        error = path + ": no roads";
        return false;
    }
    Box box;
    if (auto bounds = HeaderBox(path)) {
        box = *bounds;
    } else {
        // Without header bounds the box is drawn round the remaining graph nodes, so no edge is
        // skipped below.
        for (const Node& node : data.nodes) box.Include(node.pos);
    }
    figures->name = name;
    figures->area_km2 = box.AreaKm2();
    figures->osm_nodes = CountOsmNodes(path, box);

    std::vector<uint32_t> degree(data.nodes.size(), 0);
    std::vector<float> lengths;
    lengths.reserve(data.edges.size());
    double total_metres = 0;
    for (const Edge& edge : data.edges) {
        // An edge that crosses the border is dropped whole, not clipped, and adds nothing to the
        // lengths or to the degree of its inner end.
        if (!box.Contains(data.nodes[edge.from].pos) || !box.Contains(data.nodes[edge.to].pos)) continue;
        ++figures->edges;
        // A loop from a node back to itself adds nothing to the degree.
        if (edge.from != edge.to) ++degree[edge.from], ++degree[edge.to];
        const double km = edge.length_m / 1000.0;
        figures->road_km += km;
        if (edge.directions != kBoth) figures->one_way_km += km;
        figures->class_km[edge.road_class] += km;
        lengths.push_back(edge.length_m);
        total_metres += edge.length_m;
    }
    for (const Node& node : data.nodes) figures->graph_nodes += box.Contains(node.pos);
    // Degree 3 goes to slot 2, and degree 8 is capped at 6 and goes to slot 5. A degree above 0
    // means an edge with both ends in the box, so graph_nodes is not zero here.
    for (uint32_t d : degree)
        if (d > 0) figures->degree_share[std::min<uint32_t>(d, 6) - 1] += 1.0 / double(figures->graph_nodes);
    // Must come before the quantiles, where size() - 1 would wrap round on an empty list.
    if (lengths.empty()) {
        error = path + ": no roads inside its bounds";
        return false;
    }
    std::sort(lengths.begin(), lengths.end());
    // Takes the element at the position rounded down, without interpolating: of 10 lengths the
    // median is at 0.5 * 9 = 4.5, so index 4, the lower of the two middle ones.
    auto at = [&](double share) { return double(lengths[static_cast<size_t>(share * double(lengths.size() - 1))]); };
    figures->edge_metres = {at(0.1), at(0.5), total_metres / double(lengths.size()), at(0.9)};
    return true;
}

// Prints one table line, calling value once per extract; it must return a std::string.
void Row(const std::vector<Figures>& all, const char* label, const auto& value) {
    std::printf("| %s |", label);
    for (const Figures& f : all) std::printf(" %s |", value(f).c_str());
    std::printf("\n");
}

// The format must take exactly one double; text beyond 47 characters is cut off.
std::string Number(double value, const char* format = "%.0f") {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Figures> all;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Splits at the first equals sign, so a path may contain more of them but a name cannot:
        // a=b=c is name a, file b=c.
        const size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "usage: network_stats NAME=FILE [NAME=FILE]...\n");
            return 2;
        }
        Figures figures;
        std::string error;
        // The first extract that fails ends the run before any of the table is printed.
        if (!Measure(argument.substr(0, equals), argument.substr(equals + 1), &figures, error)) {
            std::fprintf(stderr, "network_stats: %s\n", error.c_str());
            return 1;
        }
        all.push_back(figures);
    }
    if (all.empty()) {
        std::fprintf(stderr, "usage: network_stats NAME=FILE [NAME=FILE]...\n");
        return 2;
    }
    std::printf("| |");
    for (const Figures& f : all) std::printf(" %s |", f.name.c_str());
    // Markdown's separator line needs one cell more than there are extracts, for the label column.
    std::printf("\n|---|");
    for (size_t i = 0; i < all.size(); ++i) std::printf("---|");
    std::printf("\n");
    Row(all, "OSM nodes", [](const Figures& f) { return Number(double(f.osm_nodes)); });
    Row(all, "graph nodes / edges", [](const Figures& f) {
        return Number(double(f.graph_nodes)) + " / " + Number(double(f.edges));
    });
    Row(all, "graph nodes per OSM node", [](const Figures& f) { return Number(double(f.graph_nodes) / double(f.osm_nodes), "%.2f"); });
    // Measure fails unless some edge lies inside the box, so graph_nodes is at least 1. Each edge
    // has two ends, so 10 edges on 8 nodes print as 1.25, a mean degree of 2.5 if none is a loop.
    Row(all, "edges per graph node", [](const Figures& f) { return Number(double(f.edges) / double(f.graph_nodes), "%.2f"); });
    Row(all, "area (km²)", [](const Figures& f) { return Number(f.area_km2); });
    Row(all, "OSM nodes per km²", [](const Figures& f) { return Number(double(f.osm_nodes) / f.area_km2, "%.1f"); });
    Row(all, "graph nodes per km²", [](const Figures& f) { return Number(double(f.graph_nodes) / f.area_km2, "%.1f"); });
    Row(all, "road km per km²", [](const Figures& f) { return Number(f.road_km / f.area_km2, "%.2f"); });
    Row(all, "one-way share of road length", [](const Figures& f) { return Number(100 * f.one_way_km / f.road_km, "%.1f %%"); });
    const char* degrees[] = {"degree 1", "degree 2", "degree 3", "degree 4", "degree 5", "degree 6+"};
    for (int d = 0; d < 6; ++d)
        Row(all, degrees[d], [d](const Figures& f) { return Number(100 * f.degree_share[d], "%.1f %%"); });
    for (int c = 0; c < kRoadClassCount; ++c) {
        // A class gets a row when at least one extract has it; the others then show 0.0 %.
        const bool present = std::any_of(all.begin(), all.end(), [c](const Figures& f) { return f.class_km[c] > 0; });
        if (!present) continue;
        const std::string label = std::string(RoadClassName(static_cast<RoadClass>(c))) + " (share of length)";
        Row(all, label.c_str(), [c](const Figures& f) { return Number(100 * f.class_km[c] / f.road_km, "%.1f %%"); });
    }
    Row(all, "edge length p10 / median / mean / p90 (m)", [](const Figures& f) {
        return Number(f.edge_metres[0]) + " / " + Number(f.edge_metres[1]) + " / " + Number(f.edge_metres[2]) + " / " +
               Number(f.edge_metres[3]);
    });
    return 0;
}
