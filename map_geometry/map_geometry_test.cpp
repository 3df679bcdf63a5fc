#include "map_geometry/map_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace hodomex {
namespace {

// Expected grid values were worked out separately from the projection's
// formulas, outside this code.
TEST(MapGeometryGrid, ToGridTable) {
    struct Case {
        int line;
        double longitude, latitude;
        GridPoint grid;
    } const cases[] = {
        {__LINE__, -180, 90, {0, 0}},
        {__LINE__, 0, 37.5, {15951306, 5864299}},
        {__LINE__, -104.99, 39.74, {6647262, 5614096}},
        {__LINE__, -75.25, 40.5, {9282779, 5529195}},
        {__LINE__, 151.2, -33.87, {29350421, 13836404}},
        {__LINE__, 190, 0, {886183, 10053087}},  // taken as -170
    };
    for (const Case& c : cases) {
        const GridPoint g = ToGrid(c.longitude, c.latitude);
        EXPECT_EQ(g.x, c.grid.x) << "line " << c.line;
        EXPECT_EQ(g.y, c.grid.y) << "line " << c.line;
    }
    EXPECT_EQ(ToGrid(190, 10), ToGrid(-170, 10));
    EXPECT_EQ(ToGrid(-530, 10), ToGrid(-170, 10));
}

TEST(MapGeometryGrid, FromGridTable) {
    struct Case {
        int line;
        GridPoint grid;
        double longitude, latitude;
    } const cases[] = {
        {__LINE__, {0, 0}, -180, 90},
        {__LINE__, {12345678, 9876543}, -40.6871648416525, 1.580589298790428},
        {__LINE__, {31900000, 20000000}, 179.97041521024533, -89.04935093374642},
    };
    for (const Case& c : cases) {
        const GeoPoint g = FromGrid(c.grid.x, c.grid.y);
        EXPECT_NEAR(g.longitude, c.longitude, 1e-9) << "line " << c.line;
        EXPECT_NEAR(g.latitude, c.latitude, 1e-9) << "line " << c.line;
    }
}

// Inside a tile only 2550 of its 2560 tenths carry the map, and FromGrid
// comes back to within one tenth of a grid pixel (about 0.00001 degree).
TEST(MapGeometryGrid, TilesAndRoundTrip) {
    for (double longitude = -179.5; longitude < 180; longitude += 7.3) {
        for (double latitude = -89.5; latitude < 90; latitude += 3.1) {
            const GridPoint g = ToGrid(longitude, latitude);
            ASSERT_LE(g.x % 2560, 2550);
            ASSERT_LE(g.y % 2560, 2550);
            const GeoPoint back = FromGrid(g.x, g.y);
            ASSERT_NEAR(back.longitude, longitude, 2e-5) << longitude << ", " << latitude;
            ASSERT_NEAR(back.latitude, latitude, 2e-5) << longitude << ", " << latitude;
        }
    }
}

TEST(MapGeometryGrid, ProjectAndUnprojectAreInverse) {
    const ProjectedPoint p = Project(-75.25, 40.5);
    EXPECT_GT(p.x, 0);
    EXPECT_GT(p.y, 0);
    const GeoPoint g = Unproject(p.x, p.y);
    EXPECT_NEAR(g.longitude, -75.25, 1e-9);
    EXPECT_NEAR(g.latitude, 40.5, 1e-9);
}

TEST(MapGeometryWindow, PixelWindowTable) {
    struct Case {
        int line;
        int width, height;
        GridPoint centre;
        int32_t scale;
        GridWindow expected;
    } const cases[] = {
        // Centre on a tile corner: no extra grid pixel on the left or top.
        {__LINE__, 400, 300, {2560 * 3600, 2560 * 2000}, 7446, {9215600, 5119700, 9216400, 5120300}},
        // Widest scale, crossing many tiles.
        {__LINE__, 400, 300, {2560 * 3600 + 1280, 2560 * 2000 + 5}, 100629731, {3790785, 1050151, 14643775, 9189849}},
        // Centre at the end of a tile.
        {__LINE__, 640, 640, {2560 * 3600 + 2549, 2560 * 2000 + 2549}, 40001, {9215101, 5119101, 9222007, 5126007}},
    };
    for (const Case& c : cases) {
        const GridWindow w = PixelWindow(c.width, c.height, c.centre, c.scale);
        EXPECT_EQ(w.left, c.expected.left) << "line " << c.line;
        EXPECT_EQ(w.top, c.expected.top) << "line " << c.line;
        EXPECT_EQ(w.right, c.expected.right) << "line " << c.line;
        EXPECT_EQ(w.bottom, c.expected.bottom) << "line " << c.line;
    }
}

// The window computed with the library's floor, round and trunc, as the
// formulas read; PixelWindow does them by integer conversion.
GridWindow LibraryPixelWindow(int width, int height, GridPoint centre, int32_t scale) {
    const double k = 37233.0 / std::max<int32_t>(scale, 1);
    const double tilePixels = 255.0 * k;
    const auto offset = [k](int32_t tenths) {
        const double gridPixels = tenths * 0.1;
        return (gridPixels - 256.0 * std::trunc(gridPixels / 256.0)) * k;
    };
    const auto tenths = [](double v) {
        const double t = std::round(10.0 * v);
        return std::fabs(t) < 9e18 ? static_cast<int64_t>(t) : int64_t{0};
    };
    const auto crossings = [tilePixels](double pixels) { return std::floor(std::max(pixels, 0.0) / tilePixels); };
    const auto saturate = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const double hw = width / 2.0;
    const double hh = height / 2.0;
    const double fx = offset(centre.x);
    const double fy = offset(centre.y);
    return {saturate(centre.x - tenths(hw / k + crossings(hw - fx - 1) + (fx != 0 ? 1 : 0))),
            saturate(centre.y - tenths(hh / k + crossings(hh - fy - 1) + (fy != 0 ? 1 : 0))),
            saturate(centre.x + tenths(hw / k + crossings(fx + hw - 1))),
            saturate(centre.y + tenths(hh / k + crossings(fy + hh - 1)))};
}

TEST(MapGeometryWindow, PixelWindowMatchesLibraryRounding) {
    // Odd and negative sizes, scales that divide 37233 or not; centres
    // on both sides of zero, on and beside tile edges, and at the ends of
    // the integers.
    const int sizes[] = {-301, -2, 0, 1, 2, 3, 5, 255, 256, 299, 300, 401, 640, 1001, 65535};
    const int32_t scales[] = {-3, 0, 1, 3, 7, 9, 7446, 12411, 18006, 37233, 40001, 100008, 450217, 100629731, INT32_MAX};
    const int32_t positions[] = {INT32_MIN, -2560 * 7 - 1, -1280, -5, -1, 0, 1, 5, 1275, 1280, 2549, 2550, 2559,
                                 2560, 2561, 2560 * 3600 + 1280, 15951306, INT32_MAX - 3, INT32_MAX};
    int compared = 0;
    for (int width : sizes) {
        for (int32_t scale : scales) {
            for (int32_t x : positions) {
                const GridPoint centre{x, positions[(static_cast<size_t>(compared) * 7) % std::size(positions)]};
                const int height = sizes[(static_cast<size_t>(compared) * 5) % std::size(sizes)];
                const GridWindow w = PixelWindow(width, height, centre, scale);
                const GridWindow e = LibraryPixelWindow(width, height, centre, scale);
                ASSERT_TRUE(w.left == e.left && w.top == e.top && w.right == e.right && w.bottom == e.bottom)
                    << width << "x" << height << " at " << centre.x << "," << centre.y << " scale " << scale;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 3000);
}

TEST(MapGeometryWindow, ScaleBelowOneIsTakenAsOne) {
    const GridWindow zero = PixelWindow(400, 300, {1000, 1000}, 0);
    const GridWindow one = PixelWindow(400, 300, {1000, 1000}, 1);
    EXPECT_EQ(zero.left, one.left);
    EXPECT_EQ(zero.bottom, one.bottom);
}

TEST(BestFitBox, ZoomTable) {
    struct Case {
        int line;
        std::vector<LatLng> positions;
        int width, height;
        int zoom;
    } const cases[] = {
        {__LINE__, {LatLng(40.71, -74.01)}, 400, 300, 10},
        {__LINE__, {LatLng(39.74, -104.99), LatLng(40.01, -105.27)}, 400, 300, 6},   // Denver and Boulder
        {__LINE__, {LatLng(40.71, -74.01), LatLng(37.77, -122.42)}, 400, 300, 1},    // the two coasts
        {__LINE__, {LatLng(40.71, -74.01), LatLng(-33.87, 151.2)}, 400, 300, 1},     // nothing fits
        {__LINE__, {LatLng(39.74, -104.99), LatLng(40.01, -105.27)}, 40, 30, 4},     // a smaller map
    };
    for (const Case& c : cases) {
        BestFitBox box(c.width, c.height);
        for (const LatLng& p : c.positions) box.AddPosition(p);
        EXPECT_EQ(box.BestZoom(), c.zoom) << "line " << c.line;
    }
}

TEST(BestFitBox, ExtremesAndIntegerCentre) {
    BestFitBox box(400, 300);
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box.BestZoom(), 1);
    box.AddPosition(LatLng(39.74, -104.99));
    box.AddPosition(LatLng(40.01, -105.27));
    box.AddPosition(LatLng(39.9, -105.0));
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.LargestLatitude(), 400099);  // 40.01 in single precision
    EXPECT_EQ(box.SmallestLatitude(), 397400);
    EXPECT_EQ(box.SmallestLongitude(), -1052700);
    EXPECT_EQ(box.LargestLongitude(), -1049900);
    const LatLng centre = box.Centre();
    EXPECT_FLOAT_EQ(centre.Latitude(), 39.8749f);  // 797499 / 2, truncated
    EXPECT_FLOAT_EQ(centre.Longitude(), -105.13f);
}

TEST(MapArea, CornersTable) {
    struct Case {
        int line;
        int zoom;
        int32_t nwLat, nwLng, seLat, seLng;
    } const cases[] = {
        {__LINE__, 1, 769352, -1364844, 40647, -140155},
        {__LINE__, 6, 406630, -755239, 403369, -749760},
        {__LINE__, 8, 405145, -752743, 404855, -752256},
        {__LINE__, 10, 405027, -752545, 404973, -752454},
        {__LINE__, 7446, 405027, -752545, 404973, -752454},  // a scale of its own: level 10's
    };
    for (const Case& c : cases) {
        const MapArea area(LatLng(40.5, -75.25), 400, 300, c.zoom);
        EXPECT_EQ(area.NorthWestLatitude(), c.nwLat) << "line " << c.line;
        EXPECT_EQ(area.NorthWestLongitude(), c.nwLng) << "line " << c.line;
        EXPECT_EQ(area.SouthEastLatitude(), c.seLat) << "line " << c.line;
        EXPECT_EQ(area.SouthEastLongitude(), c.seLng) << "line " << c.line;
    }
}

TEST(MapArea, ContainsIncludesItsBounds) {
    const MapArea area(LatLng(40.5, -75.25), 400, 300, 10);  // 405027,-752545 to 404973,-752454
    EXPECT_TRUE(area.Contains(LatLng(40.5, -75.25)));
    EXPECT_TRUE(area.Contains(LatLng(40.5027, -75.2545)));
    EXPECT_TRUE(area.Contains(LatLng(40.4973, -75.2454)));
    EXPECT_FALSE(area.Contains(LatLng(40.5028, -75.25)));
    EXPECT_FALSE(area.Contains(LatLng(40.4972, -75.25)));
    EXPECT_FALSE(area.Contains(LatLng(40.5, -75.2546)));
    EXPECT_FALSE(area.Contains(LatLng(40.5, -75.2453)));
}

TEST(MapArea, SelectsPlacesAndPositionsInListOrder) {
    const MapArea area(LatLng(40.5, -75.25), 400, 300, 8);
    Place near, far, alsoNear;
    near.position = LatLng(40.5, -75.26);
    far.position = LatLng(41.5, -75.25);
    alsoNear.position = LatLng(40.49, -75.24);
    const std::vector<Place*> places{&alsoNear, nullptr, &far, &near};
    EXPECT_EQ(PlacesInArea(places, area), (std::vector<Place*>{&alsoNear, &near}));

    const std::vector<LatLng> route{LatLng(41.5, -75.25), LatLng(40.5, -75.26), LatLng(40.5, -75.25),
                                    LatLng(39.0, -75.25), LatLng(40.49, -75.24)};
    EXPECT_EQ(PositionsInArea(route, area), (std::vector<int>{1, 2, 4}));
}

TEST(MapArea, NeighbourExtensionTable) {
    struct Case {
        int line;
        std::vector<int> indexes;
        int pointCount;
        std::vector<int> expected;
    } const cases[] = {
        {__LINE__, {3, 5}, 8, {2, 3, 4, 5, 6}},
        {__LINE__, {1, 3}, 5, {0, 1, 2, 3, 4}},
        {__LINE__, {3, 6}, 10, {2, 3, 4, 5, 6, 7}},
        {__LINE__, {2, 3, 4}, 10, {1, 2, 3, 4, 5}},
        {__LINE__, {0}, 1, {0}},
        {__LINE__, {0, 1, 2}, 3, {0, 1, 2}},
        {__LINE__, {7}, 8, {6, 7}},
        {__LINE__, {0, 9}, 10, {0, 1, 8, 9}},
        {__LINE__, {}, 10, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtendWithNeighbours(c.indexes, c.pointCount), c.expected) << "line " << c.line;
    }
}

}  // namespace
}  // namespace hodomex
