#include "protocol/lat_lng_array.h"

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

int32_t GetLong(const unsigned char* in) {
    return static_cast<int32_t>((uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) |
                                uint32_t{in[3]});
}

}  // namespace

void CZLLatLngArray::AddPosition(const LatLng& position) {
    points_.push_back({static_cast<int32_t>(static_cast<double>(position.Latitude()) * 100000.0),
                       static_cast<int32_t>(static_cast<double>(position.Longitude()) * 100000.0)});
}

LatLng CZLLatLngArray::GetPosition(int index) const {
    const auto& point = points_.at(static_cast<size_t>(index));
    return LatLng(point[0] * 0.00001, point[1] * 0.00001);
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
    // Read in slices so that memory follows the bytes that really arrive.
    constexpr int kSlice = 8192;
    std::vector<unsigned char> block;
    while (Count() < count) {
        const int pairs = std::min(kSlice, count - Count());
        block.resize(static_cast<size_t>(pairs) * 8);
        if (stream.Read(block.data(), pairs * 8) != pairs * 8) return 1;
        points_.reserve(points_.size() + static_cast<size_t>(pairs));
        for (int i = 0; i < pairs; ++i) points_.push_back({GetLong(&block[i * 8u]), GetLong(&block[i * 8u + 4])});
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
