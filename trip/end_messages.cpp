#include "trip/end_messages.h"

#include "base/html_escape.h"
#include "trip/end_checks.h"
#include "trip/end_near_miss.h"
#include "trip/poi_category_name.h"

namespace hodomex {

namespace {

// The route service failed (message 50 says so).
constexpr int kServiceFailedMessage = 50;
// Several postal codes match the origin / the destination.
constexpr int kZipListMessages[] = {51, 52};
// Our road data has no roads of Canada: Alaska's roads meet no other state's.
constexpr int kNoRoadsFromAlaskaMessage = 53;

// No end was looked up: the route server gave no answer, because no route
// was asked (an end is missing, or the Alaska/Hawaii rule stopped the trip)
// or the exchange failed. Then no end was "not found" and no route "could
// not be found"; the page says what did happen.
bool EndsWereNotLookedUp(const TripContext& context) { return !context.trip.hasResult; }

// The state of an end as the route server located it, else as the form
// gave it.
String EndStateCode(const TripContext& context, int end) {
    if (const TrekLocation* located = context.trip.ResultLocation(end)) {
        if (!located->state.IsEmpty()) return located->state;
    }
    return context.End(end).place.state;
}

// One place of the trip (an end or a stop) in Alaska and another in
// another state.
bool TripLeavesAlaska(const TripContext& context) {
    bool inAlaska = false, elsewhere = false;
    for (int point = 0; point < context.PointCount(); ++point) {
        const String state = EndStateCode(context, point);
        if (state.IsEmpty()) return false;
        (state == "AK" ? inAlaska : elsewhere) = true;
    }
    return inAlaska && elsewhere;
}

// False as well when the request has no link field.
bool LinkIsTrip(const TripContext& context) {
    String link;
    return context.fields.GetField("link", link) && link == "trip";
}

// The message of the end: the origin's number or the destination's.
String Pick(const MessageDictionary& messages, int end, int originNumber, int destinationNumber) {
    return messages.GetMessage(end == 0 ? originNumber : destinationNumber);
}

// When both ends are absent and no category was chosen, this stays empty: TripGeneralMessage
// reports that case once for the whole trip, with message 41.
String AbsentEndMessage(const TripContext& context, const MessageDictionary& messages, int end) {
    if (context.End(end).poiCategory != "null") return messages.GetMessage(36);
    // 1 - end is the other end: 0 gives 1, and 1 gives 0.
    if (!context.End(1 - end).fieldsAbsent) return Pick(messages, end, 37, 38);
    return String();
}

String AmbiguityMessage(const TripContext& context, const MessageDictionary& messages, int end) {
    switch (context.trip.LocationStatusOf(end)) {
        case kLocationCityAmbiguous:
            if (IsEndNearMiss(context.trip, end)) return messages.GetMessage(kNearMissMessage);
            return Pick(messages, end, 23, 24);
        case kLocationStreetAmbiguous:
        case kLocationStreetAmbiguousOther: return Pick(messages, end, 25, 26);
        case kLocationBlockAmbiguous: return Pick(messages, end, 27, 28);
        default: break;
    }
    if (!IsEndPoiAmbiguous(context, end)) return String();
    return messages.GetMessage(29) + " " + EscapeHtml(EndPoiCategoryName(context.fields, end)) + ".\n";
}

String NeedsInputMessage(const TripContext& context, const MessageDictionary& messages, int end) {
    const LocationInput& input = context.End(end);
    if (input.poiCategory == "null") return Pick(messages, end, 30, 31);
    // A category was chosen, but nothing was found and nothing picked: the message names the
    // category between texts 32 and 33.
    if (context.EndState(end).pois.Count() == 0 && !input.poiChosen) {
        return messages.GetMessage(32) + " " + EscapeHtml(EndPoiCategoryName(context.fields, end)) + "<BR>" +
               messages.GetMessage(33);
    }
    return Pick(messages, end, 34, 35);
}

}  // namespace

// Only the codes AK and HI have their own text, the same for both ends. Any other state, a
// written-out "Hawaii" included, gets the general one for the end.
String BadStateMessage(const MessageDictionary& messages, int end, const String& state) {
    if (state == "AK") return messages.GetMessage(19);
    if (state == "HI") return messages.GetMessage(20);
    return Pick(messages, end, 21, 22);
}

String TripEndMessage(const TripContext& context, const MessageDictionary& messages, int end,
                      const EndAnswers& answers) {
    if (context.flags.cityToCity) return BaseEndMessage(context, messages, end, answers);
    const LocationInput& input = context.End(end);
    if (input.fieldsAbsent) return AbsentEndMessage(context, messages, end);

    const Place& place = input.place;
    const bool noState = place.state.IsEmpty();
    String text;
    if (place.city.IsEmpty() && place.postalCode.IsEmpty() && input.poiCategory == "null" && !answers.ambiguous) {
        if (end == 0) {
            text = messages.GetMessage(0) + (place.country == "US" && noState ? messages.GetMessage(16) : ".");
        } else {
            text = messages.GetMessage(1) + "\n" + (noState ? messages.GetMessage(16) : ".");
        }
    } else if (place.country == "US" && noState && place.postalCode.IsEmpty()) {
        text = Pick(messages, end, 17, 18) + "\n";
    }
    if (!noState && context.EndState(end).badState) return text + BadStateMessage(messages, end, place.state);
    if (!text.IsEmpty()) return text;

    if (!input.isStatic && answers.ambiguous) return AmbiguityMessage(context, messages, end);
    // A postal code that several match is listed to choose from (it is no
    // ambiguity of the end-ambiguous test, which would not let it be told).
    if (!input.isStatic && context.EndState(end).zipAmbiguous) {
        return Pick(messages, end, kZipListMessages[0], kZipListMessages[1]);
    }
    if (answers.needsInput && !EndsWereNotLookedUp(context)) return NeedsInputMessage(context, messages, end);
    return String();
}

String BaseEndMessage(const TripContext& context, const MessageDictionary& messages, int end,
                      const EndAnswers& answers) {
    const LocationInput& input = context.End(end);
    if (input.fieldsAbsent) return String();
    String text;
    if (input.place.city.IsEmpty()) text = Pick(messages, end, 0, 1) + "<BR>\n";
    if (context.EndState(end).badState) {
        if (input.place.state == "HI") return text + messages.GetMessage(2) + "\n";
        return text + Pick(messages, end, 3, 4) + "<BR>\n";
    }
    if (!text.IsEmpty()) return text;
    if (LinkIsTrip(context) && !input.isStatic && answers.ambiguous) {
        if (IsEndNearMiss(context.trip, end)) return messages.GetMessage(kNearMissMessage) + "<BR>\n";
        return Pick(messages, end, 5, 6) + "<BR>\n";
    }
    if (answers.needsInput && !EndsWereNotLookedUp(context)) {
        return Pick(messages, end, 7, 8) + "<BR>" + messages.GetMessage(49) + "<BR>";
    }
    return String();
}

String TripGeneralMessage(const TripContext& context, const MessageDictionary& messages) {
    // With both ends missing nothing was planned, so nothing failed.
    if (context.origin.fieldsAbsent && context.destination.fieldsAbsent) return messages.GetMessage(41) + "\n";
    if (context.flags.routeExchangeFailed) return messages.GetMessage(kServiceFailedMessage) + "\n";
    String text;
    if (context.flags.routeStatus != kRouteFailure || !LinkIsTrip(context)) return text;
    if (EndsWereNotLookedUp(context)) return text;  // the end's message says why
    for (int end = 0; end < context.PointCount(); ++end) {
        const TripEndState& state = context.EndState(end);
        if (state.blockAmbiguous || state.streetAmbiguous || state.zipAmbiguous) return text;
        if (IsEndPoiAmbiguous(context, end)) return text;
        // The end's own message says that its category gave nothing nearby.
        if (EndPoiSearchFoundNothing(context, end)) return text;
    }
    // Between Alaska and the other states no route can exist in our data:
    // the page says so instead of asking to check the places.
    if (TripLeavesAlaska(context)) return text + messages.GetMessage(42) + messages.GetMessage(kNoRoadsFromAlaskaMessage);
    return text + messages.GetMessage(42) + messages.GetMessage(43);
}

String BaseGeneralMessage(const TripContext& context, const MessageDictionary& messages) {
    if (context.origin.fieldsAbsent && context.destination.fieldsAbsent) {
        return "<b>" + messages.GetMessage(9) + "</b><br>\n";
    }
    if (context.flags.routeExchangeFailed) return "<B>" + messages.GetMessage(kServiceFailedMessage) + "</B>";
    if (context.flags.routeStatus == kRouteFailure && LinkIsTrip(context) && !EndsWereNotLookedUp(context)) {
        return "<B>" + messages.GetMessage(10) + "</B>";
    }
    return String();
}

}  // namespace hodomex
