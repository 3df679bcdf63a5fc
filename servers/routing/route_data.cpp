/*
 * Holds the geometry, string storage and small lookups behind the route data records. Coordinates
 * are stored as scaled integers and turned into radians for each distance or bearing. Strings are
 * appended to one blob and named by their byte offset, which stays valid as the blob grows.
 */
#include "servers/routing/route_data.h"

#include <cmath>
#include <numbers>

namespace hodomex::routing {

namespace {
constexpr double kEarthRadiusMetres = 6371008.8;
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
}  // namespace

// Rounds to the nearest step instead of cutting off, so 47.14 becomes 471400000. A longitude of
// 180 gives 1.8e9, which still fits in int32_t.
Coord Coord::FromDegrees(double lat, double lon) {
    return Coord{static_cast<int32_t>(std::lround(lat * 1e7)), static_cast<int32_t>(std::lround(lon * 1e7))};
}

// Haversine formula on a sphere. Crossing the 180 degree meridian needs no special case, because
// the squared sine of half the difference is the same for 359 degrees as for 1.
double DistanceMetres(Coord a, Coord b) {
    double lat1 = Radians(a.LatDegrees()), lat2 = Radians(b.LatDegrees());
    double dlat = lat2 - lat1, dlon = Radians(b.LonDegrees() - a.LonDegrees());
    double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(lat1) * std::cos(lat2) * std::sin(dlon / 2) * std::sin(dlon / 2);
    // Rounding can push the root just above 1 for nearly opposite points, and asin would then
    // return NaN.
    return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

double BearingDegrees(Coord a, Coord b) {
    double lat1 = Radians(a.LatDegrees()), lat2 = Radians(b.LatDegrees());
    double dlon = Radians(b.LonDegrees() - a.LonDegrees());
    double y = std::sin(dlon) * std::cos(lat2);
    double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon);
    double bearing = std::atan2(y, x) * 180.0 / std::numbers::pi;
    // atan2 yields -180 to 180, so due west along the equator comes out as -90 and is returned as
    // 270.
    return bearing < 0 ? bearing + 360.0 : bearing;
}

// The offset is the blob's size before appending. In a new pool "Main" gets 1, and the next new
// text gets 6, after four letters and a NUL.
uint32_t StringPool::Add(std::string_view text) {
    if (text.empty()) return kNoString;
    auto found = index_.find(std::string(text));
    if (found != index_.end()) return found->second;
    auto offset = static_cast<uint32_t>(blob_.size());
    blob_.append(text);
    blob_.push_back('\0');
    index_.emplace(std::string(text), offset);
    return offset;
}

// The view points into the blob, so a later Add or SetBlob can invalidate it. An offset past the
// end gives an empty view.
std::string_view StringPool::Get(uint32_t offset) const {
    if (offset >= blob_.size()) return {};
    return std::string_view(blob_.c_str() + offset);
}

// The index is not rebuilt, so a later Add appends a text again even if the new blob already holds
// it. The final NUL is what stops Get at the end of the blob.
void StringPool::SetBlob(std::string blob) {
    blob_ = std::move(blob);
    if (blob_.empty() || blob_.back() != '\0') blob_.push_back('\0');
    index_.clear();
}

std::vector<Coord> RouteData::EdgePoints(uint32_t edge_index) const {
    const Edge& edge = edges[edge_index];
    std::vector<Coord> points;
    points.reserve(edge.shape_count + 2);
    points.push_back(nodes[edge.from].pos);
    points.insert(points.end(), shape.begin() + edge.shape_begin,
                  shape.begin() + edge.shape_begin + edge.shape_count);
    points.push_back(nodes[edge.to].pos);
    return points;
}

uint32_t RouteData::PresentAvoidBits() const {
    uint32_t bits = 0;
    for (const Edge& edge : edges) bits |= edge.avoid_bits;
    return bits;
}

std::string_view PoiCategoryName(PoiCategory category) {
    // Must follow the order of PoiCategory. Count, or a larger value read from a record's byte,
    // gives an empty name.
    static constexpr std::string_view kNames[] = {"fuel",     "lodging",  "dining",   "cafe",
                                                  "shopping", "bank",     "pharmacy", "hospital",
                                                  "parking",  "attraction", "airport"};
    auto index = static_cast<size_t>(category);
    return index < std::size(kNames) ? kNames[index] : std::string_view();
}

}  // namespace hodomex::routing
