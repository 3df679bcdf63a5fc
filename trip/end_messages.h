// The short texts a page shows about what went wrong with the trip's ends,
// built from numbered messages of the page language's dictionary. Each
// writer answers the whole text of its item (possibly empty; the page still
// gets one line for it).
//
// Trip application, "origin_message" / "dest_message" (message numbers for
// the origin / the destination):
//   absent end with a POI category                     36 / 36
//   absent end without one, the other end given        37 / 38
//   nothing usable entered                             0 then 16 or "." /
//                                                      1, "\n", then 16 or "."
//   country US without state and postal code          17 / 18, "\n"
//   bad state AK / HI / other (ends the text)          19 / 20 / 21 or 22
//   after either text above, nothing more
//   ambiguous, not static: city / street / block list  23 / 25 / 27,
//                                                      24 / 26 / 28
//     a city list of near misses of the name typed     55 / 55
//     or POI-ambiguous                                 29, " ", category, ".\n"
//   not static, several postal codes match (our own)   51 / 52
//   needs input: no category / no POI found / other    30 / 32 " " cat "<BR>" 33 / 34,
//                                                      31 / the same / 35
// In a city-to-city dialogue the application base's writer is used instead:
//   absent: nothing; no city: 0 / 1 + "<BR>\n"; bad state: 2 + "\n" for HI,
//   else 3 / 4 + "<BR>\n" (ends the text); otherwise, when nothing was
//   written: with link "trip", not static and ambiguous, 5 / 6 + "<BR>\n";
//   else when it needs input, 7 / 8 + "<BR>" + 49 + "<BR>". A city list of
//   near misses gets 55 in place of 5 / 6.
//
// When the route server gave no answer (no route was asked: an end is
// missing or its state was refused; or the exchange failed), neither writer
// says that an end needs input: no end was looked for.
//
// "general_message": trip application: 41 + "\n" alone when both ends are
// absent; else 50 + "\n" when the route server could not be asked; else 42
// and 43 for a route that the route server answered as failed, on the
// "trip" page, that no ambiguity of an end or a stop explains; 42 and 53 in
// its place when one place of the trip (an end or a stop) lies in Alaska and
// another in another state (by the state the route server located, else the
// form's), as our roads do not join them. Application base: "<b>" 9
// "</b><br>\n" alone when both are absent, else "<B>" 50 "</B>" for a
// failed exchange, else "<B>" 10 "</B>" for a route the server answered as
// failed on the "trip" page.
//
// Message 37 for an absent origin is our choice: the destination's writer
// has always asked for the missing other end, and the origin's now does the
// same, so a form with only a destination says what is missing.
#pragma once

#include "base/text_string.h"
#include "services/message_dictionary.h"
#include "trip/trip_context.h"

namespace hodomex {

// What the application's own (overridable) tests answer for an end.
struct EndAnswers {
    bool ambiguous = false;
    bool needsInput = false;
};

String TripEndMessage(const TripContext& context, const MessageDictionary& messages, int end,
                      const EndAnswers& answers);
// The text for a place refused by the Alaska/Hawaii rule (an end or a stop
// with the bad-state flag): 19 for AK, 20 for HI, else 21 / 22 by the end.
String BadStateMessage(const MessageDictionary& messages, int end, const String& state);
String BaseEndMessage(const TripContext& context, const MessageDictionary& messages, int end,
                      const EndAnswers& answers);

String TripGeneralMessage(const TripContext& context, const MessageDictionary& messages);
String BaseGeneralMessage(const TripContext& context, const MessageDictionary& messages);

}  // namespace hodomex
