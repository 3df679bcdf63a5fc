#include "servers/routed/route_handler.h"

#include <string>

#include "protocol/request.h"
#include "protocol/trek.h"
#include "servers/daemon/backend_admission.h"

namespace hodomex {

namespace {

constexpr int32_t kResultFailed = 1;

class NoPois : public PoiSearchService {
public:
    std::vector<Place> Search(const PoiQuery&) const override { return {}; }
};

void Send(ClientStream& stream, const CZLTrek& trek, ExchangeReport& report, const std::string& outcome) {
    report.outcome = trek.SaveMe(stream) ? outcome + ", answer not sent" : outcome;
}

void RefuseRoute(ClientStream& stream, ExchangeReport& report, const std::string& why) {
    CZLTrek failed;
    failed.Reset();
    failed.SetResult(kResultFailed);
    Send(stream, failed, report, "failed route: " + why);
}

}  // namespace

bool RouteHandler::ReadsRequest(RecordStream& stream) const {
    Request request;
    bool goesOn = false;
    if (!ReadAdmissionRecords(stream, request, goesOn)) return false;
    if (!goesOn || request.GetCode() != CZLTrek::kRouteRequestCode) return true;
    CZLTrek trek;
    return trek.LoadMe(stream) == 0;
}

void RouteHandler::Serve(ClientStream& stream, ExchangeReport& report) {
    Request request;
    switch (AdmitExchange(stream, gate_, request, report)) {
        case Admission::Admitted:
            break;
        case Admission::WrongVersion:
        case Admission::TicketRefused:
            RefuseRoute(stream, report, report.outcome);
            return;
        case Admission::Unreadable:
        case Admission::NoTicket:
            return;
    }
    if (request.GetCode() != CZLTrek::kRouteRequestCode) {
        RefuseRoute(stream, report, "not a route request");
        return;
    }
    CZLTrek trek;
    if (trek.LoadMe(stream)) {
        report.outcome = "unreadable route record";
        return;
    }
    if (IsPoiRoutingRequest(trek)) {
        static const NoPois none;
        AnswerPoiRouting(trek, routes_, pois_ ? *pois_ : none, poiSettings_);
        const int found = trek.GetLocations().Head()->GetCandidates().Count();
        Send(stream, trek, report, "POI routing: " + std::to_string(found) + " POIs");
        return;
    }
    routes_.Answer(trek);
    int maneuvers = 0;
    for (const TrekLeg& leg : trek.GetLegs()) maneuvers += leg.GetManeuvers().Count();
    Send(stream, trek, report,
         "route result " + std::to_string(trek.GetResult()) + ", " + std::to_string(maneuvers) + " maneuvers");
}

}  // namespace hodomex
