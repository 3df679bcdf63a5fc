#include "protocol/lat_lng_array.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/record_frame.h"
#include "base/record_stream.h"
#include "base/wire_limits.h"

namespace hodomex {

namespace {

void PutLong(int32_t value, unsigned char* out) {
    const uint32_t network = htonl(static_cast<uint32_t>(value));
    memcpy(out, &network, 4);
}

// A slice of pairs is read straight into the points.
static_assert(sizeof(std::array<int32_t, 2>) == 8);

}  // namespace

LatLng CZLLatLngArray::GetPosition(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("CZLLatLngArray::GetPosition");
    const auto& point = points_[static_cast<size_t>(index)];
    return LatLng(point[0] * 0.00001, point[1] * 0.00001);
}

// Must use the same scaling as GetPosition, as callers may mix the two. What out already holds
// stays in front.
void CZLLatLngArray::AppendPositionsTo(std::vector<LatLng>& out) const {
    for (const auto& point : points_) out.emplace_back(point[0] * 0.00001, point[1] * 0.00001);
}

void CZLLatLngArray::AddPositions(const std::vector<LatLng>& positions) {
    // The room for all is made first and the pairs are written into it.
    std::array<int32_t, 2>* to = points_.Append(positions.size());
    for (const LatLng& position : positions) *to++ = Stored(position);
}

int CZLLatLngArray::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    if (stream.WriteShort(kClassId) || stream.WriteLong(Count())) return 1;
    // The pairs in blocks of a stream buffer's size, turned into network
    // order on the stack.
    constexpr size_t kPairsPerBlock = RecordStream::kBufferSize / 8;
    unsigned char block[kPairsPerBlock * 8];
    // An empty array skips this loop and is saved as its six header bytes alone. The last block
    // may be shorter than the others.
    for (size_t first = 0; first < points_.size(); first += kPairsPerBlock) {
        const size_t pairs = std::min(kPairsPerBlock, points_.size() - first);
        for (size_t i = 0; i < pairs; ++i) {
            PutLong(points_[first + i][0], &block[i * 8]);
            PutLong(points_[first + i][1], &block[i * 8 + 4]);
        }
        const int length = static_cast<int>(pairs * 8);
        if (stream.Write(block, length) != length) return 1;
    }
    return 0;
}

int CZLLatLngArray::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    if (RecordFrame::ReadClassId(stream, kClassId, "data isn't a CZLLatLngArray")) return 1;
    Reset();
    int32_t count = 0;
    if (stream.ReadLong(count)) return 1;
    if (count < 0 || count > kMaxWireElements) return 1;
    // A whole array that is read ahead already (a route's maneuver shapes
    // are) is turned from network order where it lies.
    if (const unsigned char* bytes = stream.TakeReadAhead(count * 8)) {
        std::array<int32_t, 2>* to = points_.Append(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i, bytes += 8) {
            *to++ = {RecordStream::LongAt(bytes), RecordStream::LongAt(bytes + 4)};
        }
        return 0;
    }
    // Otherwise it is read in slices so that memory follows the bytes that
    // really arrive; each slice lands in the points themselves and is turned
    // from network order in place.
    constexpr int kSlice = 8192;
    while (Count() < count) {
        const size_t done = points_.size();
        const int pairs = std::min(kSlice, count - Count());
        points_.resize(done + static_cast<size_t>(pairs));
        if (stream.Read(points_[done].data(), pairs * 8) != pairs * 8) {
            points_.resize(done);
            return 1;
        }
        for (size_t i = done; i < points_.size(); ++i) {
            for (int32_t& value : points_[i]) value = static_cast<int32_t>(ntohl(static_cast<uint32_t>(value)));
        }
    }
    return 0;
}

bool CZLLatLngArray::IsEqual(const Object& other) const {
    const auto* array = dynamic_cast<const CZLLatLngArray*>(&other);
    if (!array || array->Count() != Count()) return false;
    for (int i = 0; i < Count(); ++i) {
        if (GetPosition(i) != array->GetPosition(i)) return false;
    }
    return true;
}

void CZLLatLngArray::Dump(std::ostream& out) const {
    out << kClassId << ", " << Count();
    for (int i = 0; i < Count(); ++i) out << ", " << GetPosition(i);
}

}  // namespace hodomex
