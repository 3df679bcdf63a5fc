// Reads the CZLTrek of a route request holding no more of it than the
// server uses: the first `maxLocations` locations, each without its
// candidate places. Further locations, the candidates and the request's
// legs (the server finds its own candidates and routes its own legs) are
// read one record at a time into a scratch record and dropped, so that a
// request of a hundred thousand way points, or of megabytes of maneuvers,
// costs the memory of a few records and can still be answered (the client
// sends the whole record before it reads the answer).
//
// The wire form is CZLTrek's (protocol/trek.h): a record that CZLTrek::LoadMe
// reads, this reads alike, with the same messages for one that it cannot.
#pragma once

#include <cstdint>

namespace hodomex {

class CZLTrek;
class RecordStream;

struct RouteRequestRead {
    bool ok = false;             // the whole record was read
    int64_t locationsSent = 0;   // as the client counted them
    int64_t bytes = 0;           // of the record on the wire, what was dropped included
};

RouteRequestRead ReadRouteRequest(RecordStream& stream, CZLTrek& trek, int32_t maxLocations);

}  // namespace hodomex
