/*
 * Most tests here render a whole scene to PNG, decode it and look for palette colours at positions
 * worked out beforehand. The fixture writes a small made-up land to a temporary background file
 * and opens it; each test then builds its scene, a MapFrame of the same size and a renderer. Scene
 * and frame must agree in size, or the probes land in the wrong place. Two tests need no picture:
 * one checks the choice of background level, the other the frame's corners.
 */
#include "servers/mapgen/map_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "servers/mapgen/background_file.h"
#include "servers/mapgen/label_font.h"
#include "servers/mapgen/map_frame.h"
#include "servers/mapgen/road_file.h"
#include "servers/mapgen/road_style.h"
#include "servers/mapgen/testing/png_probe.h"
#include "servers/mapgen/testing/road_fixture.h"
#include "servers/mapgen/testing/scratch_dir.h"
#include "map_geometry/map_geometry.h"

namespace hodomex {
namespace {

// Without this file LabelFont falls back to cairo's own font, so the tests still run, with letters
// that may differ.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A square of land, 10 degrees wide around Denver, split by one border.
Geography SquareLand() {
    Geography geography;
    // Both levels hold the same shapes and differ only in tolerance, so a picture shows the same
    // land whichever one is chosen.
    for (const float tolerance : {0.0f, 0.05f}) {
        GeoLevel level;
        level.tolerance = tolerance;
        // Points are longitude first, then latitude, and the ring repeats its first point to
        // close.
        AddFeature(level, FeatureKind::Land, {{-110, 35}, {-100, 35}, {-100, 45}, {-110, 45}, {-110, 35}});
        AddFeature(level, FeatureKind::StateBorder, {{-105, 35}, {-105, 45}});
        geography.levels.push_back(level);
    }
    // The label sits in the middle of the western half, -110 to -105, and carries that half's
    // width of 5 degrees.
    geography.labels.push_back(GeoLabel{-107.5f, 40, 5, "West"});
    return geography;
}

class MapRendererTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests may use background_
    // without checking it.
    void SetUp() override {
        file_ = TemporaryFileName("background");
        ASSERT_TRUE(WriteBackgroundFile(file_, SquareLand()));
        background_ = BackgroundFile::Open(file_);
        ASSERT_TRUE(background_);
    }
    // Runs while background_ still exists; on Linux removing the name leaves an open file
    // readable.
    void TearDown() override { unlink(file_.c_str()); }

    // Where the program's map geometry puts a position on this map.
    static PixelPoint GridPixel(double lat, double lng, double centreLat, double centreLng, int w, int h, int zoom) {
        // Worked out from the grid itself and not through MapFrame, so the route test compares the
        // picture with a second source instead of with the formula that drew it. The product is
        // taken as a double, so no fraction is lost in the division.
        const GridWindow window = PixelWindow(w, h, ToGrid(centreLng, centreLat), ZoomScale(zoom));
        const GridPoint at = ToGrid(lng, lat);
        return PixelPoint{double(at.x - window.left) * w / (window.right - window.left),
                          double(at.y - window.top) * h / (window.bottom - window.top)};
    }

    // The renderers hold a pointer to the background and a reference to the font; as locals of a
    // test they are gone before these members are.
    std::string file_;
    std::unique_ptr<BackgroundFile> background_;
    LabelFont font_{kFont};
};

TEST_F(MapRendererTest, PngHasTheRequestedSizeAndShowsLandAndWater) {
    MapRenderer renderer(background_.get(), font_);
    MapScene scene;
    scene.width = 400;
    scene.height = 300;
    const MapFrame frame(40, -105, 400, 300, 2);
    const Surface picture = DecodePng(renderer.RenderPng(scene, frame));
    ASSERT_TRUE(picture);
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), 400);
    EXPECT_EQ(cairo_image_surface_get_height(picture.get()), 300);

    // The land point keeps clear of the border at -105 and of the land's edges; the water point
    // lies 2 degrees east of the edge at -100.
    const PixelPoint land = frame.ToPixel(-102, 42);
    const PixelPoint water = frame.ToPixel(-98, 40);
    // The water probe means something only if that point is inside the picture.
    ASSERT_TRUE(water.x < 400);
    EXPECT_TRUE(ColourNear(picture.get(), land.x, land.y, palette::kLand, 0));
    EXPECT_TRUE(ColourNear(picture.get(), water.x, water.y, palette::kWater, 0));
    // The border is a thin dashed line: some pixel beside it comes close to its colour.
    const PixelPoint border = frame.ToPixel(-105, 38);
    EXPECT_TRUE(ColourNear(picture.get(), border.x, border.y, palette::kStateBorder, 3, 50));
    // Finding nothing 20 pixels to the side shows that the match above came from the border line
    // and not from the land around it.
    EXPECT_FALSE(ColourNear(picture.get(), border.x + 20, border.y, palette::kStateBorder, 3, 50));
}

TEST_F(MapRendererTest, RouteLiesWhereTheMapGeometryPutsTheShapePointsAndTheOriginIconOnTheOrigin) {
    struct Case {
        int zoom;
        MapDetail detail;
    } const cases[] = {{3, MapDetail::Full}, {7, MapDetail::Medium}, {7, MapDetail::Low}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const double centreLat = 39.74, centreLng = -104.99;
        const GeoBounds view = MapFrame(centreLat, centreLng, 400, 300, c.zoom).Bounds();
        // The route runs from 30 percent of the view south-west of the centre to 30 percent
        // north-east of it: from about pixel (80, 240) to (320, 60). The last probe, at (380, 20),
        // is thus some 70 pixels from its nearest end.
        const double spanLat = (view.north - view.south) * 0.3, spanLng = (view.east - view.west) * 0.3;
        MapScene scene;
        scene.width = 400;
        scene.height = 300;
        scene.detail = c.detail;
        for (int i = 0; i <= 20; ++i) {
            // Step 0 is the south-western end, step 10 the centre and step 20 the north-eastern
            // end.
            scene.route.push_back(
                ScenePoint{centreLat - spanLat + spanLat * i / 10, centreLng - spanLng + spanLng * i / 10});
        }
        scene.markers.push_back(SceneMarker{MarkerKind::Origin, scene.route.front(), 0, 1, "Home"});
        scene.markers.push_back(SceneMarker{MarkerKind::Destination, scene.route.back(), 0, 2, "Office"});

        MapRenderer renderer(background_.get(), font_);
        const Surface picture = DecodePng(renderer.RenderPng(scene, MapFrame(centreLat, centreLng, 400, 300, c.zoom)));
        ASSERT_TRUE(picture);
        // The shape points away from the two end icons carry the route colour.
        for (size_t i = 3; i + 3 < scene.route.size(); ++i) {
            // One step is about 12 pixels across and 9 up, so the three points left out at either
            // end keep the probes some 45 pixels from the icons' centres.
            const PixelPoint at = GridPixel(scene.route[i].lat, scene.route[i].lng, centreLat, centreLng, 400, 300, c.zoom);
            EXPECT_TRUE(ColourNear(picture.get(), at.x, at.y, palette::kRoute, 1)) << "point " << i;
        }
        const PixelPoint origin = GridPixel(scene.route.front().lat, scene.route.front().lng, centreLat, centreLng, 400,
                                            300, c.zoom);
        // Icons are drawn after the route, so at its ends their colour must show and not the
        // route's.
        EXPECT_TRUE(ColourNear(picture.get(), origin.x, origin.y, palette::kOrigin, 1));
        const PixelPoint end = GridPixel(scene.route.back().lat, scene.route.back().lng, centreLat, centreLng, 400,
                                         300, c.zoom);
        EXPECT_TRUE(ColourNear(picture.get(), end.x, end.y, palette::kDestination, 1));
        // Nothing of the route far off its line.
        EXPECT_FALSE(ColourNear(picture.get(), 380, 20, palette::kRoute, 10));
    }
}

TEST_F(MapRendererTest, NumberedPoiMarkerIsDrawnAtItsPosition) {
    MapRenderer renderer(background_.get(), font_);
    MapScene scene;
    scene.width = 250;
    scene.height = 200;
    scene.markers.push_back(SceneMarker{MarkerKind::Poi, ScenePoint{40.0, -104.5}, 7, 30, "Diner"});
    // The frame is centred on the marker, which puts it in the middle of the picture, well away
    // from the edges and the scale bar.
    const MapFrame frame(40, -104.5, 250, 200, 8);
    const Surface picture = DecodePng(renderer.RenderPng(scene, frame));
    ASSERT_TRUE(picture);
    const PixelPoint at = frame.ToPixel(-104.5, 40.0);
    // Six pixels up and left is still on the marker but beside its digit, so the plain fill colour
    // must show there.
    EXPECT_TRUE(ColourNear(picture.get(), at.x - 6, at.y - 6, palette::kPoi, 0));
    EXPECT_TRUE(ColourNear(picture.get(), at.x, at.y, palette::kMarkerText, 3));  // the number
}

TEST_F(MapRendererTest, StopMarkerIsANumberedDiscInTheStopColour) {
    MapRenderer renderer(background_.get(), font_);
    MapScene scene;
    scene.width = 250;
    scene.height = 200;
    scene.markers.push_back(SceneMarker{MarkerKind::Stop, ScenePoint{40.0, -104.5}, 2, 802, "WORCESTER"});
    const MapFrame frame(40, -104.5, 250, 200, 8);
    const Surface picture = DecodePng(renderer.RenderPng(scene, frame));
    ASSERT_TRUE(picture);
    const PixelPoint at = frame.ToPixel(-104.5, 40.0);
    // This probe lies about 6.4 pixels from the centre, within the disc and clear of the digit.
    EXPECT_TRUE(ColourNear(picture.get(), at.x - 5, at.y + 4, palette::kStop, 1));
    EXPECT_TRUE(ColourNear(picture.get(), at.x, at.y, palette::kMarkerText, 3));  // the number
}

// Whether some pixel of the box (x0..x1, y0..y1) has the colour.
bool ColourInBox(cairo_surface_t* picture, int x0, int y0, int x1, int y1, Colour colour) {
    // Both far edges belong to the box. Starts below zero are cut to 0 but the far edges are not,
    // so callers keep them inside the picture, such as 249 for a width of 250.
    for (int y = std::max(0, y0); y <= y1; ++y) {
        for (int x = std::max(0, x0); x <= x1; ++x) {
            if (ColourNear(picture, x, y, colour, 0, 20)) return true;
        }
    }
    return false;
}

TEST_F(MapRendererTest, TheEndsAreNamedBesideTheirDiscsOnTheSideWithRoom) {
    MapRenderer renderer(background_.get(), font_);
    MapScene scene;
    scene.width = 250;
    scene.height = 200;
    const MapFrame frame(40, -104.5, 250, 200, 8);
    const GeoBounds view = frame.Bounds();
    // The two ends lie a tenth of the width from the edges, at about pixels 25 and 225. Only 25
    // pixels remain right of the destination, too few for its name.
    const double lat = 40, left = view.west + (view.east - view.west) * 0.1, right = view.east - (view.east - view.west) * 0.1;
    scene.markers.push_back(SceneMarker{MarkerKind::Origin, ScenePoint{lat, left}, 0, 1, "DENVER"});
    scene.markers.push_back(SceneMarker{MarkerKind::Destination, ScenePoint{lat, right}, 0, 2, "AURORA"});
    scene.markers.push_back(SceneMarker{MarkerKind::Poi, ScenePoint{lat - 0.01, -104.5}, 3, 30, "Diner"});
    const Surface picture = DecodePng(renderer.RenderPng(scene, frame));
    ASSERT_TRUE(picture);
    const PixelPoint origin = frame.ToPixel(left, lat);
    const PixelPoint destination = frame.ToPixel(right, lat);
    // The boxes cover 6 pixels above and below the row of the ends and start 12 pixels from their
    // centres, past the discs, so only the names can match.
    const int y0 = int(origin.y) - 6, y1 = int(origin.y) + 6;
    // The origin's name to its right; the destination's to its left, as
    // the right edge leaves no room.
    EXPECT_TRUE(ColourInBox(picture.get(), int(origin.x) + 12, y0, int(origin.x) + 40, y1, palette::kEndName));
    EXPECT_FALSE(ColourInBox(picture.get(), int(destination.x) + 12, y0, 249, y1, palette::kEndName));
    EXPECT_TRUE(ColourInBox(picture.get(), int(destination.x) - 40, y0, int(destination.x) - 12, y1, palette::kEndName));
    // A point of interest carries its number only.
    const PixelPoint poi = frame.ToPixel(-104.5, lat - 0.01);
    EXPECT_FALSE(ColourInBox(picture.get(), int(poi.x) + 12, int(poi.y) - 6, int(poi.x) + 40, int(poi.y) + 6,
                             palette::kEndName));
}

TEST_F(MapRendererTest, DetailChoosesHowCoarseTheBackgroundMayBe) {
    MapRenderer renderer(background_.get(), font_);
    // Levels of 0 and 0.05 degrees: coarse only where 0.05 degrees is within
    // the detail's pixel tolerance (2, 1 and 0.5 pixels).
    EXPECT_EQ(renderer.ChooseLevel(0.03, MapDetail::Low), 1u);
    // The limits here are 0.03, then 0.1 and 0.045 degrees for the two Full cases; only 0.1 leaves
    // room for the level of 0.05.
    EXPECT_EQ(renderer.ChooseLevel(0.03, MapDetail::Medium), 0u);
    EXPECT_EQ(renderer.ChooseLevel(0.2, MapDetail::Full), 1u);
    EXPECT_EQ(renderer.ChooseLevel(0.09, MapDetail::Full), 0u);
}

TEST_F(MapRendererTest, RoadsOfTheMapsScaleAreDrawnWhereTheGraphHasThem) {
    const RoadFixture fixture;
    const std::string roadFile = TemporaryFileName("roads");
    ASSERT_TRUE(WriteRoadFixture(roadFile, fixture));
    const std::unique_ptr<RoadFile> roads = RoadFile::Open(roadFile);
    // The name is removed before the assertion, so that a failed open leaves no file behind; an
    // open file stays readable without its name.
    unlink(roadFile.c_str());
    ASSERT_TRUE(roads);
    // Colours come from the style table, so a change of style needs no change here.
    const Colour motorway = StyleOf(routing::RoadClass::Motorway).fill;
    const Colour street = StyleOf(routing::RoadClass::Residential).fill;
    struct Case {
        int zoom;
        MapDetail detail;
        // The two cases at zoom 8 differ only in detail: Low doubles the metres per pixel used to
        // choose the band, and the streets drop out.
        bool streetShown;
    } const cases[] = {
        {9, MapDetail::Full, true},   {8, MapDetail::Medium, true}, {8, MapDetail::Low, false},
        {10, MapDetail::Full, true},  {7, MapDetail::Full, false},  {5, MapDetail::Full, false},
        {4, MapDetail::Full, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " detail " << static_cast<int>(c.detail));
        MapScene scene;
        scene.width = 400;
        scene.height = 300;
        scene.detail = c.detail;
        const MapFrame frame(fixture.centreLat, fixture.centreLng, 400, 300, c.zoom);
        const MapRenderer renderer(background_.get(), font_, roads.get());
        const Surface picture = DecodePng(renderer.RenderPng(scene, frame));
        ASSERT_TRUE(picture);
        // Points some 70 m from the centre: on the motorway (on every
        // scale), on the street (all streets near the ground) and on neither.
        const PixelPoint onMotorway = frame.ToPixel(fixture.centreLng - 0.0008, fixture.motorwayLat);
        EXPECT_TRUE(ColourNear(picture.get(), onMotorway.x, onMotorway.y, motorway, 1, 40));
        const PixelPoint onStreet = frame.ToPixel(fixture.streetLng, fixture.centreLat + 0.0006);
        // Compared with the expected value in both directions: a street that shows where it should
        // be left out fails as well.
        EXPECT_EQ(ColourNear(picture.get(), onStreet.x, onStreet.y, street, 1, 8), c.streetShown);
        const PixelPoint away = frame.ToPixel(fixture.centreLng - 0.0008, fixture.centreLat + 0.0006);
        // On smaller scales this point comes too close to the road strokes for plain land to be
        // certain.
        if (c.zoom >= 8) {
            EXPECT_TRUE(ColourNear(picture.get(), away.x, away.y, palette::kLand, 0));
        }
    }
}

TEST_F(MapRendererTest, MapFrameCornersAreTheGeometrysMapArea) {
    const LatLng centre(39.74f, -104.99f);
    const MapArea area(centre, 400, 300, 6);
    // The centre is read back from `centre`, so frame and area start from the same value, rounding
    // included.
    const MapFrame frame(centre.Latitude(), centre.Longitude(), 400, 300, 6);
    const GeoBounds b = frame.Bounds();
    // The area gives its corners in ten-thousandths of a degree, 397400 for 39.74, so the
    // tolerance of 1e-4 is one such unit.
    EXPECT_NEAR(b.north, area.NorthWestLatitude() / 1e4, 1e-4);
    EXPECT_NEAR(b.west, area.NorthWestLongitude() / 1e4, 1e-4);
    EXPECT_NEAR(b.south, area.SouthEastLatitude() / 1e4, 1e-4);
    EXPECT_NEAR(b.east, area.SouthEastLongitude() / 1e4, 1e-4);
}

}  // namespace
}  // namespace hodomex
