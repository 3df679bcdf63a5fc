/*
 * Computes distances and bearings on a sphere, keeps the pool of texts, and answers small
 * questions about edges and POI categories. A StringPool either owns its bytes or views bytes kept
 * elsewhere, and copying, moving and adding must each leave its view on the right ones. Records
 * refer to texts by offset, so an offset once handed out has to stay good while the pool grows.
 */
#include "servers/routing/route_data.h"

#include <cmath>
#include <numbers>

namespace hodomex::routing {

namespace {
constexpr double kEarthRadiusMetres = 6371008.8;
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
}  // namespace

Coord Coord::FromDegrees(double lat, double lon) {
    // Rounded rather than cut off, as a product may fall just short of a whole number. 180 degrees
    // gives 1800000000, which still fits in 32 bits.
    return Coord{static_cast<int32_t>(std::lround(lat * 1e7)), static_cast<int32_t>(std::lround(lon * 1e7))};
}

double DistanceMetres(Coord a, Coord b) {
    double lat1 = Radians(a.LatDegrees()), lat2 = Radians(b.LatDegrees());
    double dlat = lat2 - lat1, dlon = Radians(b.LonDegrees() - a.LonDegrees());
    double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(lat1) * std::cos(lat2) * std::sin(dlon / 2) * std::sin(dlon / 2);
    // Rounding can lift the root slightly above 1 for points on opposite sides of the globe, and
    // asin would then give NaN.
    return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

double BearingDegrees(Coord a, Coord b) {
    double lat1 = Radians(a.LatDegrees()), lat2 = Radians(b.LatDegrees());
    double dlon = Radians(b.LonDegrees() - a.LonDegrees());
    double y = std::sin(dlon) * std::cos(lat2);
    double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon);
    double bearing = std::atan2(y, x) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180, so due west comes out as -90 and is turned into 270.
    return bearing < 0 ? bearing + 360.0 : bearing;
}

// An owning copy must view its own blob_, not the other pool's, while a viewing copy shares the
// outside bytes. This relies on blob_ being declared before view_.
StringPool::StringPool(const StringPool& other)
    : blob_(other.blob_), view_(other.is_view_ ? other.view_ : std::string_view(blob_)),
      is_view_(other.is_view_), index_(other.index_) {}

StringPool& StringPool::operator=(const StringPool& other) {
    if (this != &other) *this = StringPool(other);
    return *this;
}

StringPool::StringPool(StringPool&& other) noexcept
    : blob_(std::move(other.blob_)), view_(other.is_view_ ? other.view_ : std::string_view(blob_)),
      is_view_(other.is_view_), index_(std::move(other.index_)) {
    other = StringPool();
}

StringPool& StringPool::operator=(StringPool&& other) noexcept {
    if (this == &other) return *this;
    blob_ = std::move(other.blob_);
    is_view_ = other.is_view_;
    // Taken anew because a short string keeps its characters inside the string object, so a move
    // changes their address.
    view_ = is_view_ ? other.view_ : std::string_view(blob_);
    index_ = std::move(other.index_);
    other.blob_.assign(1, '\0');
    other.view_ = other.blob_;
    other.is_view_ = false;
    other.index_.clear();
    return *this;
}

uint32_t StringPool::Add(std::string_view text) {
    if (text.empty()) return kNoString;
    if (is_view_) {
        // A loaded pool keeps its texts where the file has them; a text
        // added now becomes the pool's own copy.
        blob_.assign(view_);
        is_view_ = false;
        view_ = blob_;
        // Earlier offsets stay good since the bytes are copied unchanged. The index knows just the
        // texts added from here on.
        index_.clear();
    }
    auto found = index_.find(std::string(text));
    if (found != index_.end()) return found->second;
    // A new pool holds one NUL, so a first text "A1" gets offset 1 and the next text offset 4.
    auto offset = static_cast<uint32_t>(blob_.size());
    blob_.append(text);
    blob_.push_back('\0');
    view_ = blob_;
    index_.emplace(std::string(text), offset);
    return offset;
}

std::string_view StringPool::Get(uint32_t offset) const {
    if (offset >= view_.size()) return {};
    return std::string_view(view_.data() + offset);
}

void StringPool::SetBlob(std::string blob) {
    blob_ = std::move(blob);
    // Get reads up to a NUL, so the last text needs one to stop at.
    if (blob_.empty() || blob_.back() != '\0') blob_.push_back('\0');
    view_ = blob_;
    is_view_ = false;
    index_.clear();
}

void StringPool::SetView(std::string_view blob) {
    blob_.clear();
    view_ = blob;
    is_view_ = true;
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
    static constexpr std::string_view kNames[] = {"fuel",     "lodging",  "dining",   "cafe",
                                                  "shopping", "bank",     "pharmacy", "hospital",
                                                  "parking",  "attraction", "airport"};
    auto index = static_cast<size_t>(category);
    // The names follow the order of the enum. A value past Airport, such as Count, gives an empty
    // name.
    return index < std::size(kNames) ? kNames[index] : std::string_view();
}

}  // namespace hodomex::routing
