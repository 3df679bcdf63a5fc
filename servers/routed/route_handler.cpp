#include "servers/routed/route_handler.h"

#include <string>

#include "protocol/request.h"
#include "protocol/trek.h"
#include "servers/daemon/backend_admission.h"
#include "servers/routed/freed_memory.h"
#include "servers/routed/route_budget.h"
#include "servers/routed/route_request_reader.h"

namespace hodomex {

namespace {

constexpr int32_t kResultFailed = 1;
// An exchange that read or wrote more than this gives its freed memory
// back; a trip between towns reads a few hundred bytes and writes a few KB,
// and giving back costs about a millisecond.
constexpr int64_t kLargeExchangeBytes = 1 << 20;

// Takes the place of a null POI service, since AnswerPoiRouting needs a reference; every search is
// empty, so the answer becomes "not found".
class NoPois : public PoiSearchService {
public:
    std::vector<Place> Search(const PoiQuery&) const override { return {}; }
};

// Answers the bytes written.
int64_t Send(ClientStream& stream, const CZLTrek& trek, ExchangeReport& report, const std::string& outcome) {
    report.outcome = trek.SaveMe(stream) ? outcome + ", answer not sent" : outcome;
    return trek.GetSize();
}

int64_t RefuseRoute(ClientStream& stream, ExchangeReport& report, const std::string& why) {
    CZLTrek failed;
    failed.Reset();
    failed.SetResult(kResultFailed);
    return Send(stream, failed, report, "failed route: " + why);
}

// A failed route whose ends stay as they were located, so that the page
// says the route failed rather than that the places were not found.
int64_t RefuseRouteBetweenLocatedEnds(ClientStream& stream, CZLTrek& trek, ExchangeReport& report,
                                      const std::string& why) {
    trek.GetLegs().Reset();
    trek.SetResult(kResultFailed);
    return Send(stream, trek, report, "failed route: " + why);
}

}  // namespace

bool RouteHandler::ReadsRequest(RecordStream& stream) const {
    Request request;
    bool goesOn = false;
    if (!ReadAdmissionRecords(stream, request, goesOn)) return false;
    if (!goesOn || request.GetCode() != CZLTrek::kRouteRequestCode) return true;
    CZLTrek trek;
    return ReadRouteRequest(stream, trek, bounds_.maxWayPoints).ok;
}

void RouteHandler::Serve(ClientStream& stream, ExchangeReport& report) {
    const ExchangeSize size = Answer(stream, report);
    if (size.request > kLargeExchangeBytes || size.answer > kLargeExchangeBytes) ReturnFreedMemory();
}

RouteHandler::ExchangeSize RouteHandler::Answer(ClientStream& stream, ExchangeReport& report) {
    Request request;
    switch (AdmitExchange(stream, gate_, request, report)) {
        case Admission::Admitted:
            break;
        case Admission::WrongVersion:
        case Admission::TicketRefused:
            return {0, RefuseRoute(stream, report, report.outcome)};
        case Admission::Unreadable:
        case Admission::NoTicket:
            return {};
    }
    if (request.GetCode() != CZLTrek::kRouteRequestCode) {
        return {0, RefuseRoute(stream, report, "not a route request")};
    }
    CZLTrek trek;
    const RouteRequestRead read = ReadRouteRequest(stream, trek, bounds_.maxWayPoints);
    if (!read.ok) {
        report.outcome = "unreadable route record";
        return {read.bytes, 0};
    }
    if (read.locationsSent > bounds_.maxWayPoints) {
        const std::string why =
            std::to_string(read.locationsSent) + " way points, more than " + std::to_string(bounds_.maxWayPoints);
        return {read.bytes, RefuseRoute(stream, report, why)};
    }
    if (IsPoiRoutingRequest(trek)) {
        static const NoPois none;
        AnswerPoiRouting(trek, routes_, pois_ ? *pois_ : none, poiSettings_);
        const int found = trek.GetLocations().Head()->GetCandidates().Count();
        return {read.bytes, Send(stream, trek, report, "POI routing: " + std::to_string(found) + " POIs")};
    }
    RouteBudget budget(bounds_);
    routes_.Answer(trek, budget);
    // The service stops at a bound it passes; the answer it built is
    // measured whole here, and the time taken to build it.
    const bool withinBounds = budget.WithinAnswerBytes(trek.GetSize()) && budget.WithinTime();
    if (!withinBounds) return {read.bytes, RefuseRouteBetweenLocatedEnds(stream, trek, report, budget.Reason())};
    int maneuvers = 0;
    for (const TrekLeg& leg : trek.GetLegs()) maneuvers += leg.GetManeuvers().Count();
    const std::string outcome =
        "route result " + std::to_string(trek.GetResult()) + ", " + std::to_string(maneuvers) + " maneuvers";
    return {read.bytes, Send(stream, trek, report, outcome)};
}

}  // namespace hodomex
