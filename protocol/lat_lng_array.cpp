#include "protocol/lat_lng_array.h"

#include <arpa/inet.h>

#include <algorithm>

#include "base/log.h"
#include "base/record_stream.h"
#include "base/wire_limits.h"

namespace hodomex {

namespace {

void PutLong(int32_t value, unsigned char* out) {
    const auto u = static_cast<uint32_t>(value);
    out[0] = static_cast<unsigned char>(u >> 24);
    out[1] = static_cast<unsigned char>(u >> 16);
    out[2] = static_cast<unsigned char>(u >> 8);
    out[3] = static_cast<unsigned char>(u);
}

// A slice of pairs is read straight into the points.
static_assert(sizeof(std::array<int32_t, 2>) == 8);

}  // namespace

void CZLLatLngArray::AddPosition(const LatLng& position) {
    points_.push_back({static_cast<int32_t>(static_cast<double>(position.Latitude()) * 100000.0),
                       static_cast<int32_t>(static_cast<double>(position.Longitude()) * 100000.0)});
}

LatLng CZLLatLngArray::GetPosition(int index) const {
    const auto& point = points_.at(static_cast<size_t>(index));
    return LatLng(point[0] * 0.00001, point[1] * 0.00001);
}

void CZLLatLngArray::AppendPositionsTo(std::vector<LatLng>& out) const {
    for (const auto& point : points_) out.emplace_back(point[0] * 0.00001, point[1] * 0.00001);
}

int CZLLatLngArray::SaveMe(RecordStream& stream) const {
    ScopedBuffering buffering(stream);
    if (stream.WriteShort(kClassId) || stream.WriteLong(Count())) return 1;
    if (points_.empty()) return 0;
    // All pairs as one block.
    std::vector<unsigned char> block(points_.size() * 8);
    for (size_t i = 0; i < points_.size(); ++i) {
        PutLong(points_[i][0], &block[i * 8]);
        PutLong(points_[i][1], &block[i * 8 + 4]);
    }
    const int length = static_cast<int>(block.size());
    return stream.Write(block.data(), length) == length ? 0 : 1;
}

int CZLLatLngArray::LoadMe(RecordStream& stream) {
    ScopedBuffering buffering(stream);
    int16_t classId = 0;
    if (stream.ReadShort(classId)) return 1;
    if (classId != kClassId) {
        LogError("data isn't a CZLLatLngArray");
        return 1;
    }
    Reset();
    int32_t count = 0;
    if (stream.ReadLong(count)) return 1;
    if (count < 0 || count > kMaxWireElements) return 1;
    // Read in slices so that memory follows the bytes that really arrive;
    // each slice lands in the points themselves and is turned from network
    // order in place.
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
