// The scale bar's length: the longest round distance (1, 2 or 5 times a
// power of ten, in miles, or in feet below a mile) that fits in the space
// given.
#pragma once

#include <string>

namespace hodomex {

struct ScaleBar {
    double pixels = 0;
    std::string label;  // "50 mi", "500 ft"
};

ScaleBar ChooseScaleBar(double milesPerPixel, double maxPixels);

}  // namespace hodomex
