/*
 * Splits stored ways into graph edges at their ends and shared nodes, then groups the named edges
 * into streets and gives those streets their house numbers. Ways, addresses and POIs pile up in
 * the builder until Finish appends them to the data set. Finish writes nodes, shape points and
 * edges first, because BuildStreets reads the new edges back from the data. Streets grow as
 * drafts, one set per street key, and a grid of cells finds the drafts near a point.
 */
#include "servers/routing/graph_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "servers/routing/street_names.h"

namespace hodomex::routing {

void GraphBuilder::AddWay(std::vector<SourceNode> nodes, WayAttributes attributes) {
    // Consecutive repeats of a node add nothing.
    nodes.erase(std::unique(nodes.begin(), nodes.end(),
                            [](const SourceNode& a, const SourceNode& b) { return a.id == b.id; }),
                nodes.end());
    // Finish relies on this minimum: it takes front() and back() of each way and starts its edge
    // loop at the second node.
    if (nodes.size() < 2) return;
    ways_.push_back(Way{std::move(nodes), std::move(attributes)});
}

void GraphBuilder::Finish(RouteData* data) {
    // A node becomes a graph node where a way ends or where ways meet.
    std::unordered_map<int64_t, uint32_t> uses;
    for (const Way& way : ways_) {
        for (const SourceNode& node : way.nodes) ++uses[node.id];
        // The extra 2 lifts a way's end to at least 3, while an inner node seen once stays at 1.
        // An inner node shared by two ways, or passed twice by one, reaches 2, the threshold for a
        // split below.
        uses[way.nodes.front().id] += 2;
        uses[way.nodes.back().id] += 2;
    }
    std::unordered_map<int64_t, uint32_t> graph_node;
    auto node_of = [&](const SourceNode& node) {
        // The size is read before the push, so a new node gets exactly the index it is about to
        // occupy.
        auto [it, added] = graph_node.emplace(node.id, static_cast<uint32_t>(data->nodes.size()));
        if (added) data->nodes.push_back(Node{node.pos, node.id});
        return it->second;
    };
    // Edges already in the data came from earlier calls; BuildStreets must start after them.
    size_t first_edge = data->edges.size();
    for (const Way& way : ways_) {
        const WayAttributes& a = way.attributes;
        uint32_t name = data->strings.Add(a.name);
        uint32_t ref = data->strings.Add(a.ref);
        size_t start = 0;
        for (size_t i = 1; i < way.nodes.size(); ++i) {
            // For nodes A B C D where only C is shared, i = 2 closes edge A-C with B as its one
            // shape point, and i = 3 closes C-D with none.
            if (uses[way.nodes[i].id] < 2 && i + 1 < way.nodes.size()) continue;
            Edge edge;
            edge.from = node_of(way.nodes[start]);
            edge.to = node_of(way.nodes[i]);
            edge.shape_begin = static_cast<uint32_t>(data->shape.size());
            double length = 0;
            for (size_t k = start + 1; k <= i; ++k) {
                length += DistanceMetres(way.nodes[k - 1].pos, way.nodes[k].pos);
                // Only inner points go into the shape; the two ends are already held by the edge's
                // graph nodes.
                if (k < i) data->shape.push_back(way.nodes[k].pos);
            }
            edge.shape_count = static_cast<uint32_t>(i - start - 1);
            edge.length_m = static_cast<float>(length);
            edge.name = name;
            edge.ref = ref;
            edge.avoid_bits = a.avoid_bits;
            edge.road_class = static_cast<uint8_t>(a.road_class);
            edge.speed_kmh = a.speed_kmh;
            edge.directions = a.directions;
            edge.flags = a.flags;
            data->edges.push_back(edge);
            start = i;
        }
    }
    BuildStreets(data, first_edge, addresses_);
    for (const PoiInput& input : pois_) {
        Poi poi;
        poi.name = data->strings.Add(input.name);
        poi.category = static_cast<uint8_t>(input.category);
        poi.pos = input.pos;
        poi.street = data->strings.Add(input.street);
        poi.house_number = data->strings.Add(input.house_number);
        poi.city = data->strings.Add(input.city);
        poi.state = data->strings.Add(input.state);
        poi.postal = data->strings.Add(input.postal);
        poi.phone = data->strings.Add(input.phone);
        data->pois.push_back(poi);
    }
    // Without this a second Finish would append the same input again.
    ways_.clear();
    addresses_.clear();
    pois_.clear();
}

namespace {

// Edges of one name further apart than this belong to different streets.
constexpr double kStreetGapMetres = 3000;

struct StreetDraft {
    std::string key;
    uint32_t name;
    // The box starts inside out, so the first Include sets both corners. GapTo needs at least one
    // included point, since std::clamp requires low <= high.
    Coord south_west{INT32_MAX, INT32_MAX}, north_east{INT32_MIN, INT32_MIN};
    double lat_sum = 0, lon_sum = 0;
    int points = 0;
    std::vector<HouseNumber> numbers;
    std::string postal;

    void Include(Coord c) {
        south_west.lat = std::min(south_west.lat, c.lat);
        south_west.lon = std::min(south_west.lon, c.lon);
        north_east.lat = std::max(north_east.lat, c.lat);
        north_east.lon = std::max(north_east.lon, c.lon);
        lat_sum += c.LatDegrees();
        lon_sum += c.LonDegrees();
        ++points;
    }
    // Measures to the closest point of the bounding box, not to the road itself; for a point
    // inside the box the closest point is the point itself.
    double GapTo(Coord c) const {
        Coord nearest{std::clamp(c.lat, south_west.lat, north_east.lat), std::clamp(c.lon, south_west.lon, north_east.lon)};
        return DistanceMetres(nearest, c);
    }
};

// The drafts of one key, found by the grid cells their boxes touch, so that
// a name that a country repeats in every town is not compared across the
// country at each edge.
class KeyDrafts {
public:
    std::vector<StreetDraft> list;

    // Indexes of the drafts whose box may lie within kStreetGapMetres of
    // `c`, in ascending order.
    std::vector<uint32_t> Near(Coord c) const {
        const int64_t cy = CellOf(c.lat), cx = CellOf(c.lon);
        const double cosine = std::max(0.01, std::cos(c.LatDegrees() * M_PI / 180));
        // Cells get narrower in metres away from the equator, so the number of columns to search
        // grows. At latitude 0 a cell is about 3336 m wide and reach is 1 + 1 = 2; at 60 degrees
        // it is half that and reach is 2 + 1 = 3. The 0.01 floor on the cosine caps reach at 91
        // near the poles.
        const auto reach = static_cast<int64_t>(std::ceil(kStreetGapMetres / (kCellDegrees * 111195.0 * cosine))) + 1;
        std::vector<uint32_t> found;
        for (int64_t y = cy - 1; y <= cy + 1; ++y)
            for (int64_t x = cx - reach; x <= cx + reach; ++x) {
                auto cell = cells_.find(CellKey(y, x));
                if (cell != cells_.end()) found.insert(found.end(), cell->second.begin(), cell->second.end());
            }
        // A draft is filed under several cells and can turn up repeatedly. The ascending order
        // matters to BuildStreets, which lets the last match win for edges and the first win ties
        // for addresses.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }
    // Files draft `index` under every cell its box touches now.
    void Register(uint32_t index) {
        const StreetDraft& draft = list[index];
        if (registered_.size() <= index) registered_.resize(index + 1, CellBox{});
        CellBox& box = registered_[index];
        const CellBox now{CellOf(draft.south_west.lat), CellOf(draft.north_east.lat), CellOf(draft.south_west.lon),
                          CellOf(draft.north_east.lon)};
        for (int64_t y = now.south; y <= now.north; ++y)
            for (int64_t x = now.west; x <= now.east; ++x)
                if (!box.Contains(y, x)) cells_[CellKey(y, x)].push_back(index);
        box = now;
    }

private:
    static constexpr double kCellDegrees = 0.03;  // 3.3 km of latitude: more than the gap
    struct CellBox {
        int64_t south = 1, north = 0, west = 1, east = 0;  // empty
        bool Contains(int64_t y, int64_t x) const { return y >= south && y <= north && x >= west && x <= east; }
    };
    // Rounding down keeps the cells on either side of zero apart: -0.01 degrees falls in cell -1
    // and 0.01 in cell 0.
    static int64_t CellOf(int32_t coord) { return static_cast<int64_t>(std::floor(coord * 1e-7 / kCellDegrees)); }
    static uint64_t CellKey(int64_t y, int64_t x) {
        // The inner cast to 32 bits keeps a negative x from spreading its sign bits over the half
        // that holds y.
        return (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
    }
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<CellBox> registered_;
};

}  // namespace

// Edges are placed first, so that the boxes are complete when addresses look for their nearest
// draft. The ordered map makes the new streets come out sorted by key.
void BuildStreets(RouteData* data, size_t first_edge, const std::vector<AddressPoint>& addresses) {
    std::map<std::string, KeyDrafts> drafts;
    for (size_t e = first_edge; e < data->edges.size(); ++e) {
        const Edge& edge = data->edges[e];
        if (edge.name == kNoString || edge.Class() == RoadClass::Ferry) continue;
        std::string key = StreetKey(data->Text(edge.name));
        if (key.empty()) continue;
        KeyDrafts& of_key = drafts[key];
        std::vector<Coord> points = data->EdgePoints(static_cast<uint32_t>(e));
        // The last draft near the edge's start takes it.
        uint32_t chosen = kNone;
        for (uint32_t index : of_key.Near(points.front()))
            if (of_key.list[index].GapTo(points.front()) < kStreetGapMetres) chosen = index;
        if (chosen == kNone) {
            chosen = static_cast<uint32_t>(of_key.list.size());
            of_key.list.emplace_back();
            of_key.list.back().key = key;
            // The street shows the name of the first edge that opened the draft, even if later
            // edges with the same key spell it differently.
            of_key.list.back().name = edge.name;
        }
        for (Coord c : points) of_key.list[chosen].Include(c);
        of_key.Register(chosen);
    }
    for (const AddressPoint& address : addresses) {
        auto found = drafts.find(StreetKey(address.street));
        if (found == drafts.end() || address.number == 0) continue;
        StreetDraft* best = nullptr;
        // Starting at the gap limit with a strict comparison leaves out drafts 3000 m away or
        // more.
        double best_gap = kStreetGapMetres;
        for (uint32_t index : found->second.Near(address.pos)) {
            StreetDraft& draft = found->second.list[index];
            double gap = draft.GapTo(address.pos);
            if (gap < best_gap) {
                best_gap = gap;
                // The pointer stays good because no draft is added to the list during this loop.
                best = &draft;
            }
        }
        if (!best) continue;
        best->numbers.push_back(HouseNumber{address.number, address.pos});
        // The first address with a postal code decides it for the whole street.
        if (best->postal.empty()) best->postal = address.postal;
    }
    for (auto& [key, of_key] : drafts) {
        for (StreetDraft& draft : of_key.list) {
            Street street;
            street.name = draft.name;
            street.key = data->strings.Add(key);
            // This is the mean of all edge points, so it leans towards stretches with many points
            // and can differ from the middle of the box.
            street.center = Coord::FromDegrees(draft.lat_sum / draft.points, draft.lon_sum / draft.points);
            street.south_west = draft.south_west;
            street.north_east = draft.north_east;
            std::sort(draft.numbers.begin(), draft.numbers.end(),
                      [](const HouseNumber& a, const HouseNumber& b) { return a.number < b.number; });
            // Each street owns one contiguous run of data->numbers, ascending by house number;
            // begin must be taken before the insert.
            street.numbers_begin = static_cast<uint32_t>(data->numbers.size());
            street.numbers_count = static_cast<uint32_t>(draft.numbers.size());
            data->numbers.insert(data->numbers.end(), draft.numbers.begin(), draft.numbers.end());
            street.postal = data->strings.Add(draft.postal);
            data->streets.push_back(street);
        }
    }
}

}  // namespace hodomex::routing
