// CZLManeuver: one maneuver of a route leg, as the route server sends it.
//
// Wire form (no size field; strings are counted strings):
//   short          203
//   narrative      counted string
//   street         counted string
//   shape          CZLLatLngArray record (class id 202)
//   street changed short (only its low byte is kept)
//   turn type      long
//   distance       long: miles x 1000, truncated toward zero
//   seconds        long (-1: unknown)
//   direction      long: compass code 1 to 8 (-1: none)
#pragma once

#include <cstdint>
#include <utility>

#include "base/object.h"
#include "base/text_string.h"
#include "protocol/lat_lng_array.h"

namespace hodomex {

class CZLManeuver : public Object {
public:
    static constexpr int16_t kClassId = 203;

    // Provided, not defaulted, so that make_unique does not zero the whole
    // object (its shape's room in place among it) before the members set
    // their own defaults.
    CZLManeuver() {}  // NOLINT(modernize-use-equals-default)

    int16_t GetClassType() const override { return kClassId; }
    // One labelled line per field, then the shape.
    void Dump(std::ostream& out) const override;
    // Logs "data isn't a CZLManeuver" on a wrong class id and
    // "LoadMe() can't read narrative" when the narrative is missing.
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override;
    void Reset() override;
    // Maneuvers compare by their shapes only.
    bool IsEqual(const Object& other) const override;

    const String& GetNarrative() const { return narrative_; }
    void SetNarrative(const String& narrative) { narrative_ = narrative; }
    void SetNarrative(String&& narrative) { narrative_ = std::move(narrative); }
    const String& GetStreet() const { return street_; }
    void SetStreet(const String& street) { street_ = street; }
    bool GetStreetChanged() const { return streetChanged_ != 0; }
    void SetStreetChanged(bool changed) { streetChanged_ = changed ? 1 : 0; }
    int32_t GetTurnType() const { return turnType_; }
    void SetTurnType(int32_t type) { turnType_ = type; }
    float GetDistance() const { return distance_; }
    void SetDistance(float miles) { distance_ = miles; }
    int32_t GetSeconds() const { return seconds_; }
    void SetSeconds(int32_t seconds) { seconds_ = seconds; }
    // Seconds rounded to the nearest minute; unknown (-1) gives 0.
    int32_t GetMinutes() const;
    int32_t GetDirection() const { return direction_; }
    void SetDirection(int32_t direction) { direction_ = direction; }
    const CZLLatLngArray& GetShape() const { return shape_; }
    CZLLatLngArray& GetShape() { return shape_; }

private:
    String narrative_;
    String street_;
    CZLLatLngArray shape_;
    uint8_t streetChanged_ = 0;
    int32_t turnType_ = 0;
    float distance_ = 0;
    int32_t seconds_ = -1;
    int32_t direction_ = -1;
};

}  // namespace hodomex
