/*
 * Reads, writes and compares a route leg, which is a class id followed by whatever its maneuver
 * list encodes.
 */
#include "protocol/trek_leg.h"

#include "base/record_frame.h"
#include "base/record_stream.h"

namespace hodomex {

int TrekLeg::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    return stream.WriteShort(kClassId) || maneuvers_.SaveMe(stream) ? 1 : 0;
}

int TrekLeg::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    if (RecordFrame::ReadClassId(stream, kClassId, "data isn't a CZLTrek")) return 1;
    // A wrong class id returns before this, leaving the maneuvers already held as they were.
    Reset();
    return maneuvers_.LoadMe(stream);
}

bool TrekLeg::IsEqual(const Object& other) const {
    const auto* leg = dynamic_cast<const TrekLeg*>(&other);
    return leg && maneuvers_.IsEqual(leg->maneuvers_);
}

}  // namespace hodomex
