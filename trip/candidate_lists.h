// The selection lists a page offers when an end is ambiguous, built from the
// candidates the route server returned for the end.
//
// A place list is
//   <SELECT name=LIST>\n
//   <OPTION VALUE="place option value">OPTION TEXT</OPTION>\n   (per candidate)
//   </SELECT>\n
// where the value carries the whole candidate record back to the next
// request and the text is the candidate's first eight texts (name, address
// 1 and 2, city, state, postal code, county, country), the non-empty ones
// upper-cased and joined with ", ". No option is marked selected. Candidate
// texts come from a server and are HTML-escaped.
//
//   city list     OCAL / DCAL: every candidate
//   street list   OSAL / DSAL: the candidates that agree with the entry
//   zip list      ZO / ZD: the candidates' postal codes as value and text
//   block list    <SELECT name=ORIGIN_BLOCK_AMBIG_LIST> (DEST_...) with
//                 "<OPTION>ADDRESS,CITY,STATE</OPTION>" options without a
//                 value, so the browser sends the chosen text
// Without candidates for the end, a list writes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "base/place.h"
#include "base/text_string.h"
#include "protocol/place_list.h"
#include "trip/trip_state.h"

namespace hodomex {

String CandidateOptionText(const Place& candidate);
String PlaceSelectList(const String& listName, const std::vector<const Place*>& candidates);

// The candidates of the end's result location; null without a location or
// without candidates.
const PlaceList* EndCandidates(const TripState& trip, int end);

// A candidate agrees with the entry unless both states are given and differ
// (compared upper-cased), both postal codes are given and differ, or a
// country was entered that the candidate does not have (a candidate without
// a country does not agree).
bool AgreesWithEntry(const Place& candidate, const Place& entered);

String CityCandidateList(const TripState& trip, int end);
// Filtered afresh on every call.
String StreetCandidateList(const TripState& trip, int end, const Place& entered);
String PostalCodeCandidateList(const TripState& trip, int end);
// Walks the shared candidate cursor (end_checks.h NextCandidate), which is
// back at the start after the pass, so the list can be written again.
String BlockCandidateList(TripState& trip, int32_t routeStatus, int end);

}  // namespace hodomex
