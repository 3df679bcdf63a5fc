// Which of the candidate roads between a set of towns are built: the
// greedy spanner. Shortest first, a candidate is built unless the roads
// built before it already join its two towns by at most `stretch` times its
// own length. So no pair of candidate towns is joined by a detour longer
// than that, and no road is built that such a detour makes needless (a
// proximity graph over the same towns leaves out direct links that the
// detours between them are much longer than).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hodomex::routing {

struct CandidateRoad {
    uint32_t a = 0, b = 0;  // point indices
    double metres = 0;      // the length the road would have
};

// The indices of the candidates that are built, in the order given (the
// candidates are taken shortest first whatever their order).
std::vector<size_t> GreedySpanner(size_t point_count, const std::vector<CandidateRoad>& candidates, double stretch);

}  // namespace hodomex::routing
