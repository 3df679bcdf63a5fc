// TripStopsPage: what the pages ask about the stops on the way and the legs of
// a trip through them (site additions, each name our own). It keeps the
// cursors of its loops; the trip itself comes with each question.
//
// Loops (each starts again once it has ended):
//   stop_slots      the kMaxStops slots of a form, numbered from 1: the
//                   given stops in trip order, then the empty slots
//   trip_stops      the given stops alone
//   trip_legs       the legs of the route (one more than the stops)
//   leg_directions  inside trip_legs: the current leg's maneuvers, each
//                   made the directions' current maneuver in turn, so the
//                   maneuver variables and loops answer for it
// Variables of the current slot (empty for an empty one):
//   $GEO_STOP_NUM    its number      $GEO_STOP_KEY  "STOPn_", the start of
//                                                   its field names
//   $GEO_STOP_ADDR, _CITY, _STATE, _ZIP   the stop as entered
//   $GEO_STOP_NAME   the chosen POI's name, else the located place's
//   $GEO_STOP_PLACE  the place in one line (located once routed)
//   $GEO_STOP_MAP_URL  the map around the stop (display mode 1)
//   $GEO_STOP_STATE_MESSAGE  for a stop that the Alaska/Hawaii rule refused,
//                    the dictionary's text an end there gets
//   $GEO_STOP_COUNT  the number of stops given
// Variables of the current leg:
//   $GEO_LEG_NUM, $GEO_LEG_DIST, $GEO_LEG_DIST_KM, $GEO_LEG_TIME_WORDS (the
//   leg's time in the dictionary's words), $GEO_LEG_FROM and $GEO_LEG_TO
//   (its places in one line), $GEO_LEG_TO_NUM (the stop it ends at, empty
//   for the destination)
// Conditions: trip_has_stops, stops_room (fewer than kMaxStops given),
//   stop_given, stop_first_empty, stop_city_ambig, stop_near_miss,
//   stop_street_ambig, stop_block_ambig, stop_zip_ambig, stop_poi_ambig,
//   stop_poi_none_found, stop_poi_chosen, stop_bad_state (refused by the
//   Alaska/Hawaii rule, as an end is), stop_needs_input (and no list
//   asks for it),
//   stop_poi_cat==NAME (the stop's POI category is NAME), leg_to_stop.
// Items: stop_city_ambig_list (STOPn_CAL), stop_street_ambig_list
//   (STOPn_SAL), stop_zip_ambig_list (STOPn_ZIP), stop_block_ambig_list
//   (the known blocks, as text), stop_poi_ambig_list (STOPn_PC and the POIs
//   as STOPn_PL), stop_carried_fields (the current stop as hidden fields),
//   hidden_stops and hidden_reversed_stops (every stop as hidden fields, in
//   trip order or for the way back).
#pragma once

#include <functional>
#include <optional>

#include "base/text_string.h"
#include "services/message_dictionary.h"
#include "template/template_value.h"
#include "trip/directions_loop.h"
#include "trip/trip_context.h"

namespace hodomex {

class CKXMapRequest;

class TripStopsPage {
public:
    // The map around stop k (0-based), or null; the maps layer answers it.
    using StopMapOf = std::function<const CKXMapRequest*(int stop)>;

    // Whether a name is one of the page's stop names (then only TripStopsPage
    // answers it).
    static bool IsVariable(const String& name);
    static bool IsLoop(const String& name);

    // Nullopt for a name that is not TripStopsPage's.
    std::optional<bool> Variable(const String& name, const TripContext& context, const MessageDictionary& messages,
                                 const StopMapOf& stopMap, TemplateValue& value) const;
    std::optional<bool> Condition(const String& key, const TripContext& context) const;
    std::optional<bool> NextLoop(const String& name, const TripContext& context, DirectionsLoop& directions);
    std::optional<String> Item(const String& name, const TripContext& context) const;

    // 1-based; 0 outside the loops.
    int CurrentSlot() const { return slot_; }
    int CurrentLeg() const { return leg_; }

private:
    bool NextSlot(int last);

    int slot_ = 0;
    bool slotLoopEnded_ = false;
    int leg_ = 0;
    int legManeuver_ = 0;  // maneuvers of the current leg yielded so far
};

// The stops as hidden fields, numbered from 1 in the order given.
String HiddenStops(const TripContext& context, bool reversed);

}  // namespace hodomex
