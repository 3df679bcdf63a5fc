/*
 * Pins down how keys are derived and which strings count as keys. A known digest fixes the exact
 * digits, since keys already stored would no longer be found if the derivation changed.
 */
#include "servers/mapgen/content_key.h"

#include <gtest/gtest.h>

namespace hodomex {
namespace {

TEST(ContentKey, SameTextSameKeyAndOtherTextOtherKey) {
    const std::string text = "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:12345";
    EXPECT_EQ(ContentKey(text), ContentKey(std::string(text)));
    // One trailing space is enough for another key: texts are not trimmed before hashing.
    EXPECT_NE(ContentKey(text), ContentKey(text + " "));
    EXPECT_TRUE(IsWellFormedKey(ContentKey(text)));
    // The first 20 hex digits of SHA-256("abc").
    EXPECT_EQ(ContentKey("abc"), "ba7816bf8f01cfea4141");
}

// Covers upper case, one digit too few or too many, a letter past f, and a 20-character string of
// other characters.
TEST(ContentKey, OnlyTwentyLowerCaseHexDigitsAreKeys) {
    struct Case {
        const char* key;
        bool wellFormed;
    } const cases[] = {
        {"ba7816bf8f01cfea4141", true},  {"BA7816BF8F01CFEA4141", false}, {"ba7816bf8f01cfea414", false},
        {"ba7816bf8f01cfea41411", false}, {"ba7816bf8f01cfea414g", false}, {"' OR 1=1 --aaaaaaaaa", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWellFormedKey(c.key), c.wellFormed) << c.key;
}

}  // namespace
}  // namespace hodomex
