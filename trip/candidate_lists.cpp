/*
 * Builds the HTML SELECT lists offering the candidate places for one end of a trip. The city,
 * street, postal code and block lists start from EndCandidates and come back as an empty string
 * when it finds none. City and street lists share PlaceSelectList; the other two write their own
 * options. Candidate text is escaped as it enters the HTML, and end 0 picks the origin's field
 * name, any other value the destination's.
 */
#include "trip/candidate_lists.h"

#include "base/html_escape.h"
#include "trip/end_checks.h"

namespace hodomex {

namespace {

// The pointers refer into the list itself, so they hold only while it lives unchanged.
std::vector<const Place*> AllOf(const PlaceList& list) {
    std::vector<const Place*> places;
    for (const Place& place : list) places.push_back(&place);
    return places;
}

String Upper(const String& text) {
    String upper = text;
    return upper.ToUpper();
}

}  // namespace

// The comma depends on the text so far, so blank fields leave no gap: just city Boston and state
// MA give "BOSTON, MA".
String CandidateOptionText(const Place& candidate) {
    String text;
    for (const String* field : {&candidate.name, &candidate.address1, &candidate.address2, &candidate.city,
                                &candidate.state, &candidate.postalCode, &candidate.county, &candidate.country}) {
        if (field->IsEmpty()) continue;
        if (!text.IsEmpty()) text += ", ";
        text += Upper(*field);
    }
    return text;
}

String PlaceSelectList(const String& listName, const std::vector<const Place*>& candidates) {
    String text = "<SELECT name=" + listName + ">\n";
    for (const Place* candidate : candidates) {
        text += "<OPTION VALUE=\"" + EscapeHtml(WriteOptionValue(*candidate)) + "\">" +
                EscapeHtml(CandidateOptionText(*candidate)) + "</OPTION>\n";
    }
    return text + "</SELECT>\n";
}

// Null covers both a missing location and an empty list, so callers need one check.
const PlaceList* EndCandidates(const TripState& trip, int end) {
    const TrekLocation* location = trip.ResultLocation(end);
    if (!location || location->GetCandidates().Count() == 0) return nullptr;
    return &location->GetCandidates();
}

// A state or postal code blank on either side never rules a candidate out.
bool AgreesWithEntry(const Place& candidate, const Place& entered) {
    if (!entered.state.IsEmpty() && !candidate.state.IsEmpty() && Upper(entered.state) != Upper(candidate.state)) {
        return false;
    }
    if (!entered.postalCode.IsEmpty() && !candidate.postalCode.IsEmpty() &&
        entered.postalCode != candidate.postalCode) {
        return false;
    }
    // Unlike the fields above, a blank candidate country fails against an entered one.
    return entered.country.IsEmpty() || candidate.country == entered.country;
}

String CityCandidateList(const TripState& trip, int end) {
    const PlaceList* candidates = EndCandidates(trip, end);
    return candidates ? PlaceSelectList(end == 0 ? "OCAL" : "DCAL", AllOf(*candidates)) : String();
}

// If candidates exist but none agrees with the entry, the result is a SELECT without options.
String StreetCandidateList(const TripState& trip, int end, const Place& entered) {
    const PlaceList* candidates = EndCandidates(trip, end);
    if (!candidates) return String();
    std::vector<const Place*> agreeing;
    for (const Place& candidate : *candidates) {
        if (AgreesWithEntry(candidate, entered)) agreeing.push_back(&candidate);
    }
    return PlaceSelectList(end == 0 ? "OSAL" : "DSAL", agreeing);
}

String PostalCodeCandidateList(const TripState& trip, int end) {
    const PlaceList* candidates = EndCandidates(trip, end);
    if (!candidates) return String();
    String text = String("<SELECT name=") + (end == 0 ? "ZO" : "ZD") + ">\n";
    for (const Place& candidate : *candidates) {
        const String code = EscapeHtml(candidate.postalCode);
        text += "<OPTION VALUE=\"" + code + "\">" + code + "</OPTION>\n";
    }
    return text + "</SELECT>\n";
}

String BlockCandidateList(TripState& trip, int32_t routeStatus, int end) {
    if (!EndCandidates(trip, end)) return String();
    String text = end == 0 ? "<SELECT name=ORIGIN_BLOCK_AMBIG_LIST>\n" : "<SELECT name=DEST_BLOCK_AMBIG_LIST>\n";
    // The loop relies on NextCandidate to refill this text and to return false at the end.
    String candidate;
    while (NextCandidate(trip, routeStatus, end, candidate)) text += "<OPTION>" + EscapeHtml(candidate) + "</OPTION>\n";
    return text + "</SELECT>\n";
}

}  // namespace hodomex
