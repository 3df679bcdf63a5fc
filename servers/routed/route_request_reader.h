// Reads the CZLTrek of a route request without holding more locations than
// the server will route: past `maxLocations` each further location is read
// into one scratch record and dropped, so that a request of a hundred
// thousand way points costs the memory of a few and can still be answered
// (the client sends the whole record before it reads the answer).
//
// The wire form is CZLTrek's (protocol/trek.h); a record that CZLTrek::LoadMe
// reads, this reads alike, the locations past the bound left out.
#pragma once

#include <cstdint>

namespace hodomex {

class CZLTrek;
class RecordStream;

struct RouteRequestRead {
    bool ok = false;             // the whole record was read
    int64_t locationsSent = 0;   // as the client counted them
    int64_t bytes = 0;           // of the record on the wire, the locations dropped included
};

RouteRequestRead ReadRouteRequest(RecordStream& stream, CZLTrek& trek, int32_t maxLocations);

}  // namespace hodomex
