#include "trip/trip_stops_page.h"

#include <string_view>

#include "base/html_escape.h"
#include "maps/map_request.h"
#include "trip/candidate_lists.h"
#include "trip/end_checks.h"
#include "trip/end_messages.h"
#include "trip/end_near_miss.h"
#include "trip/poi_form_fields.h"
#include "trip/result_variables.h"
#include "trip/stop_fields.h"
#include "trip/trip_time_text.h"

namespace hodomex {

namespace {

constexpr std::string_view kCategoryTest = "stop_poi_cat==";

bool Is(const String& name, const char* wanted) { return EqualsIgnoreCase(name.str(), wanted); }

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsIgnoreCase(text.substr(0, start.size()), start);
}

// The slot's stop, or null for an empty slot or none.
const TripStop* StopInSlot(const TripContext& context, int slot) {
    if (slot < 1 || slot > context.trip.StopCount()) return nullptr;
    return context.trip.stops[static_cast<size_t>(slot - 1)].get();
}

int PointOfSlot(int slot) { return kFirstStopPoint + slot - 1; }

// The place in one line: its name (unless it is its city's or street's),
// street, city, state and postal code that are not empty.
String OneLine(const Place& place, const String& name) {
    // A located town is often named as its city: the name once.
    const bool nameSaid = name == place.city || name == place.address1;
    String text;
    if (!nameSaid && !name.IsEmpty()) text = name;
    for (const String* part : {&place.address1, &place.city, &place.state, &place.postalCode}) {
        if (part->IsEmpty()) continue;
        if (!text.IsEmpty()) text += ", ";
        text += *part;
    }
    return text;
}

// A point as the page shows it: as located once the route was accepted,
// else as entered.
String PointLine(const TripContext& context, int point) {
    const LocationInput& input = context.End(point);
    const Place& kept = context.EndState(point).kept;
    const bool located = context.flags.routeSucceeded && !(kept.city.IsEmpty() && kept.address1.IsEmpty());
    const String& name = input.poiName.IsEmpty() && located ? kept.name : input.poiName;
    return OneLine(located ? kept : input.place, name);
}

// The leg's two points: leg k (from 1) runs from the origin or stop k-1 to
// stop k or the destination.
int LegStartPoint(int leg) { return leg == 1 ? 0 : PointOfSlot(leg - 1); }
int LegEndPoint(const TripContext& context, int leg) {
    return leg > context.trip.StopCount() ? 1 : PointOfSlot(leg);
}

const TripState::LegTotals* LegOf(const TripContext& context, int leg) {
    if (leg < 1 || leg > static_cast<int>(context.trip.legTotals.size())) return nullptr;
    return &context.trip.legTotals[static_cast<size_t>(leg - 1)];
}

void AppendHidden(String& text, const std::string& name, const String& value) {
    text += "<INPUT TYPE=\"HIDDEN\" NAME=\"" + String(name) + "\" VALUE=\"" + EscapeHtml(value) + "\">\n";
}

String CarriedFields(const LocationInput& stop, int number) {
    String text;
    for (const auto& [name, value] : StopCarriedFields(stop, number)) AppendHidden(text, name, value);
    return text;
}

std::vector<const Place*> Pointers(const PlaceList& list, const Place* entered) {
    std::vector<const Place*> places;
    for (const Place& place : list) {
        if (!entered || AgreesWithEntry(place, *entered)) places.push_back(&place);
    }
    return places;
}

String PostalCodeList(const std::string& name, const PlaceList& candidates) {
    String text = "<SELECT name=" + String(name) + ">\n";
    for (const Place& candidate : candidates) {
        const String code = EscapeHtml(candidate.postalCode);
        text += "<OPTION VALUE=\"" + code + "\">" + code + "</OPTION>\n";
    }
    return text + "</SELECT>\n";
}

String BlockList(const std::string& name, const PlaceList& candidates) {
    String text = "<SELECT name=" + String(name) + ">\n";
    for (const Place& candidate : candidates) {
        String line = candidate.address1 + "," + candidate.city + "," + candidate.state;
        text += "<OPTION>" + EscapeHtml(line.ToUpper()) + "</OPTION>\n";
    }
    return text + "</SELECT>\n";
}

}  // namespace

bool TripStopsPage::IsVariable(const String& name) {
    return StartsWithIgnoringCase(name.str(), "$GEO_STOP_") || StartsWithIgnoringCase(name.str(), "$GEO_LEG_");
}

bool TripStopsPage::IsLoop(const String& name) {
    return Is(name, "stop_slots") || Is(name, "trip_stops") || Is(name, "trip_legs") || Is(name, "leg_directions");
}

std::optional<bool> TripStopsPage::Variable(const String& name, const TripContext& context,
                                       const MessageDictionary& messages, const StopMapOf& stopMap,
                                       TemplateValue& value) const {
    if (!IsVariable(name)) return std::nullopt;
    value.Clear();
    if (Is(name, "$GEO_STOP_COUNT")) {
        value.SetText(String().Format("%d", context.trip.StopCount()));
        return true;
    }
    if (StartsWithIgnoringCase(name.str(), "$GEO_LEG_")) {
        const TripState::LegTotals* leg = LegOf(context, leg_);
        if (!leg) return true;
        if (Is(name, "$GEO_LEG_NUM")) value.SetText(String().Format("%d", leg_));
        else if (Is(name, "$GEO_LEG_DIST")) value.SetText(ResultVariables::FormatDistance(leg->distance));
        else if (Is(name, "$GEO_LEG_DIST_KM")) {
            value.SetText(ResultVariables::FormatDistance(static_cast<float>(leg->distance * kKilometresPerMile)));
        } else if (Is(name, "$GEO_LEG_TIME_WORDS")) {
            value.SetText(FormatTripTime(leg->minutes, DictionaryTripTimeWords(messages)));
        } else if (Is(name, "$GEO_LEG_FROM")) value.SetOutsideText(PointLine(context, LegStartPoint(leg_)));
        else if (Is(name, "$GEO_LEG_TO")) value.SetOutsideText(PointLine(context, LegEndPoint(context, leg_)));
        else if (Is(name, "$GEO_LEG_TO_NUM")) {
            if (leg_ <= context.trip.StopCount()) value.SetText(String().Format("%d", leg_));
        } else return false;
        return true;
    }
    if (slot_ == 0) return true;
    if (Is(name, "$GEO_STOP_NUM")) value.SetText(String().Format("%d", slot_));
    else if (Is(name, "$GEO_STOP_KEY")) value.SetText(String(StopFieldName(slot_, "")));
    else if (const TripStop* stop = StopInSlot(context, slot_)) {
        const Place& place = stop->input.place;
        if (Is(name, "$GEO_STOP_ADDR")) value.SetOutsideText(place.address1);
        else if (Is(name, "$GEO_STOP_CITY")) value.SetOutsideText(place.city);
        else if (Is(name, "$GEO_STOP_STATE")) value.SetOutsideText(place.state);
        else if (Is(name, "$GEO_STOP_ZIP")) value.SetOutsideText(place.postalCode);
        else if (Is(name, "$GEO_STOP_NAME")) {
            value.SetOutsideText(stop->input.poiName.IsEmpty() ? stop->state.kept.name : stop->input.poiName);
        } else if (Is(name, "$GEO_STOP_PLACE")) value.SetOutsideText(PointLine(context, PointOfSlot(slot_)));
        else if (Is(name, "$GEO_STOP_STATE_MESSAGE")) {
            if (stop->state.badState) value.SetText(BadStateMessage(messages, PointOfSlot(slot_), place.state));
        }
        else if (Is(name, "$GEO_STOP_MAP_URL")) {
            const CKXMapRequest* map = stopMap ? stopMap(slot_ - 1) : nullptr;
            if (map) value.SetText(map->mapUrl);
        } else return false;
    }
    return true;
}

std::optional<bool> TripStopsPage::Condition(const String& key, const TripContext& context) const {
    const std::string_view text = key.str();
    if (Is(key, "trip_has_stops")) return context.trip.StopCount() > 0;
    if (Is(key, "stops_room")) return context.trip.StopCount() < kMaxStops;
    if (Is(key, "leg_to_stop")) return leg_ >= 1 && leg_ <= context.trip.StopCount();
    if (!StartsWithIgnoringCase(text, "stop_")) return std::nullopt;

    const TripStop* stop = StopInSlot(context, slot_);
    if (Is(key, "stop_given")) return stop != nullptr;
    if (Is(key, "stop_first_empty")) return slot_ >= 1 && slot_ == context.trip.StopCount() + 1;
    if (StartsWithIgnoringCase(text, kCategoryTest)) {
        return stop && EqualsIgnoreCase(stop->input.poiCategory.str(), text.substr(kCategoryTest.size()));
    }
    const int point = PointOfSlot(slot_);
    if (Is(key, "stop_city_ambig")) return stop && IsEndCityAmbiguous(context.trip, point);
    if (Is(key, "stop_near_miss")) return stop && IsEndNearMiss(context.trip, point);
    if (Is(key, "stop_street_ambig")) return stop && stop->state.streetAmbiguous != 0;
    if (Is(key, "stop_block_ambig")) return stop && stop->state.blockAmbiguous != 0;
    if (Is(key, "stop_zip_ambig")) return stop && stop->state.zipAmbiguous != 0;
    if (Is(key, "stop_poi_ambig")) return stop && IsEndPoiAmbiguous(context, point);
    if (Is(key, "stop_poi_none_found")) return stop && EndPoiSearchFoundNothing(context, point);
    if (Is(key, "stop_poi_chosen")) return stop && stop->input.poiChosen != 0;
    if (Is(key, "stop_bad_state")) return stop && stop->state.badState != 0;
    // Only where no list asks for the stop already (a stop without a state,
    // say, is ambiguous before it is one of a state without routing), and
    // only once the route server answered: as for an end, a stop that was
    // never looked for (another place refused, the exchange failed) was not
    // "not found".
    if (Is(key, "stop_needs_input")) {
        return stop && context.trip.hasResult && !IsEndAmbiguous(context, point) && !stop->state.zipAmbiguous &&
               EndNeedsInput(context, point);
    }
    return std::nullopt;
}

bool TripStopsPage::NextSlot(int last) {
    if (slot_ >= last) {
        slot_ = 0;
        return false;
    }
    ++slot_;
    return true;
}

std::optional<bool> TripStopsPage::NextLoop(const String& name, const TripContext& context, DirectionsLoop& directions) {
    if (Is(name, "stop_slots")) return NextSlot(kMaxStops);
    if (Is(name, "trip_stops")) return NextSlot(context.trip.StopCount());
    if (Is(name, "trip_legs")) {
        legManeuver_ = 0;
        if (leg_ >= static_cast<int>(context.trip.legTotals.size())) {
            leg_ = 0;
            return false;
        }
        ++leg_;
        return true;
    }
    if (Is(name, "leg_directions")) {
        const TripState::LegTotals* leg = LegOf(context, leg_);
        if (!leg || legManeuver_ >= leg->maneuverCount) return false;
        ++legManeuver_;
        return directions.Next(context.trip);
    }
    return std::nullopt;
}

std::optional<String> TripStopsPage::Item(const String& name, const TripContext& context) const {
    if (Is(name, "hidden_stops")) return HiddenStops(context, false);
    if (Is(name, "hidden_reversed_stops")) return HiddenStops(context, true);
    if (!StartsWithIgnoringCase(name.str(), "stop_")) return std::nullopt;
    const TripStop* stop = StopInSlot(context, slot_);
    if (!stop) return String();
    const int point = PointOfSlot(slot_);
    if (Is(name, "stop_carried_fields")) return CarriedFields(stop->input, slot_);
    if (Is(name, "stop_poi_ambig_list")) {
        const PlaceList* pois = EndPoiCandidates(context, point);
        if (!pois || pois->Count() == 0) return String();
        String text;
        AppendHidden(text, StopFieldName(slot_, "PC"), stop->input.poiCategory);
        return text + PlaceSelectList(String(StopFieldName(slot_, "PL")), Pointers(*pois, nullptr));
    }
    const PlaceList* candidates = EndCandidates(context.trip, point);
    if (!candidates) return String();
    if (Is(name, "stop_city_ambig_list")) {
        return PlaceSelectList(String(StopFieldName(slot_, "CAL")), Pointers(*candidates, nullptr));
    }
    if (Is(name, "stop_street_ambig_list")) {
        return PlaceSelectList(String(StopFieldName(slot_, "SAL")), Pointers(*candidates, &stop->input.place));
    }
    if (Is(name, "stop_zip_ambig_list")) return PostalCodeList(StopFieldName(slot_, "ZIP"), *candidates);
    if (Is(name, "stop_block_ambig_list")) return BlockList(StopFieldName(slot_, "BLOCK"), *candidates);
    return std::nullopt;
}

String HiddenStops(const TripContext& context, bool reversed) {
    String text;
    const int count = context.trip.StopCount();
    for (int i = 0; i < count; ++i) {
        const TripStop& stop = *context.trip.stops[static_cast<size_t>(reversed ? count - 1 - i : i)];
        text += CarriedFields(stop.input, i + 1);
    }
    return text;
}

}  // namespace hodomex
