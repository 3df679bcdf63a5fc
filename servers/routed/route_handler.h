// RouteHandler: the route server's exchange,
//   Request code 90 + Ticket + CZLTrek  ->  the same CZLTrek, answered.
// A trip goes to the route service; a POI routing request (poi_routing.h)
// is answered from the POIs. The answer has no return code, so a version
// the server does not accept, a refused ticket or another request code is
// answered with a failed route (result 1, no legs). A header, ticket or
// record that cannot be read closes the connection.
#pragma once

#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/ticket_gate.h"
#include "servers/poi/poi_search_service.h"
#include "servers/routed/poi_routing.h"
#include "servers/routed/route_service.h"

namespace hodomex {

class RouteHandler : public ExchangeHandler {
public:
    // Everything given must outlive the handler; pois may be null (POI
    // routing requests then find nothing).
    RouteHandler(const RouteService& routes, const PoiSearchService* pois, PoiRoutingSettings poiSettings,
                 const TicketGate& gate)
        : routes_(routes), pois_(pois), poiSettings_(std::move(poiSettings)), gate_(gate) {}

    const char* Name() const override { return "route"; }
    bool ReadsRequest(RecordStream& stream) const override;
    void Serve(ClientStream& stream, ExchangeReport& report) override;

private:
    const RouteService& routes_;
    const PoiSearchService* pois_;
    PoiRoutingSettings poiSettings_;
    const TicketGate& gate_;
};

}  // namespace hodomex
