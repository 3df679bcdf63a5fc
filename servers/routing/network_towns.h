// Which places of the gazetteer are towns of the generated road network, and
// which of them a road may join. Military postal "places" (APO, FPO and DPO
// codes, the states AA, AE and AP) are mail routes, not towns. Our data has
// no roads of Canada or of the sea, so Alaska, Hawaii and each territory
// form their own road region, which no road leaves.
#pragma once

#include <string>
#include <string_view>

namespace hodomex::routing {

bool IsNetworkTown(std::string_view name, std::string_view state);

// The road region of a state: the state itself for Alaska, Hawaii and the
// territories, "" for the contiguous states and DC.
std::string_view RoadRegionOf(std::string_view state);

}  // namespace hodomex::routing
