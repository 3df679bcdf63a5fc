// LatLng: a position in degrees as two single-precision floats, normalised to
// latitude [-90, 90) and longitude [-180, 180).
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

namespace hodomex {

class LatLng {
public:
    // Positions as integers in units of 1/10,000 degree (latitude, longitude).
    using Integers = std::array<int32_t, 2>;

    LatLng() = default;
    LatLng(const LatLng& other) : lat_(other.Latitude()), lng_(other.Longitude()) {}
    // Inline with a quick path for a position already in range: routes are
    // converted by the thousand points per request.
    LatLng(double latitude, double longitude)
        : lat_(static_cast<float>(Normalised(latitude, 90))), lng_(static_cast<float>(Normalised(longitude, 180))) {}
    static LatLng FromIntegers(int32_t latitude, int32_t longitude) {
        return LatLng(latitude * 0.0001, longitude * 0.0001);
    }

    LatLng& operator=(const LatLng& other) {
        if (this != &other) {
            lat_ = other.Latitude();
            lng_ = other.Longitude();
            if (mirror_) UpdateMirror();
        }
        return *this;
    }

    float Latitude() const { return mirror_ ? static_cast<float>((*mirror_)[0] * 0.0001) : lat_; }
    float Longitude() const { return mirror_ ? static_cast<float>((*mirror_)[1] * 0.0001) : lng_; }
    void SetLatitude(float degrees);
    void SetLongitude(float degrees);

    // While a mirror is attached, reads come from its integers x 0.0001 and
    // every write updates both (integers truncated toward zero). Attaching
    // takes the integers as they are; the mirror is not owned and must
    // outlive the attachment.
    void AttachMirror(Integers* mirror);
    void DetachMirror() { mirror_ = nullptr; }

    // Great-circle distance in miles on a sphere of radius 3959.
    double Distance(const LatLng& other) const;

    // Degrees x 10000 rounded half away from zero (the wire form).
    Integers ToRoundedIntegers() const;
    // Degrees x 10000 truncated toward zero (the integer mirror's form); a
    // value within float precision of a whole unit counts as that unit.
    Integers ToTruncatedIntegers() const;

    friend bool operator==(const LatLng& a, const LatLng& b) {
        return a.Latitude() == b.Latitude() && a.Longitude() == b.Longitude();
    }
    friend bool operator!=(const LatLng& a, const LatLng& b) { return !(a == b); }
    friend std::ostream& operator<<(std::ostream& out, const LatLng& p);

private:
    // x brought into [-m, m) as x - 2m * floor((x + m) / 2m). Below m - 1 no
    // rounding of x + m can reach 2m, so there the formula gives x itself.
    static double Normalised(double x, double m) { return x >= -m && x < m - 1 ? x : Wrap(x, m); }
    static double Wrap(double x, double m);
    void UpdateMirror();

    float lat_ = 0;
    float lng_ = 0;
    Integers* mirror_ = nullptr;
};

}  // namespace hodomex
