#include "servers/routed/route_request_reader.h"

#include <memory>

#include "base/log.h"
#include "base/record_frame.h"
#include "base/record_stream.h"
#include "base/wire_limits.h"
#include "protocol/place_list.h"
#include "protocol/trek.h"

namespace hodomex {

namespace {

constexpr bool kCounted = true;
// A list's class id and count on the wire.
constexpr int64_t kListHeaderBytes = 2 + 4;

// A list's header: its class id, which must be `classId`, and its count (a
// negative count is an empty list, as ObjectList reads it).
bool ReadListHeader(RecordStream& stream, int16_t classId, int32_t& count) {
    if (RecordFrame::ReadClassId(stream, classId, "data isn't a ObjectList")) return false;
    if (stream.ReadLong(count)) return false;
    if (count > kMaxWireElements) {
        LogError("error reading ObjectList");
        return false;
    }
    if (count < 0) count = 0;
    return true;
}

// A list of `Element` records, each read into one scratch record and dropped.
template <typename Element>
bool DropList(RecordStream& stream, int16_t classId, int64_t& bytes) {
    int32_t count = 0;
    if (!ReadListHeader(stream, classId, count)) return false;
    bytes += kListHeaderBytes;
    Element scratch;
    for (int32_t i = 0; i < count; ++i) {
        if (scratch.LoadMe(stream)) {
            LogError("error reading ObjectList");
            return false;
        }
        bytes += scratch.GetSize();
    }
    return true;
}

// The request's legs, down to each maneuver, dropped.
bool DropLegs(RecordStream& stream, int64_t& bytes) {
    int32_t count = 0;
    if (!ReadListHeader(stream, TrekLegList::kClassId, count)) return false;
    bytes += kListHeaderBytes;
    for (int32_t i = 0; i < count; ++i) {
        if (RecordFrame::ReadClassId(stream, TrekLeg::kClassId, "data isn't a CZLTrek")) return false;
        bytes += 2;
        if (!DropList<CZLManeuver>(stream, ManeuverList::kClassId, bytes)) {
            LogError("error reading ObjectList");
            return false;
        }
    }
    return true;
}

// One location as TrekLocation::LoadMe reads it, its candidates dropped.
bool ReadLocation(RecordStream& stream, TrekLocation& location, int64_t& bytes) {
    ScopedBuffering buffering(stream);
    location.Reset();
    int32_t status = 0, use = 0;
    if (location.Place::LoadMe(stream) || stream.ReadLong(status) || stream.ReadLong(use)) return false;
    location.SetStatus(status);
    location.SetUsing(use);
    bytes += location.GetSize() - kListHeaderBytes;  // its empty candidate list counted by DropList
    return DropList<Place>(stream, PlaceList::kClassId, bytes);
}

// The location list: the first `maxLocations` kept, the rest dropped.
bool ReadLocations(RecordStream& stream, CZLTrek& trek, int32_t maxLocations, RouteRequestRead& read) {
    ScopedBuffering buffering(stream);
    int32_t count = 0;
    if (!ReadListHeader(stream, TrekLocationList::kClassId, count)) return false;
    read.locationsSent = count;
    read.bytes += kListHeaderBytes;
    TrekLocation dropped;
    for (int32_t i = 0; i < count; ++i) {
        const bool kept = i < maxLocations;
        auto location = kept ? std::make_unique<TrekLocation>() : nullptr;
        if (!ReadLocation(stream, kept ? *location : dropped, read.bytes)) {
            LogError("error reading ObjectList");
            return false;
        }
        if (kept) trek.GetLocations().Append(std::move(location));
    }
    return true;
}

}  // namespace

RouteRequestRead ReadRouteRequest(RecordStream& stream, CZLTrek& trek, int32_t maxLocations) {
    ScopedBuffering buffering(stream);
    RouteRequestRead read;
    if (RecordFrame::ReadClassId(stream, CZLTrek::kClassId, "data isn't a CZLTrek")) return read;
    trek.Reset();
    int32_t result = 0, flags = 0;
    String region;
    if (stream.ReadLong(result) || stream.ReadLong(flags) || stream.ReadString(region, kCounted)) return read;
    trek.SetResult(result);
    trek.SetFlags(static_cast<uint32_t>(flags));
    trek.SetRegion(region);
    read.bytes = 2 + 4 + 4 + RecordStream::StringSize(region, kCounted);
    read.ok = ReadLocations(stream, trek, maxLocations, read) && DropLegs(stream, read.bytes);
    return read;
}

}  // namespace hodomex
