// The compact route data set that the servers load: road graph, streets with
// house numbers, gazetteer, POIs and the precomputed search hierarchies.
// Everything is a flat table of fixed-width plain records (table.h), so that
// a server maps the route data file and uses its records in place
// (route_data_file.h), sharing their pages with every other server that maps
// the same file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/mapped_file.h"
#include "servers/routing/road_class.h"
#include "servers/routing/table.h"

namespace hodomex::routing {

// A position in 1e-7 degrees.
struct Coord {
    int32_t lat = 0;
    int32_t lon = 0;
    double LatDegrees() const { return lat * 1e-7; }
    double LonDegrees() const { return lon * 1e-7; }
    static Coord FromDegrees(double lat, double lon);
    bool operator==(const Coord&) const = default;
};

// Great-circle distance in metres.
double DistanceMetres(Coord a, Coord b);
// Initial compass bearing from a to b in degrees, 0 north, clockwise.
double BearingDegrees(Coord a, Coord b);

inline constexpr uint32_t kNoString = 0;  // offset of the empty string
inline constexpr uint32_t kNone = UINT32_MAX;

// Strings live in one blob of NUL-terminated texts; records hold offsets.
// Offset 0 is the empty string. The blob is owned while a data set is built
// and a view of the mapped file once loaded (a view takes no more texts).
class StringPool {
public:
    StringPool() : blob_(1, '\0'), view_(blob_) {}
    StringPool(const StringPool& other);
    StringPool& operator=(const StringPool& other);
    StringPool(StringPool&& other) noexcept;
    StringPool& operator=(StringPool&& other) noexcept;

    uint32_t Add(std::string_view text);  // equal texts share one offset
    std::string_view Get(uint32_t offset) const;
    std::string_view Blob() const { return view_; }
    void SetBlob(std::string blob);
    // A view of a blob that ends with a NUL and outlives the pool.
    void SetView(std::string_view blob);

private:
    std::string blob_;
    std::string_view view_;  // of blob_, or of the mapped file
    bool is_view_ = false;
    std::unordered_map<std::string, uint32_t> index_;  // filled by Add only
};

enum EdgeDirection : uint8_t { kForward = 1, kBackward = 2, kBoth = 3 };
enum EdgeFlag : uint8_t {
    kEdgeLink = 1,         // a ramp (*_link)
    kEdgeRoundabout = 2,
    kEdgeGenerated = 4,    // intercity highway or a joint made by the build tool
};

// One road piece between two graph nodes, with the shape points between
// them. `directions` says which ways a car may drive it.
struct Edge {
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t shape_begin = 0;  // intermediate points, in from-to order
    uint32_t shape_count = 0;
    uint32_t name = kNoString;
    uint32_t ref = kNoString;
    float length_m = 0;
    uint32_t avoid_bits = 0;
    uint8_t road_class = 0;
    uint8_t speed_kmh = 0;
    uint8_t directions = kBoth;
    uint8_t flags = 0;

    RoadClass Class() const { return static_cast<RoadClass>(road_class); }
};
static_assert(sizeof(Edge) == 36);

struct Node {
    Coord pos;
    int64_t source_id = 0;  // OSM node id; negative for generated nodes
};
static_assert(sizeof(Node) == 16);

// An addressed point on a street.
struct HouseNumber {
    uint32_t number = 0;
    Coord pos;
};

// A named street: the edges that carry the name near each other, with the
// known house numbers sorted by number.
struct Street {
    uint32_t name = kNoString;       // as written in the source
    uint32_t key = kNoString;        // normalised for matching (street_names.h)
    Coord center;
    Coord south_west, north_east;
    uint32_t numbers_begin = 0;
    uint32_t numbers_count = 0;
    uint32_t postal = kNoString;     // postal code seen on its addresses, if any
};

struct PostalCode {
    uint32_t code = kNoString;
    uint32_t place = kNoString;
    uint32_t state = kNoString;   // two-letter code
    uint32_t county = kNoString;
    Coord pos;
    uint32_t country = kNoString;  // ISO 3166-1 two-letter code
};

struct City {
    uint32_t name = kNoString;
    uint32_t key = kNoString;     // normalised name
    uint32_t state = kNoString;
    uint32_t county = kNoString;
    uint32_t postal = kNoString;  // the nearest postal code of the place
    Coord pos;
    uint32_t population = 0;
    uint32_t node = kNone;        // its node in the intercity network
    uint32_t country = kNoString; // ISO 3166-1 two-letter code
};

enum class PoiCategory : uint8_t {
    Fuel, Lodging, Dining, Cafe, Shopping, Bank, Pharmacy, Hospital, Parking,
    Attraction, Airport, Count
};
std::string_view PoiCategoryName(PoiCategory category);

struct Poi {
    uint32_t name = kNoString;
    uint8_t category = 0;
    uint8_t reserved[3] = {};  // the bytes before `pos`, zero so that files come out the same
    Coord pos;
    uint32_t street = kNoString;
    uint32_t house_number = kNoString;
    uint32_t city = kNoString;
    uint32_t state = kNoString;
    uint32_t postal = kNoString;
    uint32_t phone = kNoString;
};

// An arc of a search hierarchy: towards `other` (the head of an upward arc,
// the tail of a downward one), either an original road arc or a shortcut over
// `middle`.
struct HierarchyArc {
    uint32_t other = 0;
    uint32_t middle = kNone;     // kNone for an original arc
    uint32_t road_arc = kNone;   // edge * 2 + (1 when driven to-from), original arcs only
    uint32_t pad = 0;
    uint64_t weight = 0;
};
static_assert(sizeof(HierarchyArc) == 24);

enum class Metric : uint8_t { Time, Length };

// A contraction hierarchy for one metric and one set of avoided classes.
struct Hierarchy {
    Metric metric = Metric::Time;
    uint32_t avoid_bits = 0;
    Table<uint32_t> rank;
    Table<uint32_t> up_first;     // node -> first upward arc, size nodes + 1
    Table<HierarchyArc> up;       // arcs to higher ranked heads
    Table<uint32_t> down_first;   // node -> first downward arc
    Table<HierarchyArc> down;     // arcs from higher ranked tails into the node
};

// A road arc from the node it is listed at: towards `head` (the tail of an
// entering arc), the edge driven one way (road_graph.h).
struct Arc {
    uint32_t head = 0;
    uint32_t road_arc = 0;
};

// The adjacency arrays of the road graph (road_graph.h), derived from the
// edges. A route data file carries them so that the servers map them too; a
// data set built in memory leaves them empty and its RoadGraph derives its
// own.
struct GraphArrays {
    Table<uint32_t> out_first, in_first;  // node -> first arc, size nodes + 1
    Table<Arc> out, in;
    Table<uint32_t> time, length;         // base weight of each edge (road_graph.h)
};

// A cell of a grid's flat cell table (cell_index.h): its key and the range
// of the grid's items that lie in it; `end` 0 marks a free slot.
struct CellSlot {
    uint64_t key = 0;
    uint32_t begin = 0;
    uint32_t end = 0;
};
static_assert(sizeof(CellSlot) == 16);

// A straight piece of an edge, from shape point `index` to `index + 1`
// (0 is `from`).
struct GridPiece {
    uint32_t edge = 0;
    uint32_t index = 0;
};

// The route server's grids over the nodes and the edges (point_grid.h,
// edge_grid.h), which a route data file carries so that the servers map
// them rather than build them on every start. Empty (cell sides 0) in a
// data set built in memory: the grids are built then.
struct GridArrays {
    double node_cell = 0;  // cell sides in degrees the arrays were built for
    double edge_cell = 0;
    Table<Coord> node_points;
    Table<uint32_t> node_items;
    Table<CellSlot> node_cells;
    Table<GridPiece> small_pieces, large_pieces;
    Table<CellSlot> small_cells, large_cells;
};

struct RouteData {
    StringPool strings;
    Table<Node> nodes;
    Table<Edge> edges;
    Table<Coord> shape;
    Table<Street> streets;
    Table<HouseNumber> numbers;
    Table<PostalCode> postal_codes;
    Table<City> cities;
    Table<Poi> pois;
    std::vector<Hierarchy> hierarchies;
    GraphArrays graph;
    GridArrays grids;
    // The mapped file whose records the tables view, if they are views.
    std::shared_ptr<const hodomex::MappedFile> mapping;

    std::string_view Text(uint32_t offset) const { return strings.Get(offset); }
    // The edge's points from `from` to `to`, both ends included.
    std::vector<Coord> EdgePoints(uint32_t edge) const;
    // Avoid bits present on at least one edge.
    uint32_t PresentAvoidBits() const;
};

}  // namespace hodomex::routing
