/*
 * Decides by fixed lists of state codes and name prefixes whether a place counts as a town and
 * which road region its state belongs to.
 */
#include "servers/routing/network_towns.h"

#include <array>
#include <algorithm>

namespace hodomex::routing {

namespace {

constexpr std::array<std::string_view, 3> kMilitaryStates = {"AA", "AE", "AP"};
constexpr std::array<std::string_view, 3> kMilitaryPostNames = {"APO", "FPO", "DPO"};
constexpr std::array<std::string_view, 12> kOwnRegions = {"AK", "HI", "PR", "VI", "GU", "AS",
                                                         "MP", "FM", "MH", "PW", "UM", "MQ"};

template <size_t N>
bool Among(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool IsNetworkTown(std::string_view name, std::string_view state) {
    if (state.empty() || Among(kMilitaryStates, state)) return false;
    // Without a space, find gives npos and the whole name is the first word.
    const std::string_view first_word = name.substr(0, name.find(' '));
    return !name.empty() && !Among(kMilitaryPostNames, first_word);
}

// The result may view the caller's text, so it lasts no longer than that text.
std::string_view RoadRegionOf(std::string_view state) { return Among(kOwnRegions, state) ? state : std::string_view(); }

}  // namespace hodomex::routing
