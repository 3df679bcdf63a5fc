#include "servers/mapgen/image_service.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace hodomex
