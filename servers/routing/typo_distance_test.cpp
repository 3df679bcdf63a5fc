#include "servers/routing/typo_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace hodomex::routing {
namespace {

// The whole table, every cell, for comparison.
size_t FullTable(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

TEST(TypoDistance, CountsEachSlipOnceAndStopsPastTheLimit) {
    const struct {
        const char* typed;
        const char* known;
        size_t limit;
        size_t distance;
    } cases[] = {
        {"PHILADELPHIA", "PHILADELPHIA", 2, 0},
        {"PHILADELPIA", "PHILADELPHIA", 2, 1},    // dropped
        {"PHILLADELPHIA", "PHILADELPHIA", 2, 1},  // doubled
        {"PHIALDELPHIA", "PHILADELPHIA", 2, 1},   // two neighbours swapped
        {"PHILADELPHLA", "PHILADELPHIA", 2, 1},   // wrong
        {"PITSBURG", "PITTSBURGH", 2, 2},
        {"ERIE", "ERIC", 1, 1},
        {"YROK", "YORK", 1, 1},
        {"ABCD", "BADC", 2, 2},                // two swaps, not a swap edited again
        {"CA", "ABC", 3, 3},                   // restricted: a swapped pair is not edited again
        {"PITSBURG", "PITTSBURGH", 1, 2},      // over the limit: limit + 1
        {"BOSTON", "PHILADELPHIA", 2, 3},      // lengths alone rule it out
        {"", "YORK", 4, 4},
        {"NEW YORK", "NEWYORK", 1, 1},
    };
    EXPECT_FALSE(KindsWithinLimit(CharacterKinds("XYZZYVILLE"), CharacterKinds("MILLVILLE"), 2));
    EXPECT_TRUE(KindsWithinLimit(CharacterKinds("PHILADELPIA"), CharacterKinds("PHILADELPHIA"), 1));
    EXPECT_TRUE(KindsWithinLimit(CharacterKinds("FORTY 2ND"), CharacterKinds("FORTY 3RD"), 2));
    for (const auto& c : cases) {
        EXPECT_EQ(TypoDistance(c.typed, c.known, c.limit), c.distance) << c.typed << " / " << c.known;
        EXPECT_EQ(TypoDistance(c.known, c.typed, c.limit), c.distance) << c.known << " / " << c.typed;
    }
}

// Short words of three letters, so that near words are common.
TEST(TypoDistance, AgreesWithTheWholeTableWithinTheLimit) {
    std::mt19937 random(7);
    auto word = [&random] {
        std::string text(random() % 9, 'A');
        for (char& c : text) c = static_cast<char>('A' + random() % 3);
        return text;
    };
    for (int n = 0; n < 20000; ++n) {
        const std::string a = word(), b = word();
        const size_t limit = random() % 4;
        const size_t distance = FullTable(a, b);
        EXPECT_EQ(TypoDistance(a, b, limit), std::min(distance, limit + 1)) << a << " / " << b << " " << limit;
        // The quick test of the kinds of characters never turns away a name within the limit.
        if (distance <= limit) {
            EXPECT_TRUE(KindsWithinLimit(CharacterKinds(a), CharacterKinds(b), limit)) << a << " / " << b;
        }
    }
}

TEST(TypoDistance, NamesTooLongForTheTableAreComparedWhole) {
    const std::string name(kMaxTypoNameLength + 1, 'A');
    std::string slip = name;
    slip[3] = 'B';
    EXPECT_EQ(TypoDistance(name, name, 2), 0u);
    EXPECT_EQ(TypoDistance(name, slip, 2), 3u);
    std::string longest(kMaxTypoNameLength, 'A'), longest_slip = longest;
    longest_slip[3] = 'B';
    EXPECT_EQ(TypoDistance(longest, longest_slip, 2), 1u);
}

}  // namespace
}  // namespace hodomex::routing
