/*
 * Finds the lightest order of a trip's stops from a matrix of pairwise weights. BestVisitOrder
 * fills a table of least weights over growing sets of stops, noting each state's predecessor, then
 * adds the last leg to the end point and walks the predecessors back. OrderWeight adds up with the
 * same saturating sum, so its result can be compared directly with the table's best.
 */
#include "servers/routing/stop_order.h"

#include <numeric>

#include "servers/routing/search_types.h"

namespace hodomex::routing {

namespace {

// kUnreached stays so; a sum past it stops just below, still a route.
uint64_t Add(uint64_t a, uint64_t b) {
    if (a == kUnreached || b == kUnreached) return kUnreached;
    // Subtracting before comparing keeps the test itself from wrapping: with a = kUnreached - 5, b
    // = 4 still adds, b = 5 gives kUnreached - 1.
    return b >= kUnreached - a ? kUnreached - 1 : a + b;
}

}  // namespace

uint64_t OrderWeight(const std::vector<uint64_t>& weights, size_t points, const std::vector<size_t>& order) {
    uint64_t sum = 0;
    for (size_t i = 0; i + 1 < order.size(); ++i) sum = Add(sum, weights[order[i] * points + order[i + 1]]);
    return sum;
}

std::vector<size_t> BestVisitOrder(const std::vector<uint64_t>& weights, size_t points) {
    std::vector<size_t> given(points);
    std::iota(given.begin(), given.end(), size_t{0});
    // With fewer than two stops there is nothing to swap; testing that first also keeps points - 2
    // from wrapping.
    if (points < 4 || points - 2 > kMaxOrderedStops || weights.size() != points * points) return given;

    // Stop s (0-based) is point s + 1. least[set][s]: the least weight from
    // the start through the stops of `set`, ending at stop s (in the set).
    const size_t stops = points - 2, end = points - 1, sets = size_t{1} << stops;
    auto weight = [&](size_t from, size_t to) { return weights[from * points + to]; };
    std::vector<uint64_t> least(sets * stops, kUnreached);
    std::vector<uint8_t> before(sets * stops, 0);  // the stop reached just before s
    for (size_t s = 0; s < stops; ++s) least[(size_t{1} << s) * stops + s] = weight(0, s + 1);
    // A grown set has one more bit and so a larger number: a set's weights are final when its turn
    // comes.
    for (size_t set = 1; set < sets; ++set)
        for (size_t s = 0; s < stops; ++s) {
            const uint64_t here = least[set * stops + s];
            if (!(set >> s & 1) || here == kUnreached) continue;
            for (size_t next = 0; next < stops; ++next) {
                if (set >> next & 1) continue;
                const size_t grown = set | size_t{1} << next;
                const uint64_t reached = Add(here, weight(s + 1, next + 1));
                if (reached < least[grown * stops + next]) {
                    least[grown * stops + next] = reached;
                    before[grown * stops + next] = static_cast<uint8_t>(s);
                }
            }
        }
    const size_t all = sets - 1;
    uint64_t best = kUnreached;
    size_t last = 0;
    for (size_t s = 0; s < stops; ++s) {
        const uint64_t total = Add(least[all * stops + s], weight(s + 1, end));
        if (total < best) {
            best = total;
            last = s;
        }
    }
    // A tie keeps the given order.
    if (best == kUnreached || OrderWeight(weights, points, given) <= best) return given;

    std::vector<size_t> order(points);
    order.front() = 0;
    order.back() = end;
    size_t set = all;
    // Filled from the back: `before` names the stop that preceded `last` in `set`, so it is read
    // before `last` is taken out.
    for (size_t place = stops; place >= 1; --place) {
        order[place] = last + 1;
        const size_t previous = before[set * stops + last];
        set &= ~(size_t{1} << last);
        last = previous;
    }
    return order;
}

}  // namespace hodomex::routing
