#include "servers/routing/mileage_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

namespace hodomex::routing {
namespace {

// Four cities in the table's own layout: each city's mileages run to the
// cities before it, the most recent first; one city is Canadian.
constexpr const char* kTable =
    "* a comment line\n"
    "Youngstown, OH[4110,8065]115436\n"
    "Yankton, SD[4288,9739]12011\n"
    "966\n"
    "Winnipeg, MB[4988,9715]560000\n"
    "380 1200\n"
    "Yakima, WA[4660,12051]49826\n"
    "1400 1513 2410\n";

// Each case writes a file of its own: the cases run as separate processes
// side by side, and one case's half-written file would fail another.
std::string WriteTable() {
    const std::string path = ::testing::TempDir() + "mileage_table_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::ofstream(path) << kTable;
    return path;
}

TEST(MileageTable, ReadsPositionsAndPairsEachMileageWithItsCity) {
    MileageTable table;
    std::string error;
    ASSERT_TRUE(ReadMileageTable(WriteTable(), &table, error)) << error;
    ASSERT_EQ(table.cities.size(), 4u);
    EXPECT_EQ(table.cities[3].name, "Yakima, WA");
    EXPECT_NEAR(table.cities[3].pos.LatDegrees(), 46.60, 1e-6);
    EXPECT_NEAR(table.cities[3].pos.LonDegrees(), -120.51, 1e-6);
    EXPECT_FALSE(table.cities[2].in_us);

    std::map<std::pair<std::string, std::string>, int> miles;
    for (const MileagePair& pair : UsPairs(table))
        miles[{table.cities[pair.a].name, table.cities[pair.b].name}] = pair.miles;
    // Winnipeg's pairs are left out; Yakima's row skips its mileage to Winnipeg.
    const std::map<std::pair<std::string, std::string>, int> expected = {
        {{"Yankton, SD", "Youngstown, OH"}, 966},
        {{"Yakima, WA", "Yankton, SD"}, 1513},
        {{"Yakima, WA", "Youngstown, OH"}, 2410},
    };
    EXPECT_EQ(miles, expected);
}

TEST(MileageTable, TheHalfOfAPairDoesNotDependOnTheOrderOfItsNames) {
    MileageTable table;
    std::string error;
    ASSERT_TRUE(ReadMileageTable(WriteTable(), &table, error)) << error;
    for (const MileagePair& pair : UsPairs(table)) {
        EXPECT_EQ(pair.reporting, InReportingHalf(table.cities[pair.a].name, table.cities[pair.b].name));
        EXPECT_EQ(pair.reporting, InReportingHalf(table.cities[pair.b].name, table.cities[pair.a].name));
    }
}

TEST(MileageTable, AMissingFileOrOneWithoutCitiesIsAnError) {
    MileageTable table;
    std::string error;
    EXPECT_FALSE(ReadMileageTable(::testing::TempDir() + "no-such-table.txt", &table, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    const std::string empty = ::testing::TempDir() + "mileage_table_empty.txt";
    std::ofstream(empty) << "* only a comment\n";
    EXPECT_FALSE(ReadMileageTable(empty, &table, error));
    EXPECT_NE(error.find("holds no city"), std::string::npos);
}

}  // namespace
}  // namespace hodomex::routing
