// How each road class is drawn: its fill and casing, its width on the most
// detailed maps, and whether it is dashed. Shared by the renderer and the
// tests that find roads in a picture again.
#pragma once

#include <array>

#include "servers/mapgen/map_palette.h"
#include "servers/routing/road_class.h"

namespace hodomex {

struct RoadStyle {
    Colour fill;
    double width;  // pixels, on the most detailed band
    bool cased;    // drawn over a darker, wider line
    bool dashed;
};

const RoadStyle& StyleOf(routing::RoadClass roadClass);

// The classes in drawing order: minor roads first, highways on top.
const std::array<routing::RoadClass, routing::kRoadClassCount>& RoadDrawingOrder();

constexpr Colour kRoadCasing{170, 160, 150};

// Roads get thinner on coarser bands: the width factor of band `band`.
double RoadWidthFactor(size_t band);

// On the bands of states and countries the roads are thin lines without
// casings, under a route that stands out from them.
constexpr size_t kFirstUncasedBand = 3;
bool RoadsCased(size_t band);

}  // namespace hodomex
