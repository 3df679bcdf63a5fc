/*
 * Serves one spatial search per call: admission first, then the search record and, when the
 * parameter asks for them, the search points, which are checked and turned into one PoiQuery for
 * the POI service. ReadsRequest walks the same records in the same order without answering, so the
 * two must change together. Refusals and results leave through Answer, which also writes the
 * outcome into the exchange report; unreadable input gets no Response.
 */
#include "servers/searchd/search_handler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "protocol/lat_lng_array.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/return_code_text.h"
#include "protocol/search_client.h"
#include "protocol/trovanel.h"
#include "servers/daemon/backend_admission.h"

namespace hodomex {

namespace {

constexpr int32_t kSpatialSearchError = 1200;

// SaveMe returns nonzero on failure; the outcome then keeps its text and gains a note, so the
// report still tells what was decided.
void Answer(ClientStream& stream, Response& response, ExchangeReport& report, const std::string& outcome) {
    if (response.SaveMe(stream)) {
        report.outcome = outcome + ", answer not sent";
        return;
    }
    report.outcome = outcome;
}

// why may be report.outcome itself, as in Serve: the text is joined into a new string before
// Answer overwrites that field.
void Refuse(ClientStream& stream, int32_t returnCode, ExchangeReport& report, const std::string& why) {
    Response response;
    response.returnCode = returnCode;
    Answer(stream, response, report, "return code " + std::to_string(returnCode) + ": " + why);
}

bool OnTheGlobe(const LatLng& point) {
    // LatLng folds every value into range; a record can still carry NaN.
    return std::isfinite(point.Latitude()) && std::isfinite(point.Longitude());
}

}  // namespace

// False means a record could not be loaded. A request that Serve refuses for its code or parameter
// counts as read, because Serve loads nothing further for it.
bool SearchHandler::ReadsRequest(RecordStream& stream) const {
    Request request;
    bool goesOn = false;
    if (!ReadAdmissionRecords(stream, request, goesOn)) return false;
    const int32_t parameter = request.GetParameter();
    if (!goesOn || request.GetCode() != SearchClient::kSearchRequestCode || (parameter & kSpatialSearchBit) == 0) {
        return true;
    }
    Trovanel search;
    if (search.LoadMe(stream)) return false;
    if ((parameter & SearchClient::kExtraRecordBit) == 0) return true;
    CZLLatLngArray points;
    return points.LoadMe(stream) == 0;
}

void SearchHandler::Serve(ClientStream& stream, ExchangeReport& report) {
    Request request;
    switch (AdmitExchange(stream, gate_, request, report)) {
        case Admission::Admitted:
            break;
        case Admission::WrongVersion:
            Refuse(stream, kReturnVersionMismatch, report, report.outcome);
            return;
        case Admission::TicketRefused:
            Refuse(stream, kReturnInvalidTicket, report, report.outcome);
            return;
        case Admission::Unreadable:
        case Admission::NoTicket:
            return;
    }
    const int32_t parameter = request.GetParameter();
    if (request.GetCode() != SearchClient::kSearchRequestCode || (parameter & kSpatialSearchBit) == 0) {
        Refuse(stream, kSpatialSearchError, report, "not a spatial search");
        return;
    }
    Trovanel search;
    if (search.LoadMe(stream)) {
        report.outcome = "unreadable search record";
        return;
    }
    PoiQuery query;
    if (parameter & SearchClient::kExtraRecordBit) {
        CZLLatLngArray points;
        if (points.LoadMe(stream)) {
            report.outcome = "unreadable search points";
            return;
        }
        for (int i = 0; i < points.Count(); ++i) query.points.push_back(points.GetPosition(i));
    } else {
        query.points.push_back(search.searchPosition);
    }

    const double radius = search.searchRadius;
    // Written as a negation so that NaN, which fails the comparison, is refused along with
    // negative values; a radius equal to the limit passes.
    if (!(radius >= 0) || radius > limits_.maxRadiusMiles) {
        Refuse(stream, kSpatialSearchError, report, "radius out of range");
        return;
    }
    // Must come before the cast to size_t below, where -3 would become a huge number and end up as
    // maxResults.
    if (search.resultLimit < 0) {
        Refuse(stream, kSpatialSearchError, report, "negative result limit");
        return;
    }
    // Only the array branch can leave this empty; the other one has added a point.
    if (query.points.empty()) {
        Refuse(stream, kSpatialSearchError, report, "no search point");
        return;
    }
    for (const LatLng& point : query.points) {
        if (!OnTheGlobe(point)) {
            Refuse(stream, kSpatialSearchError, report, "search point off the globe");
            return;
        }
    }
    query.radiusMiles = radius;
    query.limit = std::min<size_t>(static_cast<size_t>(search.resultLimit), limits_.maxResults);
    for (const Disptype& type : search.displayTypes) {
        if (type.flag == 0) continue;  // listed but switched off
        query.kinds.push_back({names_.CategoryOf(type.name), type.value});
    }

    Response response;
    for (Place& place : pois_.Search(query)) response.places.Append(std::make_unique<Place>(place));
    Answer(stream, response, report,
           std::to_string(response.places.Count()) + " places around " + std::to_string(query.points.size()) +
               " points");
}

}  // namespace hodomex
