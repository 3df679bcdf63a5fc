/*
 * Turns a map's centre, pixel size and scale into the rectangle of degrees it covers, and picks
 * the zoom level at which a set of positions fits. Degrees go through Project and ToGrid to the
 * tile grid, PixelWindow lays the map around the centre there, and FromGrid and Unproject bring
 * the window's corners back to degrees. BestFitBox tries these windows zoom by zoom, while MapArea
 * keeps the corners for the functions that filter places and route points. The only shared state
 * is the projection origin, computed once and then constant.
 */
#include "map_geometry/map_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/saturating_int.h"
#include "maps/number_form.h"

namespace hodomex {

namespace {

// The projection constants of the map server, to the digits it uses.
constexpr double kPi = 3.1415927410125732;
// The reciprocal of kPi as given above, not of a more exact pi. Unproject undoes Project only
// while the two match, so change them together.
constexpr double kInversePi = 0.31830987732601135;
constexpr double kDegree = kPi * 0.005555555555555556;
constexpr double kRadianToDegree = 180.0 * kInversePi;
constexpr double kStandardParallel = 37.5;
constexpr double kCentralMeridian = 0.0;
constexpr double kGridUnitsPerRadian = 500000000.0;

// Tile-grid constants.
constexpr double kTileUnits = 200000.0;
// The reciprocal of kTileUnits; GridAxis multiplies by it where UnitsOfAxis multiplies by
// kTileUnits, so both must change together.
constexpr double kTilesPerUnit = 0.000005;
constexpr int64_t kTileWidthTenths = 2560;  // 256 grid pixels
constexpr double kMapTenthsPerTile = 2550;  // 255 of them carry the map
constexpr double kGridScale = 37233.0;

// Indexed by zoom - 1, from the widest level to the most detailed. BestZoom relies on this order
// when it takes the first level that fits.
constexpr std::array<int32_t, 10> kZoomScales{100629731, 33848182, 11282727, 4003548, 1389291,
                                              450217,    100008,   40001,    18006,   7446};

struct Origin {
    double cosParallel;
    double x0;
    double y0;
};

// The offsets that put x = 0 at 180 degrees west and y = 0 at the north pole. x0 is negative, so
// Project subtracts it and Unproject adds it.
const Origin& ProjectionOrigin() {
    static const Origin origin = [] {
        const double cosParallel = std::cos(kStandardParallel * kDegree);
        return Origin{cosParallel, cosParallel * (-180.0 - kCentralMeridian) * kDegree * kGridUnitsPerRadian,
                      90.0 * kDegree * kGridUnitsPerRadian};
    }();
    return origin;
}

// Clamps instead of wrapping, so a window edge beyond the 32-bit range stays on its own side of
// the centre.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Into -180..180 by whole turns, as the server does it.
double WrapLongitude(double longitude) {
    // An infinity would keep the loops below running forever, and a NaN would pass through them
    // unchanged.
    if (!std::isfinite(longitude)) return 0;
    // Limits the number of turns the loops take. On a very large double, subtracting 360 would not
    // even change the value.
    if (std::fabs(longitude) > 1e6) longitude = std::fmod(longitude, 360.0);
    while (longitude > 180.0) longitude -= 360.0;
    while (longitude < -180.0) longitude += 360.0;
    // Both ends stay as they are: 180 remains 180 and -180 remains -180, while 190 becomes -170.
    return longitude;
}

// One axis of ToGrid: tile index and position inside the tile.
int32_t GridAxis(double units) {
    const int64_t tile = TruncateToInt32(units * kTilesPerUnit);
    // The fraction of the tile is spread over 2550 tenths, and the 0.5 rounds a non-negative value
    // once it is truncated. For 300000 units the tile is 1 and the inside part 1275.5 becomes
    // 1275, giving 2560 + 1275 = 3835.
    const double inside = (units - kTileUnits * static_cast<double>(tile)) * kTilesPerUnit * kMapTenthsPerTile + 0.5;
    return Saturate(kTileWidthTenths * tile + TruncateToInt32(inside));
}

// One axis of FromGrid.
double UnitsOfAxis(int32_t tenths) {
    // Inverse of GridAxis up to its rounding: 3835 tenths lie in tile 383 / 256 = 1, and (383.5 -
    // 256) / 255 + 1 = 1.5 tiles, or 300000 units.
    const int32_t tile = (tenths / 10) / 256;
    return ((tenths * 0.1 - 256.0 * tile) / 255.0 + tile) * kTileUnits;
}

// floor, round and trunc are library calls on a processor without SSE4.1,
// and every map's window needs ten of them: below 2^63 in magnitude the
// conversion to an integer truncates exactly, so they are done with it.

// Ten times v, whole, half away from zero, as std::round gives it: the
// fraction left by truncating is exact, and decides the step away from zero.
int64_t Tenths(double v) {
    const double x = 10.0 * v;
    // Written as a negated comparison so that a NaN also ends here, before the cast, which is
    // undefined for values an int64_t cannot hold.
    if (!(std::fabs(x) < 9e18)) return 0;  // round(x) is x there
    const auto whole = static_cast<int64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    // 0.25 gives x = 2.5 and a fraction of 0.5, so the answer is 3; -0.25 gives -3.
    if (fraction >= 0.5) return whole + 1;
    if (fraction <= -0.5) return whole - 1;
    return whole;
}

// std::floor of a value that is not negative (truncation is the floor there).
double FloorOfNonNegative(double v) {
    if (v < 9e18) return static_cast<double>(static_cast<int64_t>(v));
    return std::floor(v);  // huge or not a number
}

// The centre's offset inside its tile, in map pixels. A 32-bit grid
// position over 2560 is well within the integers, so the whole tiles are
// truncated by conversion; std::trunc's negative zero would change nothing.
double OffsetInTile(int32_t tenths, double mapPixelsPerGridPixel) {
    const double gridPixels = tenths * 0.1;
    const double tiles = static_cast<double>(static_cast<int64_t>(gridPixels / 256.0));
    return (gridPixels - 256.0 * tiles) * mapPixelsPerGridPixel;
}

// The bounds may come in either order.
bool Between(int32_t value, int32_t a, int32_t b) { return value >= std::min(a, b) && value <= std::max(a, b); }

}  // namespace

int32_t ZoomScale(int zoom) {
    if (zoom >= kWidestZoom && zoom <= kMostDetailedZoom) return kZoomScales[static_cast<size_t>(zoom - 1)];
    return zoom;
}

ProjectedPoint Project(double longitude, double latitude) {
    const Origin& o = ProjectionOrigin();
    return {o.cosParallel * (longitude - kCentralMeridian) * kDegree * kGridUnitsPerRadian - o.x0,
            o.y0 - latitude * kDegree * kGridUnitsPerRadian};
}

GeoPoint Unproject(double x, double y) {
    const Origin& o = ProjectionOrigin();
    return {(x + o.x0) / (o.cosParallel * kGridUnitsPerRadian) * kRadianToDegree + kCentralMeridian,
            (o.y0 - y) / kGridUnitsPerRadian * kRadianToDegree};
}

GridPoint ToGrid(double longitude, double latitude) {
    const ProjectedPoint p = Project(WrapLongitude(longitude), latitude);
    return {GridAxis(p.x), GridAxis(p.y)};
}

GeoPoint FromGrid(int32_t x, int32_t y) {
    GeoPoint g = Unproject(UnitsOfAxis(x), UnitsOfAxis(y));
    g.longitude = WrapLongitude(g.longitude);
    return g;
}

// The members are initialised in their order of declaration in the header, and the later ones read
// the earlier ones, so that order must be kept. At scale 7446 a grid pixel is about 5.0004 map
// pixels, a tile about 1275.1, and half of a 400 pixel map about 40 grid pixels.
WindowSize::WindowSize(int width, int height, int32_t scale)
    : width_(width),
      height_(height),
      scale_(scale),
      mapPixelsPerGridPixel_(kGridScale / std::max<int32_t>(scale, 1)),
      mapPixelsPerTile_(255.0 * mapPixelsPerGridPixel_),
      halfWidth_(width / 2.0),
      halfHeight_(height / 2.0),
      halfWidthInGridPixels_(halfWidth_ / mapPixelsPerGridPixel_),
      halfHeightInGridPixels_(halfHeight_ / mapPixelsPerGridPixel_) {}

GridWindow PixelWindow(int width, int height, GridPoint centre, int32_t scale) {
    return PixelWindow(WindowSize(width, height, scale), centre);
}

// Half the map's size is taken to each side of the centre, plus one grid pixel per tile boundary,
// because only 255 of a tile's 256 pixels carry the map. At scale 37233, a map 600 wide centred on
// x = 3835 has fx = 127.5. To the left, 171.5 / 255 gives 0 crossings and cx adds 1; to the right,
// 426.5 / 255 gives 1. Both sides are 301 pixels, so the window runs from 825 to 6845.
GridWindow PixelWindow(const WindowSize& size, GridPoint centre) {
    const double k = size.mapPixelsPerGridPixel_;
    const double tilePixels = size.mapPixelsPerTile_;
    const double hw = size.halfWidth_;
    const double hh = size.halfHeight_;
    const double fx = OffsetInTile(centre.x, k);
    const double fy = OffsetInTile(centre.y, k);
    // Counts the edge of the centre's own tile, which the left and top sides cross unless the
    // centre lies exactly on it.
    const double cx = fx != 0 ? 1 : 0;
    const double cy = fy != 0 ? 1 : 0;
    const auto crossings = [tilePixels](double pixels) { return FloorOfNonNegative(std::max(pixels, 0.0) / tilePixels); };
    return {Saturate(centre.x - Tenths(size.halfWidthInGridPixels_ + crossings(hw - fx - 1) + cx)),
            Saturate(centre.y - Tenths(size.halfHeightInGridPixels_ + crossings(hh - fy - 1) + cy)),
            Saturate(centre.x + Tenths(size.halfWidthInGridPixels_ + crossings(fx + hw - 1))),
            Saturate(centre.y + Tenths(size.halfHeightInGridPixels_ + crossings(fy + hh - 1)))};
}

void BestFitBox::AddPosition(const LatLng& position) {
    // The product is narrowed to float before truncation, which can lift it to the next whole
    // unit: 418999.99 becomes 419000. Leaving out the cast could change the box.
    const int32_t latitude = TruncateToInt32(static_cast<float>(position.Latitude() * 10000.0f));
    const int32_t longitude = TruncateToInt32(static_cast<float>(position.Longitude() * 10000.0f));
    largestLatitude_ = std::max(largestLatitude_, latitude);
    smallestLatitude_ = std::min(smallestLatitude_, latitude);
    smallestLongitude_ = std::min(smallestLongitude_, longitude);
    largestLongitude_ = std::max(largestLongitude_, longitude);
}

LatLng BestFitBox::Centre() const {
    // The sum is taken in 64 bits because two 32-bit extremes can overflow. An empty box gives -1
    // / 2 = 0 on both axes, hence position 0, 0.
    const int64_t latitude = (int64_t{largestLatitude_} + smallestLatitude_) / 2;
    const int64_t longitude = (int64_t{smallestLongitude_} + largestLongitude_) / 2;
    return LatLng(static_cast<double>(latitude) * 0.0001, static_cast<double>(longitude) * 0.0001);
}

int BestFitBox::BestZoom() const {
    if (IsEmpty()) return kWidestZoom;
    const double north = largestLatitude_ * 0.0001;
    const double south = smallestLatitude_ * 0.0001;
    const double west = smallestLongitude_ * 0.0001;
    const double east = largestLongitude_ * 0.0001;
    const GridPoint centre = ToGrid((west + east) / 2, (north + south) / 2);
    // Two opposite corners are enough, since longitude alone decides x and latitude alone decides
    // y.
    const GridPoint a = ToGrid(east, south);
    const GridPoint b = ToGrid(west, north);
    // Goes from the most detailed level outwards, so the first fit is the answer. With a single
    // position the corners coincide with the centre, and a map of positive size answers 10.
    for (int zoom = kMostDetailedZoom; zoom >= kWidestZoom; --zoom) {
        const GridWindow w = PixelWindow(width_, height_, centre, ZoomScale(zoom));
        if (Between(a.x, w.left, w.right) && Between(b.x, w.left, w.right) && Between(a.y, w.top, w.bottom) &&
            Between(b.y, w.top, w.bottom)) {
            return zoom;
        }
    }
    return kWidestZoom;
}

MapArea::MapArea(const LatLng& centre, int width, int height, int zoom)
    : MapArea(centre, WindowSize(width, height, ZoomScale(zoom))) {}

MapArea::MapArea(const LatLng& centre, const WindowSize& size) {
    const GridPoint grid = ToGrid(centre.Longitude(), centre.Latitude());
    const GridWindow window = PixelWindow(size, grid);
    const GeoPoint northWest = FromGrid(window.left, window.top);
    const GeoPoint southEast = FromGrid(window.right, window.bottom);
    // Truncation moves each edge toward zero by less than one unit: a longitude of -85.60019 is
    // kept as -856001.
    northWestLatitude_ = TruncateToInt32(northWest.latitude * 10000.0);
    northWestLongitude_ = TruncateToInt32(northWest.longitude * 10000.0);
    southEastLatitude_ = TruncateToInt32(southEast.latitude * 10000.0);
    southEastLongitude_ = TruncateToInt32(southEast.longitude * 10000.0);
}

// The result holds the caller's own pointers, so it is usable only as long as those places exist.
std::vector<Place*> PlacesInArea(const std::vector<Place*>& places, const MapArea& area) {
    std::vector<Place*> inside;
    for (Place* place : places) {
        if (place && area.Contains(place->position)) inside.push_back(place);
    }
    return inside;
}

std::vector<int> PositionsInArea(const std::vector<LatLng>& positions, const MapArea& area) {
    std::vector<int> inside;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (area.Contains(positions[i])) inside.push_back(static_cast<int>(i));
    }
    return inside;
}

std::vector<int> PositionsInArea(const std::vector<MapPoint>& points, const MapArea& area) {
    // MapArea::Contains with the bounds put in order once for the whole list.
    const auto [southLatitude, northLatitude] = std::minmax({area.SouthEastLatitude(), area.NorthWestLatitude()});
    // The braces matter: std::minmax of a list returns its pair by value, while the two-argument
    // form would return references to temporaries that are already gone.
    const auto [westLongitude, eastLongitude] = std::minmax({area.NorthWestLongitude(), area.SouthEastLongitude()});
    std::vector<int> inside;
    for (size_t i = 0; i < points.size(); ++i) {
        const MapPoint& p = points[i];
        if (p.latitude >= southLatitude && p.latitude <= northLatitude && p.longitude >= westLongitude &&
            p.longitude <= eastLongitude) {
            inside.push_back(static_cast<int>(i));
        }
    }
    return inside;
}

// Keeps one form per position in the same order, so indexes found among the forms also apply to
// the positions.
std::vector<MapPoint> NumberForms(const std::vector<LatLng>& positions) {
    std::vector<MapPoint> forms;
    forms.reserve(positions.size());
    for (const LatLng& position : positions) forms.push_back(NumberForm(position));
    return forms;
}

// The indexes must increase without repeats, as PositionsInArea returns them; a repeated index
// would add its neighbours again. An empty list stays empty, and 0 and 7 of 8 points give 0, 1, 6,
// 7.
std::vector<int> ExtendWithNeighbours(const std::vector<int>& indexes, int pointCount) {
    std::vector<int> extended;
    int lastSuccessor = -1;  // the neighbour added after the previous index, if any
    for (size_t k = 0; k < indexes.size(); ++k) {
        const int i = indexes[k];
        const bool previousListed = k > 0 && indexes[k - 1] == i - 1;
        // The last test covers a gap of one: for 3 and 5, point 4 was already added as the
        // successor of 3 and must not appear twice.
        if (i > 0 && !previousListed && lastSuccessor != i - 1) extended.push_back(i - 1);
        extended.push_back(i);
        lastSuccessor = -1;
        const bool nextListed = k + 1 < indexes.size() && indexes[k + 1] == i + 1;
        if (!nextListed && i + 1 <= pointCount - 1) {
            extended.push_back(i + 1);
            lastSuccessor = i + 1;
        }
    }
    return extended;
}

}  // namespace hodomex
