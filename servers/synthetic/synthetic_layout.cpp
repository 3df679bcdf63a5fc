#include "servers/synthetic/synthetic_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "servers/synthetic/synthetic_names.h"

namespace hodomex::synthetic {

namespace {

constexpr int64_t kCellMetres = 10000;
constexpr int64_t kGridMetres = 2000;         // section roads
constexpr int64_t kGridPerCell = kCellMetres / kGridMetres;
constexpr int64_t kMotorwaySpacing = 50000;
constexpr int64_t kMotorwayOffset = 23000;    // past each 50 km line: between section roads, clear of towns
constexpr int64_t kCarriageway = 20;          // each carriageway's distance from the middle
constexpr int64_t kRampReach = 600;           // where a ramp leaves or joins, from the crossing
constexpr int64_t kTerminal = 300;            // where a ramp meets the crossing road
constexpr int64_t kBlockMetres = 125;
constexpr int64_t kBendMetres = 40;           // the most a bend strays from a straight grid road
constexpr double kMetresPerDegree = 111195.0;
constexpr double kMiddleLat = 5.0, kMiddleLon = 20.0;

uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

uint64_t Hash(uint64_t seed, uint64_t kind, uint64_t a, uint64_t b) {
    return Mix(Mix(Mix(seed ^ (kind << 56)) ^ a) ^ (b * 0x632be59bd9b4e019ULL));
}

enum HashKind : uint64_t { kTownSize = 1, kTownName, kTownPopulation, kBend };

struct Metres {
    int64_t x = 0, y = 0;
};

// Walks the recipe once; with a sink, writes what the sink wants, without
// one only counts the nodes. Node ids of what several parts share (grid
// crossings, the bends and junctions inside grid pieces, interchange
// terminals) follow from their place; every other node is numbered in the
// order of its town or motorway.
class Layout {
public:
    Layout(const LayoutSize& size, ExtractSink* sink, bool nodes, bool ways)
        : seed_(size.seed),
          cells_(std::max<uint32_t>(1, size.cells)),
          pieces_(int64_t{cells_} * kGridPerCell),
          lines_(pieces_ + 1),
          side_(int64_t{cells_} * kCellMetres),
          sink_(sink),
          nodes_pass_(nodes),
          ways_pass_(ways && sink != nullptr) {
        motorways_ = side_ >= kMotorwayOffset + 1000 ? (side_ - kMotorwayOffset - 1000) / kMotorwaySpacing + 1 : 0;
        interchanges_ = side_ > 1000 ? (side_ - 1000) / kMotorwaySpacing : 0;
        horizontal_base_ = 1 + lines_ * lines_;
        vertical_base_ = horizontal_base_ + pieces_ * lines_;
        terminal_base_ = vertical_base_ + lines_ * pieces_;
        next_node_ = terminal_base_ + 2 * motorways_ * interchanges_ * 2;
    }

    void Run() {
        if (nodes_pass_) GridNodes();
        if (ways_pass_) GridWays();
        for (uint32_t cy = 0; cy < cells_; ++cy)
            for (uint32_t cx = 0; cx < cells_; ++cx) Town(cx, cy);
        for (int axis = 0; axis < 2; ++axis)
            for (int64_t m = 0; m < motorways_; ++m) Motorway(axis, m);
    }

    uint64_t NodeCount() const { return node_count_; }

private:
    uint64_t seed_;
    uint32_t cells_;
    int64_t pieces_, lines_, side_;
    int64_t motorways_ = 0, interchanges_ = 0;
    int64_t horizontal_base_ = 0, vertical_base_ = 0, terminal_base_ = 0, next_node_ = 0, next_way_ = 1;
    ExtractSink* sink_;
    bool nodes_pass_, ways_pass_;
    uint64_t node_count_ = 0;

    LatLon ToLatLon(Metres p) const {
        const double lat = kMiddleLat + double(p.y - side_ / 2) / kMetresPerDegree;
        const double lon = kMiddleLon + double(p.x - side_ / 2) / (kMetresPerDegree * std::cos(lat * M_PI / 180));
        return {lat, lon};
    }

    template <typename MakeTags>
    void NodeAt(int64_t id, Metres p, const MakeTags& make_tags) {
        ++node_count_;
        if (sink_ && nodes_pass_) sink_->Node(id, ToLatLon(p), make_tags());
    }
    void NodeAt(int64_t id, Metres p) {
        NodeAt(id, p, [] { return Tags{}; });
    }
    void WayOf(const std::vector<int64_t>& nodes, const Tags& tags) { sink_->Way(next_way_++, nodes, tags); }

    // --- The grid --------------------------------------------------------
    // Line `k` of either direction: a primary road every 15th, a secondary
    // every 5th, a section road otherwise.
    static const char* LineClass(int64_t k) {
        return k % 15 == 0 ? "primary" : k % 5 == 0 ? "secondary" : "unclassified";
    }
    static Tags LineTags(int64_t k, bool east_west) {
        const std::string number = std::to_string(k);
        Tags tags{{"highway", LineClass(k)}};
        if (k % 15 == 0) {
            tags.emplace_back("name", "Highway " + number);
            tags.emplace_back("ref", number);
        } else if (k % 5 == 0) {
            tags.emplace_back("name", "County Road " + number);
            tags.emplace_back("ref", "CR " + number);
        } else {
            tags.emplace_back("name", (east_west ? "Township Road " : "Range Road ") + number);
        }
        return tags;
    }
    int64_t Crossing(int64_t a, int64_t b) const { return 1 + a * lines_ + b; }

    // The motorway of one direction whose middle lies at `position`, or -1.
    int64_t MotorwayAt(int64_t position) const {
        if (position < kMotorwayOffset || (position - kMotorwayOffset) % kMotorwaySpacing != 0) return -1;
        const int64_t m = (position - kMotorwayOffset) / kMotorwaySpacing;
        return m < motorways_ ? m : -1;
    }
    // The interchange row of a grid road at `position` (counted from 1), or 0.
    int64_t InterchangeRow(int64_t position) const {
        if (position == 0 || position % kMotorwaySpacing != 0) return 0;
        const int64_t j = position / kMotorwaySpacing;
        return j <= interchanges_ ? j : 0;
    }
    int64_t Terminal(int axis, int64_t motorway, int64_t row, int side) const {
        return terminal_base_ + ((axis * motorways_ + motorway) * interchanges_ + (row - 1)) * 2 + side;
    }

    struct Interior {
        int64_t id;
        Metres pos;
    };
    // The nodes inside grid piece (a, b) in driving order from its lower
    // crossing: ramp terminals where a motorway crosses on a 50 km line, a
    // junction where a town's middle street leads in, else a bend on
    // secondary and primary roads; section road pieces are straight.
    std::vector<Interior> PieceInterior(bool east_west, int64_t a, int64_t b) const {
        // along: the coordinate that runs along the piece; across: the other.
        const int64_t along = (east_west ? a : b) * kGridMetres, across = (east_west ? b : a) * kGridMetres;
        const int64_t line = east_west ? b : a, step = east_west ? a : b;
        auto at = [&](int64_t along_at, int64_t across_at) {
            return east_west ? Metres{along_at, across_at} : Metres{across_at, along_at};
        };
        const int64_t middle = along + kGridMetres / 2;
        // Motorways of the other direction cross at a piece's middle.
        const int64_t motorway = MotorwayAt(middle), row = InterchangeRow(across);
        if (motorway >= 0 && row > 0) {
            // A north-south motorway is axis 0; its terminals lie west (0)
            // and east (1) of it; an east-west one is axis 1, its terminal
            // 1 south of it and 0 north.
            const int axis = east_west ? 0 : 1;
            const int first = east_west ? 0 : 1;
            return {{Terminal(axis, motorway, row, first), at(middle - kTerminal, across)},
                    {Terminal(axis, motorway, row, 1 - first), at(middle + kTerminal, across)}};
        }
        const int64_t id = east_west ? horizontal_base_ + a * lines_ + b : vertical_base_ + a * pieces_ + b;
        if (IsTownJunction(east_west, a, b)) return {{id, at(middle, across)}};
        if (line % kGridPerCell == 0) {
            const auto bend = static_cast<int64_t>(Hash(seed_, kBend, uint64_t(line) * 2 + east_west, uint64_t(step)) %
                                                   (2 * kBendMetres + 1)) -
                              kBendMetres;
            return {{id, at(middle, across + bend)}};
        }
        return {};
    }
    // A town's Main Street meets the section roads west and east of it in
    // the middle of their pieces, its Central Avenue those south and north.
    bool IsTownJunction(bool east_west, int64_t a, int64_t b) const {
        const int64_t along = east_west ? a : b, across = east_west ? b : a;
        return along % kGridPerCell == 2 && (across % kGridPerCell == 2 || across % kGridPerCell == 3);
    }

    void GridNodes() {
        for (int64_t a = 0; a < lines_; ++a)
            for (int64_t b = 0; b < lines_; ++b) NodeAt(Crossing(a, b), {a * kGridMetres, b * kGridMetres});
        for (int64_t a = 0; a < pieces_; ++a)
            for (int64_t b = 0; b < lines_; ++b)
                for (const Interior& node : PieceInterior(true, a, b))
                    if (node.id < terminal_base_) NodeAt(node.id, node.pos);
        for (int64_t a = 0; a < lines_; ++a)
            for (int64_t b = 0; b < pieces_; ++b)
                for (const Interior& node : PieceInterior(false, a, b))
                    if (node.id < terminal_base_) NodeAt(node.id, node.pos);
        // The terminals in their own id order.
        for (int axis = 0; axis < 2; ++axis)
            for (int64_t m = 0; m < motorways_; ++m)
                for (int64_t row = 1; row <= interchanges_; ++row)
                    for (int side = 0; side < 2; ++side) {
                        const int64_t middle = kMotorwayOffset + m * kMotorwaySpacing, cross = row * kMotorwaySpacing;
                        const int64_t offset = side == 0 ? -kTerminal : kTerminal;
                        // Axis 0: west/east of a north-south motorway; axis
                        // 1: north/south of an east-west one.
                        NodeAt(Terminal(axis, m, row, side),
                               axis == 0 ? Metres{middle + offset, cross} : Metres{cross, middle - offset});
                    }
    }

    // Each grid line as ways of one cell (10 km) each.
    void GridWays() {
        for (int east_west = 1; east_west >= 0; --east_west) {
            for (int64_t line = 0; line < lines_; ++line) {
                const Tags tags = LineTags(line, east_west != 0);
                for (int64_t cell = 0; cell < cells_; ++cell) {
                    std::vector<int64_t> nodes;
                    for (int64_t step = cell * kGridPerCell; step <= (cell + 1) * kGridPerCell; ++step) {
                        nodes.push_back(east_west ? Crossing(step, line) : Crossing(line, step));
                        if (step == (cell + 1) * kGridPerCell) break;
                        const auto inside = east_west ? PieceInterior(true, step, line) : PieceInterior(false, line, step);
                        for (const Interior& node : inside) nodes.push_back(node.id);
                    }
                    WayOf(nodes, tags);
                }
            }
        }
    }

    // --- Towns -----------------------------------------------------------
    void Town(uint32_t cx, uint32_t cy) {
        const int64_t blocks = 6 + 2 * int64_t(Hash(seed_, kTownSize, cx, cy) % 5);
        const int64_t half = blocks * kBlockMetres / 2;
        const int64_t core = kBlockMetres * (blocks / 4);
        const Metres middle{cx * kCellMetres + kCellMetres / 2, cy * kCellMetres + kCellMetres / 2};
        const int64_t n = blocks + 1;  // streets each way
        const int64_t base = next_node_;
        next_node_ += n * n + 4 * n + 2;
        const std::string name = TownName(Hash(seed_, kTownName, cx, cy));
        // Neighbours east, west, north and south differ by 1 or 2 (mod 5).
        const uint32_t colour = (cx + 2 * cy) % kNameColours;
        char postal[24];
        std::snprintf(postal, sizeof postal, "%05llu", 10000ULL + uint64_t(cy) * cells_ + cx);
        auto crossing = [&](int64_t i, int64_t k) { return base + i * n + k; };
        auto position = [&](int64_t i, int64_t k) {
            return Metres{middle.x - half + i * kBlockMetres, middle.y - half + k * kBlockMetres};
        };
        if (nodes_pass_) {
            for (int64_t i = 0; i < n; ++i)
                for (int64_t k = 0; k < n; ++k) NodeAt(crossing(i, k), position(i, k));
            // House numbers near both ends of every street, odd on the left.
            int64_t id = base + n * n;
            for (int east_west = 0; east_west < 2; ++east_west)
                for (int64_t line = 0; line < n; ++line)
                    for (int end = 0; end < 2; ++end) {
                        const int64_t along = end == 0 ? 10 : blocks * kBlockMetres - 10;
                        const uint32_t number = uint32_t(100 * (along / kBlockMetres) + 1 + 2 * ((along % kBlockMetres) * 49 / kBlockMetres));
                        const Metres start = position(east_west ? 0 : line, east_west ? line : 0);
                        const Metres at = east_west ? Metres{start.x + along, start.y + 12}
                                                    : Metres{start.x - 12, start.y + along};
                        const std::string street = east_west ? StreetName(uint32_t(line), uint32_t(n), colour)
                                                             : AvenueName(uint32_t(line), uint32_t(n), colour);
                        NodeAt(id++, at, [&] {
                            return Tags{{"addr:housenumber", std::to_string(number)},
                                        {"addr:street", street},
                                        {"addr:city", name},
                                        {"addr:postcode", postal},
                                        {"addr:country", kSyntheticCountry}};
                        });
                    }
            NodeAt(id++, {middle.x + 20, middle.y + 20}, [&] {
                return Tags{{"place", "town"},
                            {"name", name},
                            {"population", std::to_string(500 + Hash(seed_, kTownPopulation, cx, cy) % 20000)},
                            {"addr:postcode", postal}};
            });
            NodeAt(id++, {middle.x + kBlockMetres / 2, middle.y + 15}, [&] {
                return Tags{{"amenity", "fuel"},
                            {"name", name + " Fuel"},
                            {"addr:street", StreetName(uint32_t(blocks / 2), uint32_t(n), colour)},
                            {"addr:housenumber", std::to_string(100 * (blocks / 2) + 1)},
                            {"addr:city", name},
                            {"addr:postcode", postal},
                            {"addr:country", kSyntheticCountry}};
            });
        }
        if (!ways_pass_) return;
        // The junctions where the middle streets meet the section roads.
        const int64_t a = int64_t{cx} * kGridPerCell + 2, b = int64_t{cy} * kGridPerCell + 2;
        const int64_t west = vertical_base_ + a * pieces_ + b, east = vertical_base_ + (a + 1) * pieces_ + b;
        const int64_t south = horizontal_base_ + a * lines_ + b, north = horizontal_base_ + a * lines_ + b + 1;
        for (int east_west = 0; east_west < 2; ++east_west) {
            for (int64_t line = 0; line < n; ++line) {
                std::vector<int64_t> nodes;
                const bool main = line == blocks / 2;
                if (main) nodes.push_back(east_west ? west : south);
                for (int64_t step = 0; step < n; ++step)
                    nodes.push_back(east_west ? crossing(step, line) : crossing(line, step));
                if (main) nodes.push_back(east_west ? east : north);
                const std::string street = east_west ? StreetName(uint32_t(line), uint32_t(n), colour)
                                                     : AvenueName(uint32_t(line), uint32_t(n), colour);
                Tags tags{{"highway", main ? "tertiary" : "residential"}, {"name", street}};
                const int64_t offset = line * kBlockMetres - half;
                if (std::abs(offset) >= core) {
                    WayOf(nodes, tags);
                    continue;
                }
                // Inside the core the street is one way, alternately each
                // direction; its two ends outside stay two way.
                const size_t skip = main ? 1 : 0;
                const size_t enter = skip + size_t((half - core) / kBlockMetres);
                const size_t leave = skip + size_t((half + core) / kBlockMetres);
                WayOf({nodes.begin(), nodes.begin() + long(enter) + 1}, tags);
                std::vector<int64_t> one_way(nodes.begin() + long(enter), nodes.begin() + long(leave) + 1);
                if (line % 2 == 1) std::reverse(one_way.begin(), one_way.end());
                Tags one_way_tags = tags;
                one_way_tags.emplace_back("oneway", "yes");
                WayOf(one_way, one_way_tags);
                WayOf({nodes.begin() + long(leave), nodes.end()}, tags);
            }
        }
    }

    // --- Motorways -------------------------------------------------------
    // Axis 0 runs north, axis 1 east. In the motorway's own frame `along`
    // runs with carriageway 0 and `across` to its right (right-hand
    // traffic: carriageway 0 lies at +20 m, carriageway 1 at -20 m).
    void Motorway(int axis, int64_t m) {
        const int64_t middle = kMotorwayOffset + m * kMotorwaySpacing;
        auto at = [&](int64_t along, int64_t across) {
            return axis == 0 ? Metres{middle + across, along} : Metres{along, middle - across};
        };
        std::vector<int64_t> stations;
        for (int64_t along = 0; along <= side_; along += 1000) stations.push_back(along);
        for (int64_t row = 1; row <= interchanges_; ++row) {
            stations.push_back(row * kMotorwaySpacing - kRampReach);
            stations.push_back(row * kMotorwaySpacing + kRampReach);
        }
        std::sort(stations.begin(), stations.end());
        const auto count = int64_t(stations.size());
        const int64_t base = next_node_;
        next_node_ += 2 * count + 4 * interchanges_;
        auto station_node = [&](int carriageway, int64_t along) {
            const auto index = std::lower_bound(stations.begin(), stations.end(), along) - stations.begin();
            return base + carriageway * count + index;
        };
        const int64_t ramp_base = base + 2 * count;
        if (nodes_pass_) {
            for (int carriageway = 0; carriageway < 2; ++carriageway)
                for (int64_t along : stations)
                    NodeAt(station_node(carriageway, along), at(along, carriageway == 0 ? kCarriageway : -kCarriageway));
            for (int64_t row = 1; row <= interchanges_; ++row) {
                const int64_t cross = row * kMotorwaySpacing, id = ramp_base + (row - 1) * 4;
                NodeAt(id + 0, at(cross - 250, 150));   // off carriageway 0
                NodeAt(id + 1, at(cross + 250, 150));   // on to carriageway 0
                NodeAt(id + 2, at(cross + 250, -150));  // off carriageway 1
                NodeAt(id + 3, at(cross - 250, -150));  // on to carriageway 1
            }
        }
        if (!ways_pass_) return;
        const std::string ref = "M " + std::to_string(2 * m + 1 + axis);
        const Tags tags{{"highway", "motorway"}, {"ref", ref}, {"oneway", "yes"}};
        for (int carriageway = 0; carriageway < 2; ++carriageway) {
            for (int64_t start = 0; start < side_; start += kCellMetres) {
                std::vector<int64_t> nodes;
                for (int64_t along : stations)
                    if (along >= start && along <= start + kCellMetres) nodes.push_back(station_node(carriageway, along));
                if (carriageway == 1) std::reverse(nodes.begin(), nodes.end());
                WayOf(nodes, tags);
            }
        }
        // The carriageways meet at the edges of the area, so that no piece
        // of either is cut off.
        WayOf({station_node(1, 0), station_node(0, 0)}, tags);
        WayOf({station_node(0, side_), station_node(1, side_)}, tags);
        const Tags ramp{{"highway", "motorway_link"}, {"oneway", "yes"}};
        for (int64_t row = 1; row <= interchanges_; ++row) {
            const int64_t cross = row * kMotorwaySpacing, id = ramp_base + (row - 1) * 4;
            // Terminal 1 lies on the right of carriageway 0, terminal 0 on
            // the right of carriageway 1.
            const int64_t right = Terminal(axis, m, row, 1), left = Terminal(axis, m, row, 0);
            WayOf({station_node(0, cross - kRampReach), id + 0, right}, ramp);
            WayOf({right, id + 1, station_node(0, cross + kRampReach)}, ramp);
            WayOf({station_node(1, cross + kRampReach), id + 2, left}, ramp);
            WayOf({left, id + 3, station_node(1, cross - kRampReach)}, ramp);
        }
    }
};

}  // namespace

void EmitLayout(const LayoutSize& size, ExtractSink& sink) {
    // Nodes first, then the ways in a second walk that numbers everything
    // the same way.
    if (sink.WantsNodes()) Layout(size, &sink, true, false).Run();
    if (sink.WantsWays()) Layout(size, &sink, false, true).Run();
}

uint64_t CountLayoutNodes(const LayoutSize& size) {
    Layout layout(size, nullptr, true, false);
    layout.Run();
    return layout.NodeCount();
}

uint32_t CellsForNodeCount(uint64_t nodes, uint64_t seed) {
    const uint64_t one = CountLayoutNodes({1, seed});
    auto cells = static_cast<uint32_t>(std::max(1.0, std::floor(std::sqrt(double(nodes) / double(one)))));
    while (CountLayoutNodes({cells, seed}) < nodes) ++cells;
    while (cells > 1 && CountLayoutNodes({cells - 1, seed}) >= nodes) --cells;
    return cells;
}

}  // namespace hodomex::synthetic
