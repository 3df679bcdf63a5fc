/*
 * Checks a prepared road file by reading it back by area and by scale, and expects damaged copies
 * of the same bytes to fail to open. Each fixture test writes its own file and deletes it
 * afterwards. Line simplification is tested apart, on points in memory.
 */
#include "servers/mapgen/road_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>

#include "servers/mapgen/road_prep.h"
#include "servers/mapgen/testing/road_fixture.h"
#include "servers/mapgen/testing/scratch_dir.h"

namespace hodomex {
namespace {

using routing::RoadClass;

std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RoadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = TemporaryFileName("roads");
        ASSERT_TRUE(WriteRoadFixture(file_));
        roads_ = RoadFile::Open(file_);
        // A fatal failure here keeps the test body from running, so the tests use roads_ without a
        // null check; TearDown still runs.
        ASSERT_TRUE(roads_);
    }
    void TearDown() override { unlink(file_.c_str()); }

    std::set<int> ClassesIn(size_t band, const GeoBounds& bounds) const {
        std::vector<RoadPieceView> pieces;
        EXPECT_TRUE(roads_->PiecesIn(band, bounds, pieces));
        std::set<int> classes;
        for (const RoadPieceView& piece : pieces) classes.insert(piece.roadClass);
        return classes;
    }

    std::string file_;
    std::unique_ptr<RoadFile> roads_;
};

TEST_F(RoadFileTest, EachBandHoldsItsClassesAndAnAreaReadsOnlyTheRoadsNearIt) {
    ASSERT_EQ(roads_->BandCount(), StandardRoadBands().size());
    const GeoBounds nearby{-104.6, 39.9, -104.4, 40.1};
    const int motorway = static_cast<int>(RoadClass::Motorway), street = static_cast<int>(RoadClass::Residential);
    EXPECT_EQ(ClassesIn(0, nearby), (std::set<int>{motorway, street}));
    for (size_t band = 1; band < roads_->BandCount(); ++band) {
        EXPECT_EQ(ClassesIn(band, nearby), std::set<int>{motorway}) << band;
    }
    // The far street is read only where the area reaches it.
    std::vector<RoadPieceView> pieces;
    ASSERT_TRUE(roads_->PiecesIn(0, GeoBounds{9.4, 47.0, 9.6, 47.2}, pieces));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].points[0].lat, 471000000);
    EXPECT_EQ(pieces[0].count, 2u) << "the middle point on the line is dropped";
    // Finding nothing is a success: ClassesIn also expects PiecesIn to return true here.
    EXPECT_TRUE(ClassesIn(0, GeoBounds{0, 0, 1, 1}).empty());
}

TEST_F(RoadFileTest, ScaleChoosesTheBand) {
    EXPECT_EQ(roads_->ChooseBand(2), 0u);   // the most detailed zooms
    EXPECT_EQ(roads_->ChooseBand(27), 1u);  // zoom 7
    EXPECT_EQ(roads_->ChooseBand(120), 2u);
    EXPECT_EQ(roads_->ChooseBand(400), 3u);
    EXPECT_EQ(roads_->ChooseBand(30000), 4u);
    EXPECT_EQ(roads_->ChooseBand(1e12), 4u);  // beyond every band: the coarsest
}

TEST_F(RoadFileTest, DamagedFilesAreRefused) {
    const std::string good = ReadAll(file_);
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string noBands = good;
    // The band count is a little-endian uint32 at byte 8, right after the magic, so clearing its
    // low byte turns a count below 256 into 0.
    noBands[8] = 0;
    std::string pointsOutside = good;
    // The first band's entry starts at byte 16. Its points offset comes after 24 bytes of numbers
    // and three 8-byte offsets, hence 48, and + 7 picks that offset's highest byte.
    pointsOutside[16 + 48 + 7] = '\x7f';  // the first band's points offset, far past the end
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 16)},
        {"directory cut", good.substr(0, 40)},
        {"sections cut", good.substr(0, good.size() / 2)},
        {"wrong magic", badMagic},
        {"no bands", noBands},
        {"points outside", pointsOutside},
    };
    const std::string damaged = TemporaryFileName("damaged-roads");
    for (const Case& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Open reads it.
        std::ofstream(damaged, std::ios::binary) << c.bytes;
        EXPECT_FALSE(RoadFile::Open(damaged)) << c.what;
    }
    unlink(damaged.c_str());
    EXPECT_FALSE(RoadFile::Open(file_ + ".missing"));
}

TEST(SimplifyRoad, KeepsTheEndsAndThePointsBeyondTheTolerance) {
    // 1e-5 degrees of latitude is about 1.1 metres.
    const std::vector<RoadPoint> line = {{0, 0}, {100, 50000}, {0, 100000}, {5000, 150000}, {0, 200000}};
    // The third point lies on the line between the ends but stays: once the 55 m bump is kept, the
    // line from the start to the bump passes about 3,300 units, or 37 m, from it.
    EXPECT_EQ(SimplifyRoad(line, 2).size(), 4u);  // the 1.1 m bump goes, the 55 m one stays
    EXPECT_EQ(SimplifyRoad(line, 100).size(), 2u);
    EXPECT_EQ(SimplifyRoad(line, 0.5).size(), 5u);
}

}  // namespace
}  // namespace hodomex
