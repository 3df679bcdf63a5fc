#include "protocol/maneuver.h"

#include "base/log.h"
#include "base/record_frame.h"
#include "base/record_stream.h"
#include "base/saturating_int.h"

namespace hodomex {

namespace {

constexpr bool kCounted = true;

}  // namespace

// Adding 0.5 before the truncating cast rounds to nearest: 89 seconds give 1 and 90 give 2. For -1
// the sum is about 0.48, which becomes 0.
int32_t CZLManeuver::GetMinutes() const {
    return static_cast<int32_t>(static_cast<float>(seconds_) * 0.016666668f + 0.5f);
}

int32_t CZLManeuver::GetSize() const {
    // The two shorts are the class id and the street flag; the four longs are turn type, distance,
    // seconds and direction. The shape's size already includes its own header.
    return RecordStream::ShortSize() + RecordStream::StringSize(narrative_, kCounted) +
           RecordStream::StringSize(street_, kCounted) + shape_.GetSize() + RecordStream::ShortSize() +
           4 * RecordStream::LongSize();
}

void CZLManeuver::Reset() {
    narrative_ = String();
    street_ = String();
    shape_.Reset();
    streetChanged_ = 0;
    turnType_ = 0;
    distance_ = 0;
    seconds_ = -1;
    direction_ = -1;
}

int CZLManeuver::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    // A distance read from the wire is thousandths x 0.001 in a float, which
    // may round past the long's range (a long near its limits read back); a
    // distance past the range goes out as the nearest long, not a number as 0.
    const int32_t thousandths = TruncateToInt32(static_cast<double>(distance_) * 1000.0);
    return stream.WriteShort(kClassId) || stream.WriteString(narrative_, kCounted) ||
                   stream.WriteString(street_, kCounted) || shape_.SaveMe(stream) ||
                   stream.WriteShort(streetChanged_) || stream.WriteLong(turnType_) ||
                   stream.WriteLong(thousandths) || stream.WriteLong(seconds_) || stream.WriteLong(direction_)
               ? 1
               : 0;
}

int CZLManeuver::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    if (RecordFrame::ReadClassId(stream, kClassId, "data isn't a CZLManeuver")) return 1;
    Reset();
    if (stream.ReadString(narrative_, kCounted)) {
        LogError("LoadMe() can't read narrative");
        return 1;
    }
    int16_t changed = 0;
    int32_t thousandths = 0;
    if (stream.ReadString(street_, kCounted) || shape_.LoadMe(stream) || stream.ReadShort(changed) ||
        stream.ReadLong(turnType_) || stream.ReadLong(thousandths) || stream.ReadLong(seconds_) ||
        stream.ReadLong(direction_)) {
        return 1;
    }
    streetChanged_ = static_cast<uint8_t>(changed & 0xff);
    distance_ = static_cast<float>(thousandths * 0.001);
    return 0;
}

bool CZLManeuver::IsEqual(const Object& other) const {
    const auto* maneuver = dynamic_cast<const CZLManeuver*>(&other);
    // A differing narrative, street or distance does not make two maneuvers unequal. An object of
    // another type gives a null cast and so false.
    return maneuver && shape_.IsEqual(maneuver->shape_);
}

void CZLManeuver::Dump(std::ostream& out) const {
    out << "Narrative    : " << narrative_ << '\n'
        << "Street       : " << street_ << '\n'
        << "streetChanged: " << static_cast<int>(streetChanged_) << '\n'
        << "turnType     : " << turnType_ << '\n'
        << "distance     : " << distance_ << '\n'
        << "seconds      : " << seconds_ << '\n'
        << "direction    : " << direction_ << '\n';
    shape_.Dump(out);
}

}  // namespace hodomex
