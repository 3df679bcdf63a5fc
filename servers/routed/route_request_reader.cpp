#include "servers/routed/route_request_reader.h"

#include <memory>

#include "base/log.h"
#include "base/record_stream.h"
#include "base/wire_limits.h"
#include "protocol/trek.h"

namespace hodomex {

namespace {

constexpr bool kCounted = true;

// The location list: its class id, its count, then each location.
bool ReadLocations(RecordStream& stream, CZLTrek& trek, int32_t maxLocations, RouteRequestRead& read) {
    ScopedBuffering buffering(stream);
    int16_t classId = 0;
    int32_t count = 0;
    if (stream.ReadShort(classId) || classId != TrekLocationList::kClassId) {
        LogError("data isn't a ObjectList");
        return false;
    }
    if (stream.ReadLong(count) || count > kMaxWireElements) {
        LogError("error reading ObjectList");
        return false;
    }
    read.locationsSent = count > 0 ? count : 0;
    TrekLocation dropped;
    for (int32_t i = 0; i < count; ++i) {
        if (i < maxLocations) {
            auto location = std::make_unique<TrekLocation>();
            if (location->LoadMe(stream)) return false;
            trek.GetLocations().Append(std::move(location));
        } else if (dropped.LoadMe(stream)) {
            return false;
        } else {
            read.bytes += dropped.GetSize();
        }
    }
    return true;
}

}  // namespace

RouteRequestRead ReadRouteRequest(RecordStream& stream, CZLTrek& trek, int32_t maxLocations) {
    ScopedBuffering buffering(stream);
    RouteRequestRead read;
    int16_t classId = 0;
    if (stream.ReadShort(classId)) return read;
    if (classId != CZLTrek::kClassId) {
        LogError("data isn't a CZLTrek");
        return read;
    }
    trek.Reset();
    int32_t result = 0, flags = 0;
    String region;
    if (stream.ReadLong(result) || stream.ReadLong(flags) || stream.ReadString(region, kCounted)) return read;
    trek.SetResult(result);
    trek.SetFlags(static_cast<uint32_t>(flags));
    trek.SetRegion(region);
    if (!ReadLocations(stream, trek, maxLocations, read)) return read;
    read.ok = trek.GetLegs().LoadMe(stream) == 0;
    read.bytes += trek.GetSize();
    return read;
}

}  // namespace hodomex
