#include "servers/geography/land_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hodomex::geography {

namespace {
constexpr double kBandDegrees = 0.1;
}

LandMask::LandMask(const Shapefile& land, const BoundingBox& region) : region_(region) {
    const size_t bandCount = static_cast<size_t>(std::ceil((region.north - region.south) / kBandDegrees)) + 1;
    bands_.resize(bandCount);
    for (const Shape& shape : land.shapes) {
        if (!shape.box.Overlaps(region)) continue;
        for (const std::vector<LngLat>& ring : shape.parts) {
            for (size_t i = 0; i + 1 < ring.size(); ++i) {
                const LngLat& a = ring[i];
                const LngLat& b = ring[i + 1];
                if (a.lat == b.lat) continue;  // a level edge never crosses a ray east
                if (std::max(a.lat, b.lat) < region.south || std::min(a.lat, b.lat) > region.north) continue;
                const uint32_t index = static_cast<uint32_t>(edges_.size());
                edges_.push_back(Edge{a.lng, a.lat, b.lng, b.lat});
                const size_t first = BandOf(std::min(a.lat, b.lat));
                const size_t last = BandOf(std::max(a.lat, b.lat));
                for (size_t band = first; band <= last; ++band) bands_[band].push_back(index);
            }
        }
    }
}

size_t LandMask::BandOf(double lat) const {
    const double clamped = std::clamp(lat, region_.south, region_.north);
    return std::min(bands_.size() - 1, static_cast<size_t>((clamped - region_.south) / kBandDegrees));
}

bool LandMask::IsLand(double lng, double lat) const {
    if (!region_.Contains(lng, lat)) return false;
    bool inside = false;
    for (const uint32_t index : bands_[BandOf(lat)]) {
        const Edge& e = edges_[index];
        // Half-open in latitude, so that a ray through a vertex counts once.
        if ((e.lat0 > lat) == (e.lat1 > lat)) continue;
        const double crossing = e.lng0 + (lat - e.lat0) * (e.lng1 - e.lng0) / (e.lat1 - e.lat0);
        if (crossing > lng) inside = !inside;
    }
    return inside;
}

}  // namespace hodomex::geography
