#include "base/lat_lng.h"

#include <cmath>
#include <iomanip>

#include "base/saturating_int.h"

namespace hodomex {

namespace {

constexpr double kEarthRadiusMiles = 3959.0;
constexpr double kPi = 3.14159265359;

double Radians(double degrees) { return degrees * kPi / 180.0; }

int32_t RoundHalfAway(double x) { return static_cast<int32_t>(std::lround(x)); }

// Degrees x 10000 truncated toward zero. A float holds a position only to
// within 0.08 units of 1/10,000 degree, so a value that close to a whole unit
// is taken as that unit: otherwise a position read from integers (42.3584
// is stored as 42.35839844) would truncate to one unit less and drift on
// every trip through a form field.
int32_t TruncateUnits(float degrees) {
    const double units = static_cast<double>(degrees) * 10000.0;
    const double nearest = std::round(units);
    if (std::fabs(units - nearest) < 0.08) return TruncateToInt32(nearest);
    return TruncateToInt32(units);
}

}  // namespace

// A value that is no number (a request's "nan" or "inf") has no place in
// the range, and for one so large that the formula's rounding leaves it
// outside (past about 1e17) the digits that would place it are lost: both
// are taken as 0.
double LatLng::Wrap(double x, double m) {
    if (!std::isfinite(x)) return 0;
    const double wrapped = x - 2 * m * std::floor((x + m) / (2 * m));
    return wrapped >= -m && wrapped <= m ? wrapped : 0;
}

// Each setter writes only its own integer: recomputing the other one from
// its float could lose a unit to truncation.
void LatLng::SetLatitude(float degrees) {
    lat_ = degrees;
    if (mirror_) (*mirror_)[0] = TruncateUnits(lat_);
}

void LatLng::SetLongitude(float degrees) {
    lng_ = degrees;
    if (mirror_) (*mirror_)[1] = TruncateUnits(lng_);
}

void LatLng::AttachMirror(Integers* mirror) {
    mirror_ = mirror;
    // The floats follow the integers, so that a later single-coordinate
    // write does not put a stale other coordinate into the mirror.
    if (mirror_) {
        lat_ = static_cast<float>((*mirror_)[0] * 0.0001);
        lng_ = static_cast<float>((*mirror_)[1] * 0.0001);
    }
}

void LatLng::UpdateMirror() {
    if (mirror_) *mirror_ = Integers{TruncateUnits(lat_), TruncateUnits(lng_)};
}

double LatLng::Distance(const LatLng& other) const {
    if (*this == other) return 0.0;
    const double lat1 = Radians(Latitude()), lng1 = Radians(Longitude());
    const double lat2 = Radians(other.Latitude()), lng2 = Radians(other.Longitude());
    const double dx = std::cos(lat1) * std::cos(lng1) - std::cos(lat2) * std::cos(lng2);
    const double dy = std::cos(lat1) * std::sin(lng1) - std::cos(lat2) * std::sin(lng2);
    const double dz = std::sin(lat1) - std::sin(lat2);
    const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
    return 2 * kEarthRadiusMiles * std::asin(chord / 2);
}

LatLng::Integers LatLng::ToRoundedIntegers() const {
    return {RoundHalfAway(static_cast<double>(Latitude()) * 10000.0),
            RoundHalfAway(static_cast<double>(Longitude()) * 10000.0)};
}

LatLng::Integers LatLng::ToTruncatedIntegers() const {
    if (mirror_) return *mirror_;
    return {TruncateUnits(lat_), TruncateUnits(lng_)};
}

std::ostream& operator<<(std::ostream& out, const LatLng& p) {
    const auto precision = out.precision(8);
    out << p.Latitude() << ", " << p.Longitude();
    out.precision(precision);
    return out;
}

}  // namespace hodomex
