// The map's colours, shared by the renderer and the tests that find its
// strokes and icons in a picture again.
#pragma once

#include <cstdint>

namespace hodomex {

struct Colour {
    uint8_t r, g, b;
};

namespace palette {
constexpr Colour kWater{181, 208, 230};
constexpr Colour kLand{241, 238, 232};
constexpr Colour kCoast{127, 167, 201};
constexpr Colour kStateBorder{158, 143, 168};
constexpr Colour kCountryBorder{128, 100, 138};
constexpr Colour kLabel{110, 100, 120};
constexpr Colour kEndName{40, 40, 40};
constexpr Colour kRouteCasing{255, 255, 255};
constexpr Colour kRoute{34, 90, 220};
constexpr Colour kOrigin{46, 158, 68};
constexpr Colour kDestination{208, 49, 45};
constexpr Colour kManeuver{255, 255, 255};
constexpr Colour kStop{11, 92, 173};  // the pages' stop badges
constexpr Colour kManeuverRing{30, 60, 140};
constexpr Colour kPoi{240, 140, 0};
constexpr Colour kMarkerText{255, 255, 255};
constexpr Colour kScaleBar{40, 40, 40};
}  // namespace palette

}  // namespace hodomex
