#include "base/saturating_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hodomex {
namespace {

TEST(TruncateToInt32, TruncatesInRangeAndSaturatesOutside) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        double value;
        int32_t expected;
    };
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1.999, 1},
        {-1.999, -1},
        {2147483646.9, 2147483646},
        {2147483647.0, kMax},
        {2147483647.5, kMax},
        {2147483750.0, kMax},  // 2147483.647 miles as a float, x 1000
        {1e300, kMax},
        {std::numeric_limits<double>::infinity(), kMax},
        {-2147483647.9, -2147483647},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483750.0, kMin},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::nan(""), 0},
        {-std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace hodomex
