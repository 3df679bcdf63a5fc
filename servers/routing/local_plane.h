// Distances near a position, in the plane that touches the globe there:
// north offsets in degrees of latitude, east offsets in degrees of longitude
// times the cosine of the position's latitude, so that both count the same
// (about 111.2 km a degree). Over the few kilometres of a nearest search it
// is as good as the great circle and much cheaper; unlike one projection for
// the whole map (longitude times the cosine of each point's own latitude) it
// does not skew far from the prime meridian.
#pragma once

#include <cmath>
#include <numbers>

#include "servers/routing/route_data.h"

namespace hodomex::routing {

inline constexpr double kMetresPerDegreeOfLatitude = 111195.0;

class LocalPlane {
public:
    explicit LocalPlane(Coord origin)
        : lat_(origin.LatDegrees()), lon_(origin.LonDegrees()),
          east_scale_(std::max(std::cos(lat_ * std::numbers::pi / 180.0), 1e-6)) {}

    double X(Coord c) const { return std::remainder(c.LonDegrees() - lon_, 360.0) * east_scale_; }
    double Y(Coord c) const { return c.LatDegrees() - lat_; }
    double SquaredDistance(Coord c) const {
        double x = X(c), y = Y(c);
        return x * x + y * y;
    }
    // How many degrees of longitude one degree of the plane spans here.
    double LongitudePerDegree() const { return 1.0 / east_scale_; }

private:
    double lat_, lon_, east_scale_;
};

}  // namespace hodomex::routing
