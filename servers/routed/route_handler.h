// RouteHandler: the route server's exchange,
//   Request code 90 + Ticket + CZLTrek  ->  the same CZLTrek, answered.
// A trip goes to the route service; a POI routing request (poi_routing.h)
// is answered from the POIs. The answer has no return code, so a version
// the server does not accept, a refused ticket, another request code or a
// request of more way points than the route bounds allow (route_bounds.h)
// is answered with a failed route (result 1, no locations, no legs); a trip
// whose answer would pass its bytes or time bound, with a failed route
// between its ends as located (result 1, no legs). The exchange's log line
// says why. A header, ticket or record that
// cannot be read closes the connection.
//
// After an exchange that read or wrote much, the memory it freed is given
// back to the system, so that the server returns to about its idle size.
#pragma once

#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/ticket_gate.h"
#include "servers/poi/poi_search_service.h"
#include "servers/routed/poi_routing.h"
#include "servers/routed/route_bounds.h"
#include "servers/routed/route_service.h"

namespace hodomex {

class RouteHandler : public ExchangeHandler {
public:
    // Everything given must outlive the handler; pois may be null (POI
    // routing requests then find nothing).
    RouteHandler(const RouteService& routes, const PoiSearchService* pois, PoiRoutingSettings poiSettings,
                 const TicketGate& gate, RouteBounds bounds = {})
        : routes_(routes), pois_(pois), poiSettings_(std::move(poiSettings)), gate_(gate), bounds_(bounds) {}

    const char* Name() const override { return "route"; }
    bool ReadsRequest(RecordStream& stream) const override;
    void Serve(ClientStream& stream, ExchangeReport& report) override;

private:
    struct ExchangeSize {
        int64_t request = 0;  // bytes of the route record read
        int64_t answer = 0;   // bytes of the answer written
    };
    ExchangeSize Answer(ClientStream& stream, ExchangeReport& report);

    const RouteService& routes_;
    const PoiSearchService* pois_;
    PoiRoutingSettings poiSettings_;
    const TicketGate& gate_;
    RouteBounds bounds_;
};

}  // namespace hodomex
