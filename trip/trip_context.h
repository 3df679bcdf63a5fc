// TripContext: the parts of the application object that the trip
// operations read and change, handed to them in one piece. The application
// keeps one for the request; it holds references only and owns nothing.
#pragma once

#include "base/configured_program.h"
#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/request_flags.h"
#include "base/text_string.h"
#include "trip/trip_state.h"

namespace hodomex {

struct TripContext {
    TripState& trip;
    LocationInput& origin;
    LocationInput& destination;
    RequestFlags& flags;
    const FormFields& fields;
    const ConfiguredProgram& config;
    String& errorText;
    // The page language's number, sent as the narrative language.
    int languageNumber = 0;

    // A point of the trip (trip_stops.h): 0 the origin, 1 the destination,
    // from kFirstStopPoint on the stops.
    LocationInput& End(int point) const {
        if (IsStopPoint(point)) return trip.stops[StopIndexOfPoint(point)]->input;
        return point == 0 ? origin : destination;
    }
    TripEndState& EndState(int point) const {
        if (IsStopPoint(point)) return trip.stops[StopIndexOfPoint(point)]->state;
        return trip.ends[point == 0 ? 0 : 1];
    }
    int PointCount() const { return kFirstStopPoint + trip.StopCount(); }
};

}  // namespace hodomex
