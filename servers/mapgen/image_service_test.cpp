#include "servers/mapgen/image_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "maps/map_request_parser.h"
#include "servers/mapgen/map_scene.h"

namespace hodomex {
namespace {

// The drawing slots' lock files lie where the service may write: beside the
// SQLite store unless the settings name a folder, and with a server store
// in the temporary folder.
TEST(DrawLockFolder, FollowsTheSettings) {
    struct Case {
        const char* keyStore;
        const char* keyDatabase;
        const char* drawLockFolder;
        std::string folder;
    } const cases[] = {
        {"sqlite", "run/mapgen/keys.sqlite", "", "run/mapgen"},
        {"SQLite", "keys.sqlite", "", "."},
        {"sqlite", "run/keys.sqlite", "locks", "locks"},
        {"postgresql", "run/keys.sqlite", "", std::filesystem::temp_directory_path().string()},
        {"postgresql", "", "locks", "locks"},
    };
    for (const Case& c : cases) {
        MapgenSettings settings;
        settings.keyStore = c.keyStore;
        settings.keyDatabase = c.keyDatabase;
        settings.drawLockFolder = c.drawLockFolder;
        EXPECT_EQ(DrawLockFolder(settings), c.folder) << c.keyStore << " " << c.keyDatabase;
    }
}

// Each icon of a map request becomes its kind of marker: the trip's ends,
// its stops numbered from their icon ids 801 on, the maneuvers' ends, and
// the POIs with their own numbers (drawn first, under the others).
TEST(SceneFromRequest, IconsBecomeTheirMarkers) {
    ParsedMapRequest request;
    request.hasMapEntry = true;
    request.width = 200;
    request.height = 150;
    struct Icon {
        int32_t iconId;
        int32_t number;
        MarkerKind kind;
        int markerNumber;
    };
    const Icon icons[] = {{1, 0, MarkerKind::Origin, 0},      {801, 0, MarkerKind::Stop, 1},
                          {808, 0, MarkerKind::Stop, 8},      {2, 0, MarkerKind::Destination, 0},
                          {605, 0, MarkerKind::Maneuver, 5}, {25, 3, MarkerKind::Poi, 3}};
    for (const Icon& icon : icons) {
        MapTextPOI poi;
        poi.iconId = icon.iconId;
        poi.number = icon.number;
        request.pois.push_back(poi);
    }
    MapgenSettings settings;
    MapScene scene;
    double lat = 0, lng = 0;
    std::string reason;
    ASSERT_TRUE(SceneFromRequest(request, 5, settings, scene, lat, lng, reason)) << reason;
    ASSERT_EQ(scene.markers.size(), std::size(icons));
    EXPECT_EQ(scene.markers[0].kind, MarkerKind::Poi);
    EXPECT_EQ(scene.markers[0].number, 3);
    for (size_t i = 0; i + 1 < std::size(icons); ++i) {
        EXPECT_EQ(scene.markers[i + 1].kind, icons[i].kind) << icons[i].iconId;
        EXPECT_EQ(scene.markers[i + 1].number, icons[i].markerNumber) << icons[i].iconId;
    }
}

}  // namespace
}  // namespace hodomex
