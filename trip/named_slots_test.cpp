#include "trip/named_slots.h"

#include <gtest/gtest.h>

#include <string>

namespace hodomex {
namespace {

// The index hashes eight bytes at a time: names of every length up to past
// two words are found in any case, and a name that differs in one
// character is not.
TEST(NamedSlots, FindsNamesOfEveryLengthInAnyCase) {
    NamedSlots<int()> slots;
    const std::string letters = "$geo_Mixed_Case_Name_x";
    for (size_t length = 1; length <= letters.size(); ++length) {
        slots.Add(String(letters.substr(0, length)), [length] { return static_cast<int>(length); });
    }
    for (size_t length = 1; length <= letters.size(); ++length) {
        String upper(letters.substr(0, length));
        upper.ToUpper();
        String lower(letters.substr(0, length));
        lower.ToLower();
        for (const String& name : {upper, lower}) {
            const auto* handler = slots.Find(name);
            ASSERT_NE(handler, nullptr) << name;
            EXPECT_EQ((*handler)(), static_cast<int>(length)) << name;
        }
        std::string changed = letters.substr(0, length);
        changed.back() = changed.back() == '#' ? '%' : '#';
        EXPECT_EQ(slots.Find(String(changed)), nullptr) << changed;
    }
    // The hash reads only the first and last eight bytes, so names that
    // differ in between meet in the index and the comparison must tell them
    // apart, at every byte of the middle.
    for (size_t length = 17; length <= letters.size(); ++length) {
        for (size_t at = 8; at + 8 < length; ++at) {
            std::string changed = letters.substr(0, length);
            changed[at] = changed[at] == '#' ? '%' : '#';
            EXPECT_EQ(slots.Find(String(changed)), nullptr) << changed;
        }
    }
    EXPECT_EQ(slots.Size(), letters.size());
    slots.Add("$GEO_MIXED", [] { return 0; });  // listed already, in another case
    EXPECT_EQ(slots.Size(), letters.size());

    // A literal name is kept without a copy and answers the same way.
    slots.Add("$GEO_A_LITERAL_NAME", [] { return 99; });
    const auto* literal = slots.Find("$geo_a_literal_name");
    ASSERT_NE(literal, nullptr);
    EXPECT_EQ((*literal)(), 99);
    EXPECT_EQ(slots.NameAt(slots.Size() - 1).str(), "$GEO_A_LITERAL_NAME");
    EXPECT_TRUE(slots.Provide("$Geo_A_Literal_Name", [] { return 7; }));
    EXPECT_EQ((*slots.Find("$GEO_A_LITERAL_NAME"))(), 7);
    EXPECT_FALSE(slots.Provide("$GEO_A_LITERAL_NAMES", [] { return 8; }));
}

}  // namespace
}  // namespace hodomex
