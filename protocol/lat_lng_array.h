// CZLLatLngArray: a compact array of positions (route shapes, the points of
// a spatial search), kept as integers in 1/100,000 degree.
//
// Wire form (no size field):
//   short  202
//   long   count
//   count pairs of longs: latitude, longitude (1/100,000 degree)
// A count that is negative or above kMaxWireElements fails the read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/lat_lng.h"
#include "base/object.h"
#include "base/saturating_int.h"
#include "protocol/position_pairs.h"

namespace hodomex {

class CZLLatLngArray : public Object {
public:
    static constexpr int16_t kClassId = 202;

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override;
    // Logs "data isn't a CZLLatLngArray" on a wrong class id.
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override { return 6 + 8 * Count(); }
    void Reset() override { points_.clear(); }
    // Same count and every position equal in degrees.
    bool IsEqual(const Object& other) const override;

    // Stores degrees x 100000, each truncated toward zero.
    void AddPosition(const LatLng& position) { points_.push_back(Stored(position)); }
    // The same for each position in turn, with room made once.
    void AddPositions(const std::vector<LatLng>& positions);
    LatLng GetPosition(int index) const;
    // Every position, as GetPosition gives it, appended to `out`.
    void AppendPositionsTo(std::vector<LatLng>& out) const;
    // Room for `count` positions in all.
    void Reserve(int count) { points_.reserve(static_cast<size_t>(count > 0 ? count : 0)); }
    int Count() const { return static_cast<int>(points_.size()); }

private:
    static std::array<int32_t, 2> Stored(const LatLng& position) {
        return {TruncateToInt32(static_cast<double>(position.Latitude()) * 100000.0),
                TruncateToInt32(static_cast<double>(position.Longitude()) * 100000.0)};
    }

    PositionPairs points_;
};

}  // namespace hodomex
