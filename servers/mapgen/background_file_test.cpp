#include "servers/mapgen/background_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "servers/mapgen/testing/scratch_dir.h"

namespace hodomex {
namespace {

// The fine level's ring takes points 0 to 3 and its border points 4 to 6. The border's middle
// point lies half a degree further west, so its bounding box differs from its end points.
Geography TwoLevels() {
    Geography geography;
    GeoLevel fine;
    fine.tolerance = 0;
    AddFeature(fine, FeatureKind::Land, {{-110, 35}, {-100, 35}, {-100, 45}, {-110, 35}});
    AddFeature(fine, FeatureKind::StateBorder, {{-105, 35}, {-105.5f, 40}, {-105, 45}});
    GeoLevel coarse;
    coarse.tolerance = 0.15f;
    AddFeature(coarse, FeatureKind::StateBorder, {{-105, 35}, {-105, 45}});
    geography.levels = {fine, coarse};
    geography.labels = {{-107.5f, 40, 5, "Colorado"}, {-100, 30, 9, "Texas"}};
    return geography;
}

TEST(BackgroundFile, WhatIsWrittenIsReadBackLevelByLevel) {
    ScratchDir scratch;
    const std::string name = (scratch.Path() / "bg.hmg").string();
    ASSERT_TRUE(WriteBackgroundFile(name, TwoLevels()));
    const auto file = BackgroundFile::Open(name);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->LevelCount(), 2u);
    EXPECT_FLOAT_EQ(file->LevelTolerance(1), 0.15f);

    GeoLevel level;
    ASSERT_TRUE(file->ReadLevel(0, level));
    ASSERT_EQ(level.features.size(), 2u);
    EXPECT_EQ(level.features[1].kind, FeatureKind::StateBorder);
    EXPECT_EQ(level.features[1].first, 4u);
    EXPECT_EQ(level.features[1].count, 3u);
    EXPECT_FLOAT_EQ(level.features[1].west, -105.5f);
    // Point 5 is the middle of the border, which shows that the points of both features stay in
    // one run.
    EXPECT_FLOAT_EQ(level.points[5].lat, 40);
    ASSERT_TRUE(file->ReadLevel(1, level));
    EXPECT_EQ(level.points.size(), 2u);
    // Levels count from 0, so 2 is one past the end.
    EXPECT_FALSE(file->ReadLevel(2, level));

    std::vector<GeoLabel> labels;
    ASSERT_TRUE(file->ReadLabels(labels));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1].name, "Texas");
    EXPECT_FLOAT_EQ(labels[1].extent, 9);
}

TEST(BackgroundFile, AWindowReadsOnlyTheFeaturesItMeetsWithTheirOwnPoints) {
    ScratchDir scratch;
    const std::string name = (scratch.Path() / "bg.hmg").string();
    Geography geography;
    GeoLevel tiles;
    for (int column = 0; column < 4; ++column) {
        const float west = -120.0f + 4 * column;
        AddFeature(tiles, FeatureKind::Land, {{west, 30}, {west + 4, 30}, {west + 4, 34}, {west, 30}});
        AddFeature(tiles, FeatureKind::Coast, {{west, 30}, {west + 2, 31}});
    }
    geography.levels = {tiles};
    ASSERT_TRUE(WriteBackgroundFile(name, geography));
    const auto file = BackgroundFile::Open(name);
    ASSERT_TRUE(file);

    // Meets the third tile and its coast only; the fourth's coast starts at -108.
    const BackgroundFile::FeatureWindow window{-111, 29, -109, 35};
    GeoLevel level;
    ASSERT_TRUE(file->ReadLevel(0, level, &window));
    EXPECT_TRUE(level.separateCoast);
    ASSERT_EQ(level.features.size(), 2u);
    EXPECT_EQ(level.features[0].kind, FeatureKind::Land);
    EXPECT_EQ(level.features[1].kind, FeatureKind::Coast);
    ASSERT_EQ(level.points.size(), 6u);
    for (const GeoFeature& f : level.features) {
        ASSERT_LE(f.first + f.count, level.points.size());
        EXPECT_FLOAT_EQ(level.points[f.first].lng, -112);
    }
    EXPECT_FLOAT_EQ(level.points[level.features[1].first + 1].lng, -110);
}

TEST(BackgroundFile, DamagedFilesAreRefusedAtEveryCut) {
    ScratchDir scratch;
    const std::string good = (scratch.Path() / "good.hmg").string();
    ASSERT_TRUE(WriteBackgroundFile(good, TwoLevels()));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = (scratch.Path() / "cut.hmg").string();
    // The directory ends at byte 80: shorter cuts fail in Open, longer ones open and must fail in
    // a later read. The label block comes last, so losing even one byte puts it outside the file.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::ofstream(cut, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(length));
        const auto file = BackgroundFile::Open(cut);
        if (!file) continue;
        // An opened directory may promise more than the cut file holds.
        bool all = true;
        GeoLevel level;
        std::vector<GeoLabel> labels;
        // The read stands before `&& all`, so every level is tried even after one has failed.
        for (size_t i = 0; i < file->LevelCount(); ++i) all = file->ReadLevel(i, level) && all;
        all = file->ReadLabels(labels) && all;
        EXPECT_FALSE(all) << "cut at " << length;
    }
    EXPECT_FALSE(BackgroundFile::Open((scratch.Path() / "absent.hmg").string()));
}

}  // namespace
}  // namespace hodomex
