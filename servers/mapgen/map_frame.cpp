/*
 * Turns a centre, a size and a zoom into degree bounds once, in the constructor; the pixel
 * conversions then only interpolate between those bounds.
 */
#include "servers/mapgen/map_frame.h"

#include <cmath>

#include "map_geometry/map_geometry.h"

namespace hodomex {

namespace {

constexpr double kEarthRadiusMiles = 3959;

}  // namespace

// A width or height of zero or less becomes 1, so that the divisions by them here and in FromPixel
// stay defined.
MapFrame::MapFrame(double centreLat, double centreLng, int width, int height, int zoom)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
    const GridWindow window = PixelWindow(width_, height_, ToGrid(centreLng, centreLat), ZoomScale(zoom));
    const hodomex::GeoPoint northWest = FromGrid(window.left, window.top);
    const hodomex::GeoPoint southEast = FromGrid(window.right, window.bottom);
    bounds_ = GeoBounds{northWest.longitude, southEast.latitude, southEast.longitude, northWest.latitude};
    // A window that reaches past the 180th meridian comes back wrapped.
    if (bounds_.east < bounds_.west) bounds_.east += 360;
    // A degree of longitude shrinks with the cosine of the latitude, so the scale is taken along
    // the middle row: at latitude 60 a pixel covers half the miles it would at the equator.
    const double middle = (bounds_.north + bounds_.south) / 2 * M_PI / 180;
    milesPerPixel_ = kEarthRadiusMiles * (bounds_.east - bounds_.west) * M_PI / 180 * std::cos(middle) / width_;
}

PixelPoint MapFrame::ToPixel(double lng, double lat) const {
    const double spanX = bounds_.east - bounds_.west;
    const double spanY = bounds_.north - bounds_.south;
    return PixelPoint{spanX > 0 ? (lng - bounds_.west) / spanX * width_ : 0,
                      spanY > 0 ? (bounds_.north - lat) / spanY * height_ : 0};
}

void MapFrame::FromPixel(double x, double y, double& lng, double& lat) const {
    lng = bounds_.west + x / width_ * (bounds_.east - bounds_.west);
    lat = bounds_.north - y / height_ * (bounds_.north - bounds_.south);
}

}  // namespace hodomex
