#include "trip/static_name_index.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text_string.h"

namespace hodomex {
namespace {

// Names shorter than a word, of one word and of several, made into an index
// when the test is compiled: each is found at its place in any case, and a
// name that differs in one character, or is one character shorter, is not.
TEST(StaticNameIndex, FindsTheListedNamesInAnyCaseAndNothingNextToThem) {
    static constexpr std::array<std::string_view, 6> kNames = {
        "$A", "$GEO_X", "$GEO_XYZ", "$GEO_ABCDEFG", "$GEO_MVR_POI_ADDRESS1", "$GEO_A_NAME_OF_MORE_THAN_THREE_WORDS",
    };
    static constexpr StaticNameIndex<kNames.size()> kIndex{kNames};
    for (size_t place = 0; place < kNames.size(); ++place) {
        const std::string name(kNames[place]);
        std::string lower = name;
        for (char& c : lower) c = AsciiLower(c);
        for (const std::string& form : {name, lower}) {
            ASSERT_TRUE(kIndex.Find(form).has_value()) << form;
            EXPECT_EQ(*kIndex.Find(form), place) << form;
        }
        for (size_t at = 0; at < name.size(); ++at) {
            std::string changed = name;
            changed[at] = changed[at] == '#' ? '%' : '#';
            EXPECT_FALSE(kIndex.Find(changed).has_value()) << changed;
        }
        EXPECT_FALSE(kIndex.Find(name.substr(0, name.size() - 1)).has_value()) << name;
    }
    EXPECT_FALSE(kIndex.Find("").has_value());
}

}  // namespace
}  // namespace hodomex
