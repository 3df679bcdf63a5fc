// The leg of a route answer: the router's maneuvers as CZLManeuver records
// with street, street-changed flag, turn type, distance in miles, seconds,
// compass direction and shape points, and the sentence of each in the
// language the option word asks for (narrative_language.h), in English too:
// the program's own English sentences leave the road out of some maneuvers
// ("Keep left"), which the server's name it in. An unnamed ramp or exit is
// called after the road it leads to ("Take the US 131 ramp").
//
// The client takes a leg's time from its first maneuver, so the first
// maneuver of a leg carries the whole leg's seconds (at least half a minute
// for a leg of any length, which the client shows as one minute); the other
// maneuvers carry their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/trek_leg.h"
#include "servers/routing/maneuvers.h"

namespace hodomex {

std::unique_ptr<TrekLeg> MakeRouteLeg(const std::vector<routing::Maneuver>& maneuvers, uint32_t optionWord);

}  // namespace hodomex
