/*
 * Measures the space in miles, rounds that down to a 1-2-5 step and converts it back to pixels.
 */
#include "servers/mapgen/scale_bar.h"

#include <cmath>
#include <cstdio>

namespace hodomex {

namespace {

constexpr double kFeetPerMile = 5280;

// The largest 1, 2 or 5 times a power of ten not above `limit` (> 0).
double RoundDown125(double limit) {
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= limit) return step * power;
    }
    // Reached only when rounding in log10 or pow puts the power just above the limit.
    return power;
}

std::string Number(double value) {
    char text[32];
    snprintf(text, sizeof text, value >= 1 ? "%.0f" : "%g", value);
    return text;
}

}  // namespace

ScaleBar ChooseScaleBar(double milesPerPixel, double maxPixels) {
    // The negated comparisons reject NaN too.
    if (!(milesPerPixel > 0) || !(maxPixels > 0)) return {};
    const double maxMiles = milesPerPixel * maxPixels;
    if (maxMiles >= 1) {
        const double miles = RoundDown125(maxMiles);
        return {miles / milesPerPixel, Number(miles) + " mi"};
    }
    // At 0.001 miles per pixel, 100 pixels span 528 feet, which gives "500 ft" and about 94.7
    // pixels.
    const double feet = RoundDown125(maxMiles * kFeetPerMile);
    return {feet / kFeetPerMile / milesPerPixel, Number(feet) + " ft"};
}

}  // namespace hodomex
