/*
 * Builds shapefiles in memory, parses them and asks land masks made from the result whether points
 * are land. ShapefileBytes collects encoded records through Add, and Bytes or WithGaps puts a
 * header in front of them, so the reader tests control the bytes they feed in. The mask tests go
 * on from parsed shapes, or from shapes filled in directly, and compare IsLand with answers known
 * beforehand or worked out by a slower rule. One test reads an installed data set from disk
 * instead.
 */
#include "servers/geography/land_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace hodomex::geography {
namespace {

// Writes a polygon shapefile of the given records, each a list of rings.
class ShapefileBytes {
public:
    explicit ShapefileBytes(uint32_t type = 5) : type_(type) {}

    // Encodes one record: type, box, ring and point counts, the index of each ring's first point,
    // then the points. One ring of four points takes 4 + 32 + 8 + 4 + 64 = 112 bytes. The box is
    // the same wide square whatever the rings hold, so it says nothing of their extent.
    void Add(const std::vector<std::vector<LngLat>>& rings) {
        std::string record;
        LittleInt(record, type_);
        for (int i = 0; i < 4; ++i) LittleDouble(record, i < 2 ? -180 : 180);
        uint32_t points = 0;
        for (const auto& ring : rings) points += ring.size();
        LittleInt(record, rings.size());
        LittleInt(record, points);
        uint32_t start = 0;
        for (const auto& ring : rings) {
            LittleInt(record, start);
            start += ring.size();
        }
        for (const auto& ring : rings) {
            for (const LngLat& p : ring) {
                LittleDouble(record, p.lng);
                LittleDouble(record, p.lat);
            }
        }
        // Record numbers count from 1. The length is in 16-bit words and leaves out this 8-byte
        // header: 56 for a record of 112 bytes.
        BigInt(records_, ++count_);
        BigInt(records_, record.size() / 2);
        records_ += record;
    }

    // The file with `gap` junk bytes after each record, and its index.
    std::pair<std::string, std::string> WithGaps(size_t gap) const {
        // The index opens with the same 100 bytes as the file, since the parser looks for the file
        // code in both.
        std::string bytes = Bytes().substr(0, 100);
        std::string index = bytes;
        for (size_t at = 0; at < records_.size();) {
            // Finds the record's end from its own big-endian word count: 56 words give 8 + 112 =
            // 120 bytes. The casts keep bytes from 0x80 up from being sign-extended where char is
            // signed.
            const size_t length = 8 + 2 * ((uint8_t(records_[at + 4]) << 24) | (uint8_t(records_[at + 5]) << 16) |
                                           (uint8_t(records_[at + 6]) << 8) | uint8_t(records_[at + 7]));
            // Offsets are in 16-bit words too, so the gap must be even. Two 120-byte records with
            // a gap of 12 get the offsets 50 and 116.
            BigInt(index, bytes.size() / 2);
            BigInt(index, (length - 8) / 2);
            bytes += records_.substr(at, length) + std::string(gap, '\x7f');
            at += length;
        }
        return {bytes, index};
    }

    std::string Bytes() const {
        std::string header;
        BigInt(header, 9994);
        header.append(20, '\0');
        BigInt(header, (100 + records_.size()) / 2);
        LittleInt(header, 1000);
        LittleInt(header, type_);
        for (int i = 0; i < 4; ++i) LittleDouble(header, i < 2 ? -180 : 180);
        header.append(32, '\0');
        return header + records_;
    }

private:
    static void BigInt(std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
    }
    static void LittleInt(std::string& out, uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) out.push_back(char((v >> shift) & 0xff));
    }
    static void LittleDouble(std::string& out, double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        for (int shift = 0; shift < 64; shift += 8) out.push_back(char((bits >> shift) & 0xff));
    }

    uint32_t type_;
    uint32_t count_ = 0;
    std::string records_;
};

constexpr BoundingBox kWorld{-180, -90, 180, 90};

// An island 10 degrees square with a lake of 4, and an islet in the lake.
Shapefile IslandWithLake() {
    ShapefileBytes file;
    // The island's ring runs clockwise and the lake's counter-clockwise within one record; the
    // islet is a record of its own.
    file.Add({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}}});
    file.Add({{{4.5, 4.5}, {4.5, 5.5}, {5.5, 5.5}, {5.5, 4.5}, {4.5, 4.5}}});
    Shapefile shapes;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(ParseShapefile(file.Bytes(), "", shapes, error)) << error;
    return shapes;
}

TEST(ShapefileReader, ReadsEachRecordsRings) {
    const Shapefile shapes = IslandWithLake();
    EXPECT_EQ(shapes.type, ShapeType::Polygon);
    ASSERT_EQ(shapes.shapes.size(), 2u);
    ASSERT_EQ(shapes.shapes[0].parts.size(), 2u);
    EXPECT_EQ(shapes.shapes[0].parts[1].size(), 5u);
    // The lake's second point is (7, 3), so swapped coordinates would show here.
    EXPECT_DOUBLE_EQ(shapes.shapes[0].parts[1][1].lng, 7);
    EXPECT_DOUBLE_EQ(shapes.shapes[1].parts[0][2].lat, 5.5);
}

TEST(ShapefileReader, FollowsTheIndexOverGapsBetweenRecords) {
    ShapefileBytes file;
    file.Add({{{0, 0}, {0, 1}, {1, 1}, {0, 0}}});
    file.Add({{{5, 5}, {5, 6}, {6, 6}, {5, 5}}});
    const auto [bytes, index] = file.WithGaps(12);
    Shapefile shapes;
    std::string error;
    // Without the index the parser takes the 0x7f filler for the next record header, whose length
    // then reaches far past the end.
    EXPECT_FALSE(ParseShapefile(bytes, "", shapes, error));
    // The same shapes object is used again: the parser clears what the failed attempt left in it,
    // so the count is 2 and not 3.
    ASSERT_TRUE(ParseShapefile(bytes, index, shapes, error)) << error;
    ASSERT_EQ(shapes.shapes.size(), 2u);
    EXPECT_DOUBLE_EQ(shapes.shapes[1].parts[0][0].lng, 5);
}

TEST(ShapefileReader, RefusesWhatItCannotRead) {
    ShapefileBytes polygons;
    polygons.Add({{{0, 0}, {0, 1}, {1, 1}, {0, 0}}});
    const std::string whole = polygons.Bytes();
    ShapefileBytes points(1);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a shapefile", std::string(100, 'x')},
        {"cut short", whole.substr(0, whole.size() - 9)},
        {"points", points.Bytes()},
    };
    // Each case stops at a different check: the header size, the file code, the record length (112
    // bytes claimed, 103 left) and the shape type.
    for (const Case& c : cases) {
        Shapefile shapes;
        std::string error;
        EXPECT_FALSE(ParseShapefile(c.bytes, "", shapes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(LandMask, LakesAreHolesAndIsletsInThemLand) {
    const LandMask mask(IslandWithLake(), kWorld);
    // A point is land when an odd number of rings enclose it: (5, 5) lies in three, (5, 3.5) in
    // two. The last case sits exactly on the island's west side and must count as land.
    struct Case {
        double lng, lat;
        bool land;
    } cases[] = {
        {1, 1, true}, {9.5, 5, true}, {5, 3.5, false}, {5, 5, true}, {4, 5, false},
        {-1, 5, false}, {11, 5, false}, {5, 10.5, false}, {0.0, 5, true},
    };
    for (const Case& c : cases) EXPECT_EQ(mask.IsLand(c.lng, c.lat), c.land) << c.lng << "," << c.lat;
}

// The cells' answers against the plain even-odd rule over every edge, for a
// jagged ring with a hole whose edges cut cells at odd places, and points
// near cell corners, centres and edges.
TEST(LandMask, AgreesWithTheEvenOddRuleEverywhere) {
    std::vector<LngLat> outer, hole;
    for (int i = 0; i < 360; i += 3) {
        // The radius stays between 1.63 and 2.67, so the outline fits the box of 3 and goes right
        // round the hole, an ellipse centred on (0.3, 0.1).
        const double angle = i * 3.14159265358979 / 180, radius = 2 + 0.37 * std::sin(i * 0.7) + 0.05 * (i % 7);
        outer.push_back({radius * std::cos(angle), radius * std::sin(angle)});
        hole.push_back({0.3 + 0.8 * std::cos(-angle), 0.1 + 0.6 * std::sin(-angle)});
    }
    // The first point is repeated because even_odd takes edges only between neighbours in the
    // list; without it the closing edge would be lost.
    outer.push_back(outer.front());
    hole.push_back(hole.front());
    Shapefile shapes;
    shapes.shapes.push_back(Shape{BoundingBox{-3, -3, 3, 3}, {outer, hole}});
    const LandMask mask(shapes, BoundingBox{-5, -5, 5, 5});
    auto even_odd = [&](double lng, double lat) {
        bool inside = false;
        // Both rings flip the same flag, so a point in the hole is flipped by each and ends up
        // outside.
        for (const auto* ring : {&outer, &hole})
            for (size_t i = 0; i + 1 < ring->size(); ++i) {
                const LngLat& a = (*ring)[i];
                const LngLat& b = (*ring)[i + 1];
                // Counts edges crossed by a ray going east. An edge from (0, 0) to (2, 2) meets
                // latitude 1 at longitude 1, so it counts for longitude 0.5 but not for 1.5.
                // Comparing both ends with > counts a shared corner once and skips level edges,
                // which would divide by zero.
                if ((a.lat > lat) != (b.lat > lat) && a.lng + (lat - a.lat) * (b.lng - a.lng) / (b.lat - a.lat) > lng)
                    inside = !inside;
            }
        return inside;
    };
    int disagreements = 0, land = 0;
    for (double lat = -3.0137; lat < 3; lat += 0.0231)
        for (double lng = -3.0071; lng < 3; lng += 0.0173) {
            land += even_odd(lng, lat);
            disagreements += mask.IsLand(lng, lat) != even_odd(lng, lat);
        }
    // Guards against a grid that misses the land, where two all-water answers would agree.
    EXPECT_GT(land, 10000);
    EXPECT_EQ(disagreements, 0);
}

TEST(LandMask, KeepsOnlyTheRingsOfItsRegion) {
    // The records' boxes overlap this region although the rings do not, so the rings' own
    // coordinates must rule them out.
    const LandMask mask(IslandWithLake(), BoundingBox{20, 20, 30, 30});
    EXPECT_EQ(mask.EdgeCount(), 0u);
    EXPECT_FALSE(mask.IsLand(1, 1));
}

// Natural Earth's land, as Debian installs it: its neighbours of the US are
// land, and its lakes and seas water.
TEST(LandMask, NaturalEarthKnowsNorthAmericasLandAndWater) {
    Shapefile land;
    std::string error;
    ASSERT_TRUE(ReadShapefile(kNaturalEarthLand, land, error)) << error;
    const LandMask mask(land, BoundingBox{-180, 5, -50, 84});
    struct Case {
        const char* name;
        double lng, lat;
        bool land;
    } cases[] = {
        {"Toronto", -79.38, 43.70, true},
        {"Monterrey", -100.31, 25.67, true},
        {"Vancouver", -123.10, 49.28, true},
        {"Denver", -104.99, 39.74, true},
        {"Lake Michigan", -87.0, 43.5, false},
        {"Lake Erie", -81.5, 42.2, false},
        {"Gulf of Mexico", -90.0, 26.0, false},
        {"Great Salt Lake", -112.5, 41.1, false},
        {"Lake Okeechobee", -80.83, 26.95, false},
        {"Salton Sea", -115.83, 33.30, false},
        {"Pacific off San Diego", -118.5, 32.5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(mask.IsLand(c.lng, c.lat), c.land) << c.name;
}

}  // namespace
}  // namespace hodomex::geography
