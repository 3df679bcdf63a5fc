/*
 * Checks StringMap<int> and StringMap<const char*> through FindOrInsert, Lookup, Count and Next,
 * with a fresh map in each test so that counts and order start from nothing.
 */
#include "base/string_map.h"

#include <gtest/gtest.h>

namespace hodomex {
namespace {

TEST(StringMap, KeysMatchIgnoringCase) {
    StringMap<int> map;
    map.FindOrInsert("Server") = 1;
    EXPECT_EQ(map.FindOrInsert("SERVER"), 1);
    EXPECT_EQ(map.Count(), 1);
    int value = 0;
    EXPECT_TRUE(map.Lookup("server", value));
    EXPECT_EQ(value, 1);
}

TEST(StringMap, NewEntryHasDefaultValueAndLookupMissLeavesOutputAlone) {
    StringMap<const char*> map;
    // The reference to a new entry reads as null, so a pointer value is not left indeterminate.
    EXPECT_EQ(map.FindOrInsert("a"), nullptr);
    const char* value = "untouched";
    EXPECT_FALSE(map.Lookup("b", value));
    EXPECT_STREQ(value, "untouched");
}

TEST(StringMap, NextWalksInInsertionOrderAndWraps) {
    StringMap<int> map;
    map.FindOrInsert("z") = 1;
    map.FindOrInsert("a") = 2;
    map.FindOrInsert("m") = 3;
    int position = 0;
    String key;
    int value = 0;
    // The fourth step wraps to "z", which leaves value 1 and position 1.
    const char* expected[] = {"z", "a", "m", "z"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(map.Next(position, key, value), 3);
        EXPECT_EQ(key.str(), expected[i]);
    }
    EXPECT_EQ(value, 1);
    EXPECT_EQ(position, 1);

    StringMap<int> empty;
    position = 0;
    EXPECT_EQ(empty.Next(position, key, value), 0);
}

}  // namespace
}  // namespace hodomex
