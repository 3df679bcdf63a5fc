#include "servers/routing/road_spanner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hodomex::routing {
namespace {

std::vector<std::pair<uint32_t, uint32_t>> Built(size_t points, const std::vector<CandidateRoad>& candidates,
                                                 double stretch) {
    std::vector<std::pair<uint32_t, uint32_t>> roads;
    for (size_t i : GreedySpanner(points, candidates, stretch)) roads.emplace_back(candidates[i].a, candidates[i].b);
    return roads;
}

// Three towns in a near line, 0 - 1 - 2, and the direct road 0 - 2 a little
// shorter than the way through 1: it is built only when that detour is
// longer than the stretch allows. Candidates come in any order.
TEST(GreedySpanner, BuildsADirectRoadOnlyWhereTheDetourIsTooLong) {
    const std::vector<CandidateRoad> candidates = {{0, 2, 190}, {1, 2, 100}, {0, 1, 100}};
    using Roads = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(Built(3, candidates, 1.10), (Roads{{1, 2}, {0, 1}}));
    EXPECT_EQ(Built(3, candidates, 1.02), (Roads{{0, 2}, {1, 2}, {0, 1}}));
}

// A grid of 4 x 4 towns 10 apart with every pair a candidate: the spanner
// keeps every pair of towns within the stretch over the roads built, builds
// every shortest link (nothing else joins neighbours) and fewer roads than
// there are candidates.
TEST(GreedySpanner, JoinsEveryPairWithinTheStretch) {
    constexpr int kSide = 4;
    std::vector<CandidateRoad> candidates;
    auto metres = [](int p, int q) { return 10 * std::hypot(p % kSide - q % kSide, p / kSide - q / kSide); };
    for (int p = 0; p < kSide * kSide; ++p)
        for (int q = p + 1; q < kSide * kSide; ++q)
            candidates.push_back({uint32_t(p), uint32_t(q), metres(p, q)});
    const double stretch = 1.2;
    const auto built = GreedySpanner(kSide * kSide, candidates, stretch);
    EXPECT_LT(built.size(), candidates.size());
    // All-pairs distances over the roads built (Floyd-Warshall).
    constexpr int n = kSide * kSide;
    std::vector<double> d(n * n, INFINITY);
    for (int p = 0; p < n; ++p) d[p * n + p] = 0;
    size_t neighbour_links = 0;
    for (size_t i : built) {
        const CandidateRoad& r = candidates[i];
        d[r.a * n + r.b] = d[r.b * n + r.a] = r.metres;
        neighbour_links += r.metres == 10;
    }
    EXPECT_EQ(neighbour_links, 2u * kSide * (kSide - 1));
    for (int k = 0; k < n; ++k)
        for (int p = 0; p < n; ++p)
            for (int q = 0; q < n; ++q) d[p * n + q] = std::min(d[p * n + q], d[p * n + k] + d[k * n + q]);
    for (int p = 0; p < n; ++p)
        for (int q = p + 1; q < n; ++q) EXPECT_LE(d[p * n + q], stretch * metres(p, q) + 1e-9) << p << " " << q;
}

}  // namespace
}  // namespace hodomex::routing
