// The POI routing category table from tables of ROUTEPOICATS settings.
#include "trip/poi_routing_categories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hodomex {
namespace {

// The first value becomes PC1, the next PC2 and so on without gaps, so a test that needs a gap has
// to fill its own configuration.
RoutePoiCategoryTable Read(const std::vector<std::string>& values) {
    ConfiguredProgram config;
    for (size_t i = 0; i < values.size(); ++i) {
        config.SetString(("PC" + std::to_string(i + 1)).c_str(), values[i].c_str(), "ROUTEPOICATS");
    }
    return ReadRoutePOICategories(config);
}

// One string for the whole table lets a single comparison check order, names, identifiers and
// kinds: Hotels with identifier 12 and kind 0 gives "Hotels=12/0;".
std::string Entries(const RoutePoiCategoryTable& table) {
    std::string text;
    for (const RoutePoiCategory& entry : table) {
        text += entry.name.str() + "=" + std::to_string(entry.identifier) + "/" + std::to_string(entry.kind) + ";";
    }
    return text;
}

TEST(RoutePoiCategories, ValuesAndTheirKinds) {
    const struct {
        int line;
        std::vector<std::string> values;
        const char* entries;
    } cases[] = {
        {__LINE__, {"Hotels:12", "Gas:101", "Zero:0", "Top:30", "Last:112"},
         "Hotels=12/0;Gas=101/1;Zero=0/0;Top=30/0;Last=112/1;"},
        // Three fields, an identifier between the ranges or past them, or no
        // number at all: skipped, and the keys after it still read.
        {__LINE__, {"A:B:1", "Hotels:12"}, "Hotels=12/0;"},
        {__LINE__, {"Fifty:50", "Hundred:100", "Big:113", "Neg:-1", "Word:ab", "Mixed:12abc", "Gas:101"},
         "Gas=101/1;"},
        {__LINE__, {"NoColon", "Empty:", "Spaced: 7 "}, "Spaced=7/0;"},
        {__LINE__, {}, ""},
    };
    for (const auto& c : cases) {
        // Names the table row in a failure message, since all rows share the one EXPECT_EQ.
        SCOPED_TRACE("line " + std::to_string(c.line));
        EXPECT_EQ(Entries(Read(c.values)), c.entries);
    }
}

TEST(RoutePoiCategories, ReadsAtMost49KeysAndStopsAtAGap) {
    std::vector<std::string> values;
    // The identifiers run from 0 to 30 and start again, so all 60 values are valid and only the
    // key limit can cut the table to 49.
    for (int i = 0; i < 60; ++i) values.push_back(std::string("C").append(std::to_string(i + 1)).append(":").append(std::to_string(i % 31)));
    EXPECT_EQ(Read(values).size(), 49u);

    ConfiguredProgram config;
    config.SetString("PC1", "One:1", "ROUTEPOICATS");
    config.SetString("PC3", "Three:3", "ROUTEPOICATS");
    // PC2 is missing, so reading ends before the valid PC3.
    EXPECT_EQ(Entries(ReadRoutePOICategories(config)), "One=1/0;");
}

TEST(RoutePoiCategories, LookupIgnoresCase) {
    const RoutePoiCategoryTable table = Read({"Hotels:12", "Gas Stations:101"});
    EXPECT_EQ(FindRoutePOICategoryId(table, "hotels"), 12);
    EXPECT_EQ(FindRoutePOICategoryId(table, "GAS STATIONS"), 101);
    // A name has to match as a whole; the beginning of "Gas Stations" finds nothing.
    EXPECT_EQ(FindRoutePOICategoryId(table, "Gas"), -1);
    EXPECT_EQ(FindRoutePOICategoryId(table, ""), -1);
    EXPECT_EQ(FindRoutePOICategoryId({}, "Hotels"), -1);
}

}  // namespace
}  // namespace hodomex
