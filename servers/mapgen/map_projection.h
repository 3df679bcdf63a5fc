// How a map image places positions: degrees to pixels, the image's
// geographic bounds (for leaving out what lies outside) and its scale.
#pragma once

namespace hodomex {

struct PixelPoint {
    double x = 0;
    double y = 0;
};

struct GeoBounds {
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;
    bool Overlaps(double w, double s, double e, double n) const {
        return w <= east && e >= west && s <= north && n >= south;
    }
};

class MapProjection {
public:
    virtual ~MapProjection() = default;
    virtual PixelPoint ToPixel(double lng, double lat) const = 0;
    virtual GeoBounds Bounds() const = 0;
    // Ground distance of one pixel across the middle of the image.
    virtual double MilesPerPixel() const = 0;
};

}  // namespace hodomex
