/*
 * Builds the location's operations on those of Place, which run first so that the place part leads
 * the record; the two longs and the candidates follow. Saving, loading and GetSize() must cover
 * the same parts.
 */
#include "protocol/trek_location.h"

#include "base/record_stream.h"

namespace hodomex {

int32_t TrekLocation::GetSize() const {
    return Place::GetSize() + 2 * RecordStream::LongSize() + candidates_.GetSize();
}

void TrekLocation::Reset() {
    Place::Reset();
    candidates_.Reset();
}

int TrekLocation::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    return Place::SaveMe(stream) || stream.WriteLong(status_) || stream.WriteLong(using_) ||
                   candidates_.SaveMe(stream)
               ? 1
               : 0;
}

int TrekLocation::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    // This keeps status_ and using_, so a load that stops before STATUS leaves their earlier
    // values.
    Reset();
    return Place::LoadMe(stream) || stream.ReadLong(status_) || stream.ReadLong(using_) ||
                   candidates_.LoadMe(stream)
               ? 1
               : 0;
}

bool TrekLocation::IsEqual(const Object& other) const {
    const auto* location = dynamic_cast<const TrekLocation*>(&other);
    return location && Place::IsEqual(static_cast<const Place&>(*location)) && status_ == location->status_ &&
           using_ == location->using_ && candidates_.IsEqual(location->candidates_);
}

// The candidates are not printed.
void TrekLocation::Dump(std::ostream& out) const {
    Place::Dump(out);
    out << ";STATUS=" << status_ << ";USING=" << using_ << '\n';
}

}  // namespace hodomex
