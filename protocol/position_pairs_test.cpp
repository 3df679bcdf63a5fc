/*
 * Checks PositionPairs against std::vector, whose behaviour it has to match whether its pairs lie
 * in the object or on the heap. The first test applies the same random operations to both and
 * compares them after every step. The second watches the data pointer to count how often a growing
 * list moves its pairs.
 */
#include "protocol/position_pairs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace hodomex {
namespace {

using Pair = PositionPairs::Pair;

// Copies through begin() and end(), so each comparison also checks the iterators for whichever
// storage is in use.
std::vector<Pair> Contents(const PositionPairs& pairs) { return {pairs.begin(), pairs.end()}; }

// Every operation, in place and past the room, leaves the same pairs that a
// vector holds after the same operations; so do copies made on the way.
TEST(PositionPairs, BehaveAsAVectorInPlaceAndOnTheHeap) {
    // The fixed seed repeats the same operations each time the test runs, so a reported run and
    // step can be reproduced.
    std::mt19937 random(7);
    for (int run = 0; run < 200; ++run) {
        PositionPairs pairs;
        std::vector<Pair> model;
        for (int step = 0; step < 40; ++step) {
            const int32_t value = static_cast<int32_t>(random());
            switch (random() % 6) {
                case 0:
                case 1: {
                    const auto count = static_cast<size_t>(random() % 5);
                    for (size_t i = 0; i < count; ++i) {
                        pairs.push_back({value, -value});
                        model.push_back({value, -value});
                    }
                    break;
                }
                case 2: {
                    // Gives 0 to 35 with 16 pairs in place, so sizes cross the limit in both
                    // directions. Shrinking and growing again also shows that pairs left from the
                    // larger size come back as zero.
                    const auto count = static_cast<size_t>(random() % (2 * PositionPairs::kInPlace + 4));
                    pairs.resize(count);
                    model.resize(count);
                    if (count > 0 && random() % 2 == 0) pairs[0] = model[0] = {value, value};
                    break;
                }
                case 3:
                    if (random() % 2 == 0) {
                        // The model is left alone, because a reserve of up to 47 may move the
                        // pairs but must not change them.
                        pairs.reserve(static_cast<size_t>(random() % (3 * PositionPairs::kInPlace)));
                    } else {
                        const auto count = static_cast<size_t>(random() % 9);
                        // Append does not clear the room it returns, so each new pair is written
                        // before the contents are compared.
                        Pair* room = pairs.Append(count);
                        for (size_t i = 0; i < count; ++i) {
                            room[i] = {value, static_cast<int32_t>(i)};
                            model.push_back(room[i]);
                        }
                    }
                    break;
                case 4:
                    if (random() % 4 == 0) {
                        pairs.clear();
                        model.clear();
                    }
                    break;
                default: {
                    const PositionPairs copy(pairs);
                    ASSERT_EQ(Contents(copy), model) << "copied at step " << step;
                    PositionPairs assigned;
                    // Gives the assignment something to replace; a leftover {1, 2} would show once
                    // the result goes back into `pairs`.
                    assigned.push_back({1, 2});
                    assigned = copy;
                    pairs = assigned;
                    break;
                }
            }
            ASSERT_EQ(pairs.size(), model.size()) << "run " << run << " step " << step;
            ASSERT_EQ(Contents(pairs), model) << "run " << run << " step " << step;
        }
    }
}

// A long array is read in slices (lat_lng_array.cpp); each slice must not
// move all the pairs before it again, as an exact reserve per slice would.
TEST(PositionPairs, GrowingSliceBySliceMovesThePairsOnlyLogarithmicallyOften) {
    for (const bool byAppend : {true, false}) {
        PositionPairs pairs;
        int moves = 0;
        const Pair* before = nullptr;
        for (int slice = 0; slice < 200; ++slice) {
            if (byAppend) {
                pairs.Append(1000)[0] = {slice, slice};
            } else {
                pairs.resize(pairs.size() + 1000);
            }
            // The first slice counts as a move because `before` starts null. Doubling from 1000 to
            // 200000 pairs takes about 9 moves, while an exact reserve per slice could take up to
            // 200.
            if (pairs.data() != before) ++moves;
            before = pairs.data();
        }
        EXPECT_EQ(pairs.size(), 200u * 1000u);
        EXPECT_LE(moves, 20) << (byAppend ? "Append" : "resize");
        if (byAppend) {
            // Slice 199 wrote its number at the start of its own room, so this checks where
            // Append's pointer led.
            EXPECT_EQ(pairs[199 * 1000], (Pair{199, 199}));
        }
    }
}

}  // namespace
}  // namespace hodomex
