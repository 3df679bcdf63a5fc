// Map geometry: the map server's projection and tile grid. The map server
// draws its maps on it; the program uses the same arithmetic to choose the
// zoom level at which a set of positions fits a map of a given pixel size,
// and to tell which positions a map covers.
//
// Projection: a cylindrical equal-spacing projection with standard parallel
// 37.5 degrees and central meridian 0, 500,000,000 grid units per radian;
// x grows eastward from the meridian 180 degrees west, y southward from the
// north pole. The grid is cut into tiles of 200,000 units; a tile is 256
// grid pixels wide, of which 255 carry the map, and tile-grid coordinates
// are tenths of a grid pixel. The grid itself is drawn at scale 1:37233.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/lat_lng.h"
#include "base/place.h"
#include "maps/number_form.h"

namespace hodomex {

// A position in degrees, longitude first as the projection takes it.
struct GeoPoint {
    double longitude = 0;
    double latitude = 0;
};

// A projected position in grid units.
struct ProjectedPoint {
    double x = 0;
    double y = 0;
};

// A position on the tile grid, in tenths of a grid pixel.
struct GridPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

// A map's window on the tile grid.
struct GridWindow {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The ten zoom levels, 10 the most detailed.
constexpr int kMostDetailedZoom = 10;
constexpr int kWidestZoom = 1;

// The scale denominator of a zoom level; a zoom outside 1..10 is taken to be
// a scale denominator itself.
int32_t ZoomScale(int zoom);

ProjectedPoint Project(double longitude, double latitude);
GeoPoint Unproject(double x, double y);

// The longitude is first brought into -180..180.
GridPoint ToGrid(double longitude, double latitude);
GeoPoint FromGrid(int32_t x, int32_t y);

// What the window of a map takes from the map's size and scale alone,
// worked out once for many maps of one size (a trip's maneuver maps).
class WindowSize {
public:
    // A scale below 1 is taken as 1.
    WindowSize(int width, int height, int32_t scale);
    bool Is(int width, int height, int32_t scale) const {
        return width == width_ && height == height_ && scale == scale_;
    }

private:
    friend GridWindow PixelWindow(const WindowSize& size, GridPoint centre);

    int width_;
    int height_;
    int32_t scale_;
    double mapPixelsPerGridPixel_;
    double mapPixelsPerTile_;
    double halfWidth_;
    double halfHeight_;
    double halfWidthInGridPixels_;
    double halfHeightInGridPixels_;
};

// The window of a map `width` x `height` pixels drawn at the given scale
// around `centre`, widened by one grid pixel per tile boundary it crosses.
// A scale below 1 is taken as 1.
GridWindow PixelWindow(int width, int height, GridPoint centre, int32_t scale);
GridWindow PixelWindow(const WindowSize& size, GridPoint centre);

// The smallest box around a set of positions, for a map of a given size.
class BestFitBox {
public:
    BestFitBox(int width, int height) : width_(width), height_(height) {}

    // Widens the box by the position, in 1/10,000 degree truncated.
    void AddPosition(const LatLng& position);
    // Widens the box by positions whose truncated units have these extremes.
    void AddExtent(int32_t smallestLatitude, int32_t largestLatitude, int32_t smallestLongitude,
                   int32_t largestLongitude) {
        largestLatitude_ = std::max(largestLatitude_, largestLatitude);
        smallestLatitude_ = std::min(smallestLatitude_, smallestLatitude);
        smallestLongitude_ = std::min(smallestLongitude_, smallestLongitude);
        largestLongitude_ = std::max(largestLongitude_, largestLongitude);
    }
    bool IsEmpty() const { return largestLatitude_ < smallestLatitude_; }

    // The middle of the box from the integer extremes.
    LatLng Centre() const;

    // The most detailed zoom level at which the map, centred on the middle
    // of the box, still shows both corners; 1 when none does. An empty box
    // holds nothing to fit and answers 1 too.
    int BestZoom() const;

    int32_t LargestLatitude() const { return largestLatitude_; }
    int32_t SmallestLatitude() const { return smallestLatitude_; }
    int32_t SmallestLongitude() const { return smallestLongitude_; }
    int32_t LargestLongitude() const { return largestLongitude_; }

private:
    int32_t largestLatitude_ = INT32_MIN;
    int32_t smallestLatitude_ = INT32_MAX;
    int32_t smallestLongitude_ = INT32_MAX;
    int32_t largestLongitude_ = INT32_MIN;
    int width_;
    int height_;
};

// The geographic rectangle that a map of given centre, size and zoom covers,
// corners in 1/10,000 degree truncated toward zero.
class MapArea {
public:
    MapArea(const LatLng& centre, int width, int height, int zoom);
    // The same for a map of this size at the scale of its zoom.
    MapArea(const LatLng& centre, const WindowSize& size);

    // Whether the position's map-text number form lies inside, bounds included.
    bool Contains(const LatLng& position) const { return Contains(NumberForm(position)); }
    // The same test for a number form already computed (inline: a trip tests
    // every POI against every maneuver map).
    bool Contains(const MapPoint& p) const {
        return Between(p.latitude, southEastLatitude_, northWestLatitude_) &&
               Between(p.longitude, northWestLongitude_, southEastLongitude_);
    }

    int32_t NorthWestLatitude() const { return northWestLatitude_; }
    int32_t NorthWestLongitude() const { return northWestLongitude_; }
    int32_t SouthEastLatitude() const { return southEastLatitude_; }
    int32_t SouthEastLongitude() const { return southEastLongitude_; }

private:
    static bool Between(int32_t value, int32_t a, int32_t b) {
        return value >= std::min(a, b) && value <= std::max(a, b);
    }

    int32_t northWestLatitude_ = 0;
    int32_t northWestLongitude_ = 0;
    int32_t southEastLatitude_ = 0;
    int32_t southEastLongitude_ = 0;
};

// The places of the list inside the area, in list order; null entries are
// skipped.
std::vector<Place*> PlacesInArea(const std::vector<Place*>& places, const MapArea& area);

// The indexes of the positions inside the area, increasing.
std::vector<int> PositionsInArea(const std::vector<LatLng>& positions, const MapArea& area);
// The same for the positions' number forms (NumberForms), so that a route
// tested against many maps converts its points only once.
std::vector<int> PositionsInArea(const std::vector<MapPoint>& points, const MapArea& area);
std::vector<MapPoint> NumberForms(const std::vector<LatLng>& positions);

// Extends a sorted list of indexes into a list of `pointCount` points so that
// each run of indexes also takes the point just before it and the point just
// after it, where those exist: 3 and 5 of 8 points give 2, 3, 4, 5, 6. A
// route drawn through the result enters and leaves the map at its edges.
std::vector<int> ExtendWithNeighbours(const std::vector<int>& indexes, int pointCount);

}  // namespace hodomex
