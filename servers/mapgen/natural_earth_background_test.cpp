// The background as mapgen_geoprep prepares it from Natural Earth's land:
// the US's neighbours and lands far from it are land, lakes and seas water,
// in the file and in the pictures drawn from it.
#include <gtest/gtest.h>

#include <fstream>

#include "servers/geography/land_mask.h"
#include "servers/mapgen/background_file.h"
#include "servers/mapgen/label_font.h"
#include "servers/mapgen/map_frame.h"
#include "servers/mapgen/map_renderer.h"
#include "servers/mapgen/natural_earth_geography.h"
#include "servers/mapgen/testing/png_probe.h"
#include "servers/mapgen/testing/scratch_dir.h"

namespace hodomex {
namespace {

// Both paths are absolute, so the suite needs the border shapefile and the font installed at these
// places.
constexpr const char* kBorders = "/usr/share/magics/10m/ne_10m_admin_0_boundary_lines_land.shp";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One square state, so that the states' part of the file is small.
constexpr const char* kStates = R"({"type": "Topology",
  "objects": {
    "states": {"type": "GeometryCollection", "geometries": [
      {"type": "Polygon", "arcs": [[0]], "properties": {"name": "Square"}}]},
    "nation": {"type": "GeometryCollection", "geometries": [{"type": "Polygon", "arcs": [[0]]}]}},
  "arcs": [[[-110, 35], [-100, 35], [-100, 45], [-110, 45], [-110, 35]]]})";

// `land` is the expected answer, used both for the lookup in a level and for the colour of a
// pixel.
struct KnownPoint {
    const char* name;
    double lng, lat;
    bool land;
};

// Longitude comes first, then latitude. Levels with a tolerance of up to 0.03 degrees are checked
// against these points, so a new one has to lie farther than that from any shore.
constexpr KnownPoint kKnownPoints[] = {
    {"Toronto", -79.38, 43.70, true},
    {"Monterrey", -100.31, 25.67, true},
    {"Vancouver", -123.10, 49.28, true},
    {"Winnipeg", -97.14, 49.90, true},
    {"Detroit", -83.15, 42.40, true},
    {"Lake Michigan", -87.0, 43.5, false},
    {"Lake Erie", -81.5, 42.2, false},
    {"Gulf of Mexico", -90.0, 26.0, false},
    {"Great Salt Lake", -112.5, 41.1, false},
    {"Pacific off Baja California", -117.0, 28.0, false},
    // Far from the US: a data set of another region finds its land too.
    {"Vaduz", 9.52, 47.14, true},
    {"Ruggell", 9.53, 47.24, true},
    {"Zurich", 8.54, 47.37, true},
    {"Mediterranean off Genoa", 8.9, 44.0, false},
    {"Tokyo", 139.69, 35.69, true},
    {"Sydney suburbs", 151.0, -33.8, true},
    {"Lake Constance", 9.40, 47.60, false},
};

// Preparing the background is done once for the suite, and the tests share the opened file, which
// they only read from.
class NaturalEarthBackground : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<ScratchDir>();
        std::ofstream(folder_->Path() / "states.json") << kStates;
        // The arguments are the states' topology, the land shapefile, the border shapefile and the
        // file to write. The run's output goes into the failure message below, so that a failed
        // preparation explains itself.
        const ProgramRun run = RunProgram({std::string(MAPGEN_BIN_DIR) + "/mapgen_geoprep",
                                           (folder_->Path() / "states.json").string(), geography::kNaturalEarthLand,
                                           kBorders, (folder_->Path() / "background.hmg").string()},
                                          {}, "", folder_->Path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        background_ = BackgroundFile::Open((folder_->Path() / "background.hmg").string());
        ASSERT_TRUE(background_);
    }
    // The reader goes before the folder, because the file it was opened on lies in that folder.
    static void TearDownTestSuite() {
        background_.reset();
        folder_.reset();
    }

    // Static because SetUpTestSuite runs without a fixture object; each test gets a fixture of its
    // own but sees the same two pointers.
    static std::unique_ptr<ScratchDir> folder_;
    static std::unique_ptr<BackgroundFile> background_;
};

std::unique_ptr<ScratchDir> NaturalEarthBackground::folder_;
std::unique_ptr<BackgroundFile> NaturalEarthBackground::background_;

// Asks the stored geometry directly, with no drawing involved, so a failure here points at the
// preparation or the lookup and not at the renderer.
TEST_F(NaturalEarthBackground, EveryFineLevelAnswersLandAndWaterAtKnownPoints) {
    size_t checked = 0;
    for (size_t i = 0; i < background_->LevelCount(); ++i) {
        // Coarser levels move the shore by their tolerance: far more than
        // the few miles between Toronto and its lake.
        if (background_->LevelTolerance(i) > 0.03f) continue;
        GeoLevel level;
        ASSERT_TRUE(background_->ReadLevel(i, level));
        // Land is stored in pieces cut along tile edges, whose outlines are not all shore; the
        // level has to say that its coast is held apart from them.
        ASSERT_TRUE(level.separateCoast);
        for (const KnownPoint& p : kKnownPoints) {
            EXPECT_EQ(LevelIsLand(level, p.lng, p.lat), p.land) << p.name << " at level " << level.tolerance;
        }
        ++checked;
    }
    // Without this the test would pass with nothing checked if every level were too coarse and
    // skipped.
    EXPECT_GE(checked, 2u);
}

// Draws small maps at several zooms and compares single pixels with the palette's land and water
// colours, so a point has to lie clear of anything drawn over the fill.
TEST_F(NaturalEarthBackground, PicturesShowLandAndWaterWhereTheyLie) {
    const LabelFont font(kFont);
    const MapRenderer renderer(background_.get(), font);
    // The centre is given latitude first, while the points beside it are longitude first: the
    // first map is centred on 43, -81 and its Ontario point is -80.5, 43.5.
    struct Map {
        double lat, lng;
        int zoom;
        std::vector<KnownPoint> points;
    } const maps[] = {
        {43, -81, 3, {{"Ontario", -80.5, 43.5, true}, {"Lake Erie", -81.5, 42.2, false}, {"Michigan", -83.5, 42.8, true}}},
        {27, -97.5, 3, {{"Nuevo Leon", -100.3, 25.7, true}, {"Gulf of Mexico", -94.0, 26.0, false}, {"Texas", -98.5, 29.4, true}}},
        {49, -123, 2, {{"British Columbia", -122.5, 49.5, true}, {"Strait of Georgia", -123.5, 49.2, false}}},
        {47.15, 9.52, 5, {{"Vaduz", 9.52, 47.14, true}, {"Balzers", 9.50, 47.07, true}, {"Ruggell", 9.53, 47.24, true}}},
        {44.8, 9, 4, {{"Lombardy", 9.2, 45.5, true}, {"Ligurian Sea", 9.0, 43.9, false}}},
    };
    for (const Map& m : maps) {
        MapScene scene;
        scene.width = 400;
        scene.height = 300;
        const MapFrame frame(m.lat, m.lng, 400, 300, m.zoom);
        const Surface picture = DecodePng(renderer.RenderPng(scene, frame));
        ASSERT_TRUE(picture);
        for (const KnownPoint& p : m.points) {
            const PixelPoint at = frame.ToPixel(p.lng, p.lat);
            const GeoBounds view = frame.Bounds();
            // Checked before the pixel is read, since a point outside the 400 x 300 picture has no
            // pixel to compare; the message gives the map's bounds to help move it.
            ASSERT_TRUE(at.x >= 0 && at.x < 400 && at.y >= 0 && at.y < 300)
                << p.name << " off the map " << view.west << "," << view.south << " to " << view.east << "," << view.north;
            EXPECT_TRUE(ColourNear(picture.get(), at.x, at.y, p.land ? palette::kLand : palette::kWater, 0)) << p.name;
        }
    }
}

// Natural Earth's Detroit River covers downtown Detroit; an end map at
// street scale shows the town on land, with no shore guessed into it.
TEST_F(NaturalEarthBackground, StreetScaleMapsOfAShoreTownShowLand) {
    geography::Shapefile land;
    std::string error;
    ASSERT_TRUE(geography::ReadShapefile(geography::kNaturalEarthLand, land, error)) << error;
    // Proves the premise: the source data itself calls this point water. If newer data made it
    // land, the checks below would no longer test anything special.
    ASSERT_FALSE(geography::LandMask(land, geography::BoundingBox{-84, 42, -82, 43}).IsLand(-83.0458, 42.3314));
    const LabelFont font(kFont);
    const MapRenderer renderer(background_.get(), font);
    MapScene scene;
    scene.width = 280;
    scene.height = 210;
    const MapFrame frame(42.3314, -83.0458, 280, 210, 10);
    // Less than 0.05 degrees across 280 pixels is under 0.00018 degrees a pixel, which confirms
    // that zoom 10 is street scale.
    ASSERT_LT(frame.Bounds().east - frame.Bounds().west, 0.05);
    const Surface picture = DecodePng(renderer.RenderPng(scene, frame));
    ASSERT_TRUE(picture);
    // The centre of the 280 x 210 picture and spots near two opposite corners, so that a shore
    // crossing only part of the map is likely to be noticed.
    for (const auto& [x, y] : {std::pair{140, 105}, {10, 10}, {270, 200}}) {
        EXPECT_TRUE(ColourNear(picture.get(), x, y, palette::kLand, 0)) << x << "," << y;
    }
}

}  // namespace
}  // namespace hodomex
