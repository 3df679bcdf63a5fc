// TrekLeg: one leg of a route, its maneuvers in order.
//
// Wire form (no size field):
//   short  205
//   the maneuver list (ManeuverList, class id 100)
// TrekLegList is the list of legs, class id 100.
#pragma once

#include "base/object.h"
#include "protocol/maneuver_list.h"
#include "protocol/typed_object_list.h"

namespace hodomex {

class TrekLeg : public Object {
public:
    static constexpr int16_t kClassId = 205;

    int16_t GetClassType() const override { return kClassId; }
    void Dump(std::ostream& out) const override { maneuvers_.Dump(out); }
    // Logs "data isn't a CZLTrek" on a wrong class id.
    int LoadMe(RecordStream& stream) override;
    int SaveMe(RecordStream& stream) const override;
    int32_t GetSize() const override { return 2 + maneuvers_.GetSize(); }
    void Reset() override { maneuvers_.Reset(); }
    bool IsEqual(const Object& other) const override;

    const ManeuverList& GetManeuvers() const { return maneuvers_; }
    ManeuverList& GetManeuvers() { return maneuvers_; }

private:
    ManeuverList maneuvers_;
};

using TrekLegList = TypedList<TrekLeg, 100>;

}  // namespace hodomex
