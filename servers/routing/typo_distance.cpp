#include "servers/routing/typo_distance.h"

#include <algorithm>
#include <array>
#include <bit>

namespace hodomex::routing {

size_t TypoDistance(std::string_view a, std::string_view b, size_t limit) {
    const size_t over = limit + 1;
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > limit) return over;
    if (b.size() > kMaxTypoNameLength) return a == b ? 0 : over;

    // Row i of the table holds the costs of a's first i characters against
    // each prefix of b. Only the cells within `limit` of the diagonal can
    // stay within the limit, so each row fills that band alone and closes it
    // with a cell known to be over, which the next rows read at their edges.
    // Three rows are kept (a swap looks two rows back), reused in turn.
    // Every cell read was written before, so the rows need no clearing.
    std::array<std::array<size_t, kMaxTypoNameLength + 2>, 3> rows;
    size_t* before = rows[0].data();
    size_t* last = rows[1].data();
    size_t* row = rows[2].data();
    for (size_t j = 0; j <= std::min(b.size(), limit); ++j) last[j] = j;
    last[std::min(b.size(), limit) + 1] = over;
    for (size_t i = 1; i <= a.size(); ++i) {
        const size_t low = i > limit ? i - limit : 1;
        const size_t high = std::min(b.size(), i + limit);
        row[low - 1] = low == 1 ? std::min(i, over) : over;
        size_t best = row[low - 1];
        for (size_t j = low; j <= high; ++j) {
            const size_t wrong = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            size_t cost = std::min({wrong, last[j] + 1, row[j - 1] + 1});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) cost = std::min(cost, before[j - 2] + 1);
            row[j] = std::min(cost, over);
            best = std::min(best, row[j]);
        }
        row[high + 1] = over;
        if (best > limit) return over;
        // The rows move up by one: the oldest is filled next.
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[b.size()];
}

uint32_t CharacterKinds(std::string_view name) {
    uint32_t kinds = 0;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        kinds |= 1u << (u >= 'A' && u <= 'Z' ? u - 'A' : 26 + u % 6);
    }
    return kinds;
}

bool KindsWithinLimit(uint32_t a, uint32_t b, size_t limit) {
    return static_cast<size_t>(std::popcount(a & ~b)) <= limit && static_cast<size_t>(std::popcount(b & ~a)) <= limit;
}

size_t TypoLimit(size_t length) {
    if (length < 4) return 0;
    return length < 8 ? 1 : 2;
}

}  // namespace hodomex::routing
