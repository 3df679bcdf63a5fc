// SearchHandler: the search server's exchange. A spatial search is
//   Request code 10, parameter 8 or 776 + Ticket + Trovanel
//   [+ CZLLatLngArray of search points, when the parameter has bit 0x100]
// and is answered with one Response: return code 0 and the places of the
// requested display types within the radius (miles) of the search position
// or of any search point, nearest first, at most the record's result limit.
//
// Refusals, each a Response with its return code:
//   1000  a version text the server does not accept
//   1500  tickets are required and this one is not valid
//   1200  another request code or parameter, a radius that is negative,
//         not a number or above the server's limit, a negative result
//         limit, no search point, or a point outside the globe
// A header, ticket or record that cannot be read closes the connection.
#pragma once

#include <cstddef>

#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/ticket_gate.h"
#include "servers/poi/display_types.h"
#include "servers/poi/poi_search_service.h"

namespace hodomex {

class SearchHandler : public ExchangeHandler {
public:
    static constexpr int32_t kSpatialSearchBit = 0x08;

    struct Limits {
        double maxRadiusMiles = 250;
        size_t maxResults = 10000;
    };

    // Everything given is shared with the handler's threads and must
    // outlive it.
    SearchHandler(const PoiSearchService& pois, const DisplayTypeNames& names, const TicketGate& gate, Limits limits)
        : pois_(pois), names_(names), gate_(gate), limits_(limits) {}

    const char* Name() const override { return "search"; }
    bool ReadsRequest(RecordStream& stream) const override;
    void Serve(ClientStream& stream, ExchangeReport& report) override;

private:
    const PoiSearchService& pois_;
    const DisplayTypeNames& names_;
    const TicketGate& gate_;
    Limits limits_;
};

}  // namespace hodomex
