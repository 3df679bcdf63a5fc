// The picture of one map request: the area that the program's map geometry
// gives for that centre, size and zoom (its pixel window on the tile grid,
// corners turned back into degrees), drawn with longitude and latitude each
// spread evenly across the picture. The grid's projection is linear in both,
// so this matches the grid's own pixel mapping except for the one grid pixel
// per tile boundary that the grid skips; below the two most detailed zooms
// that is less than a picture pixel, and drawing without it keeps lines
// free of kinks at tile edges.
#pragma once

#include "servers/mapgen/map_projection.h"

namespace hodomex {

class MapFrame : public MapProjection {
public:
    MapFrame(double centreLat, double centreLng, int width, int height, int zoom);

    PixelPoint ToPixel(double lng, double lat) const override;
    GeoBounds Bounds() const override { return bounds_; }
    double MilesPerPixel() const override { return milesPerPixel_; }

    // The degrees of a pixel position (the reverse of ToPixel).
    void FromPixel(double x, double y, double& lng, double& lat) const;

private:
    GeoBounds bounds_;
    int width_;
    int height_;
    double milesPerPixel_ = 0;
};

}  // namespace hodomex
