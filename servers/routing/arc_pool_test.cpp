#include "servers/routing/arc_pool.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace hodomex::routing {
namespace {

// Random appends, erasures and releases against plain vectors, long enough
// that lists move many times and the pool packs itself over and over: every
// list keeps its records in order.
TEST(ArcPool, ListsKeepTheirRecordsThroughMovesAndPacking) {
    constexpr uint32_t kNodes = 200;
    std::mt19937 random(11);
    std::vector<uint32_t> sizes(kNodes);
    for (uint32_t& size : sizes) size = random() % 4;
    ArcPool<uint64_t> pool(sizes);
    std::vector<std::vector<uint64_t>> expected(kNodes);
    size_t first_capacity = pool.Capacity(), released = 0;
    for (int step = 0; step < 200000; ++step) {
        const uint32_t node = random() % kNodes;
        const int what = static_cast<int>(random() % 100);
        if (what < 70) {
            const uint64_t value = random();
            pool.Append(node, value);
            expected[node].push_back(value);
        } else if (what < 95) {
            const uint64_t cut = random() % 8;
            pool.EraseIf(node, [cut](uint64_t v) { return v % 8 == cut; });
            std::erase_if(expected[node], [cut](uint64_t v) { return v % 8 == cut; });
        } else {
            pool.Release(node);
            expected[node].clear();
            ++released;
        }
        if (step % 1000 == 0 || step == 199999) {
            for (uint32_t n = 0; n < kNodes; ++n) {
                auto records = pool.Of(n);
                ASSERT_EQ(std::vector<uint64_t>(records.begin(), records.end()), expected[n]) << "step " << step;
            }
        }
    }
    EXPECT_GT(released, 0u);
    // Packing gives room back: the pool stays within a small multiple of
    // what its lists hold at the most, not all that was ever appended.
    size_t live = 0;
    for (const auto& list : expected) live += list.size();
    EXPECT_LT(pool.Capacity(), std::max<size_t>(first_capacity, 1) + 8 * (live + kNodes * 4));
}

}  // namespace
}  // namespace hodomex::routing
