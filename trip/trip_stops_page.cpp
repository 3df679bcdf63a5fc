/*
 * Answers the template names about a trip's stops and legs. Variable, Condition, NextLoop and Item
 * look a name up in a table, give nullopt for one that is not theirs, and otherwise answer for the
 * current slot or leg. NextLoop moves the cursors slot_, leg_ and legManeuver_, which the other
 * three only read, so their answers depend on the loop that is running. A slot counts from 1 and
 * is turned into a 0-based stop or a point before the shared end checks are asked. HiddenStops
 * needs no cursor and writes the stops in either order.
 */
#include "trip/trip_stops_page.h"

#include <array>
#include <string_view>

#include "base/html_escape.h"
#include "maps/map_request.h"
#include "trip/candidate_lists.h"
#include "trip/end_checks.h"
#include "trip/end_messages.h"
#include "trip/end_near_miss.h"
#include "trip/poi_form_fields.h"
#include "trip/result_variables.h"
#include "trip/static_name_index.h"
#include "trip/stop_fields.h"
#include "trip/trip_time_text.h"

namespace hodomex {

namespace {

constexpr std::string_view kCategoryTest = "stop_poi_cat==";

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsIgnoreCase(text.substr(0, start.size()), start);
}

// The slot's stop, or null for an empty slot or none.
const TripStop* StopInSlot(const TripContext& context, int slot) {
    // Slot 1 is stops[0]. Slot 0 means that no slot loop runs, and with 2 stops the slots 3 to 8
    // of a form are the empty ones; both give null.
    if (slot < 1 || slot > context.trip.StopCount()) return nullptr;
    return context.trip.stops[static_cast<size_t>(slot - 1)].get();
}

// Slot 1 is point 2 and slot 3 is point 4. Slot 0 would come out as 1, the destination, so a
// caller must know that the slot holds a stop before it uses the point.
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
        // The separator goes in only after something already written, so a missing part leaves no
        // stray comma: a name and city of WORCESTER with the state MA alone give "WORCESTER, MA".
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
    // A successful route alone is not enough: a kept place with neither city nor street would
    // leave little to show, so the entry is used instead.
    const bool located = context.flags.routeSucceeded && !(kept.city.IsEmpty() && kept.address1.IsEmpty());
    const String& name = input.poiName.IsEmpty() && located ? kept.name : input.poiName;
    return OneLine(located ? kept : input.place, name);
}

// The leg's two points: leg k (from 1) runs from the origin or stop k-1 to
// stop k or the destination.
int LegStartPoint(int leg) { return leg == 1 ? 0 : PointOfSlot(leg - 1); }
// With 2 stops the legs 1, 2 and 3 end at points 2, 3 and 1 and start at points 0, 2 and 3.
int LegEndPoint(const TripContext& context, int leg) {
    return leg > context.trip.StopCount() ? 1 : PointOfSlot(leg);
}

// Null outside trip_legs, where leg_ is 0, and for a leg past the totals. The pointer looks into
// the trip's vector, so it must not be kept past a change to legTotals.
const TripState::LegTotals* LegOf(const TripContext& context, int leg) {
    if (leg < 1 || leg > static_cast<int>(context.trip.legTotals.size())) return nullptr;
    return &context.trip.legTotals[static_cast<size_t>(leg - 1)];
}

// Only the value is escaped, since it can hold entered text that HTML would read as markup. The
// name goes in as it is, so pass a field name the program made itself.
void AppendHidden(String& text, const std::string& name, const String& value) {
    text += "<INPUT TYPE=\"HIDDEN\" NAME=\"" + String(name) + "\" VALUE=\"" + EscapeHtml(value) + "\">\n";
}

String CarriedFields(const LocationInput& stop, int number) {
    String text;
    for (const auto& [name, value] : StopCarriedFields(stop, number)) AppendHidden(text, name, value);
    return text;
}

// Keeps the list's order. With an entry given, candidates that disagree with it are left out; null
// keeps them all. The pointers go to the list's own places, so the list must outlive them.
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

// The options have no VALUE, so a browser sends their text: the choice comes back in upper case as
// street, city and state with no spaces after the commas. Changing the line changes what the next
// request receives.
String BlockList(const std::string& name, const PlaceList& candidates) {
    String text = "<SELECT name=" + String(name) + ">\n";
    for (const Place& candidate : candidates) {
        String line = candidate.address1 + "," + candidate.city + "," + candidate.state;
        text += "<OPTION>" + EscapeHtml(line.ToUpper()) + "</OPTION>\n";
    }
    return text + "</SELECT>\n";
}

// The page's names, each list in the order of its enum; looked up once per
// question through a table made when the program is compiled.
enum class StopVariable : size_t {
    kStopCount,
    kLegNum,
    kLegDist,
    kLegDistKm,
    kLegTimeWords,
    kLegFrom,
    kLegTo,
    kLegToNum,
    kStopNum,
    kStopKey,
    kStopAddr,
    kStopCity,
    kStopState,
    kStopZip,
    kStopName,
    kStopPlace,
    kStopStateMessage,
    kStopMapUrl,
};
// Find turns a name's position here straight into the enum value, so both lists must change
// together: "$GEO_LEG_DIST" stands at 2, as kLegDist does. The count in the type must follow too.
constexpr StaticNameIndex<18> kVariableIndex{std::array<std::string_view, 18>{
    "$GEO_STOP_COUNT", "$GEO_LEG_NUM", "$GEO_LEG_DIST", "$GEO_LEG_DIST_KM", "$GEO_LEG_TIME_WORDS", "$GEO_LEG_FROM",
    "$GEO_LEG_TO", "$GEO_LEG_TO_NUM", "$GEO_STOP_NUM", "$GEO_STOP_KEY", "$GEO_STOP_ADDR", "$GEO_STOP_CITY",
    "$GEO_STOP_STATE", "$GEO_STOP_ZIP", "$GEO_STOP_NAME", "$GEO_STOP_PLACE", "$GEO_STOP_STATE_MESSAGE",
    "$GEO_STOP_MAP_URL"}};

enum class StopCondition : size_t {
    kTripHasStops,
    kStopsRoom,
    kLegToStop,
    kStopGiven,
    kStopFirstEmpty,
    kStopCityAmbig,
    kStopNearMiss,
    kStopStreetAmbig,
    kStopBlockAmbig,
    kStopZipAmbig,
    kStopPoiAmbig,
    kStopPoiNoneFound,
    kStopPoiChosen,
    kStopBadState,
    kStopNeedsInput,
};
constexpr StaticNameIndex<15> kConditionIndex{std::array<std::string_view, 15>{
    "trip_has_stops", "stops_room", "leg_to_stop", "stop_given", "stop_first_empty", "stop_city_ambig",
    "stop_near_miss", "stop_street_ambig", "stop_block_ambig", "stop_zip_ambig", "stop_poi_ambig",
    "stop_poi_none_found", "stop_poi_chosen", "stop_bad_state", "stop_needs_input"}};

enum class StopLoop : size_t { kStopSlots, kTripStops, kTripLegs, kLegDirections };
constexpr StaticNameIndex<4> kLoopIndex{
    std::array<std::string_view, 4>{"stop_slots", "trip_stops", "trip_legs", "leg_directions"}};

enum class StopItem : size_t {
    kHiddenStops,
    kHiddenReversedStops,
    kStopCarriedFields,
    kStopPoiAmbigList,
    kStopCityAmbigList,
    kStopStreetAmbigList,
    kStopZipAmbigList,
    kStopBlockAmbigList,
};
constexpr StaticNameIndex<8> kItemIndex{std::array<std::string_view, 8>{
    "hidden_stops", "hidden_reversed_stops", "stop_carried_fields", "stop_poi_ambig_list", "stop_city_ambig_list",
    "stop_street_ambig_list", "stop_zip_ambig_list", "stop_block_ambig_list"}};

template <typename Name, size_t N>
std::optional<Name> Find(const StaticNameIndex<N>& index, const String& name) {
    const std::optional<size_t> place = index.Find(name.str());
    if (!place) return std::nullopt;
    return static_cast<Name>(*place);
}

}  // namespace

bool TripStopsPage::IsVariable(const String& name) {
    return StartsWithIgnoringCase(name.str(), "$GEO_STOP_") || StartsWithIgnoringCase(name.str(), "$GEO_LEG_");
}

bool TripStopsPage::IsLoop(const String& name) { return kLoopIndex.Find(name.str()).has_value(); }

// Every name of the two prefixes is ours: one not listed answers as a listed
// one of its kind would, empty where nothing is current, else not known.
std::optional<bool> TripStopsPage::Variable(const String& name, const TripContext& context,
                                       const MessageDictionary& messages, const StopMapOf& stopMap,
                                       TemplateValue& value) const {
    if (!IsVariable(name)) return std::nullopt;
    value.Clear();
    const std::optional<StopVariable> variable = Find<StopVariable>(kVariableIndex, name);
    // The count belongs to the trip and is answered before the slot is looked at; further down, a
    // page outside the slot loops would get an empty text for it.
    if (variable == StopVariable::kStopCount) {
        value.SetText(String().Format("%d", context.trip.StopCount()));
        return true;
    }
    if (StartsWithIgnoringCase(name.str(), "$GEO_LEG_")) {
        const TripState::LegTotals* leg = LegOf(context, leg_);
        if (!leg) return true;
        // A name missing from the table is turned into kStopCount, which was answered above and
        // has no case here, so it reaches default and returns false. The stop switch below relies
        // on the same.
        switch (variable.value_or(StopVariable::kStopCount)) {
            case StopVariable::kLegNum: value.SetText(String().Format("%d", leg_)); break;
            case StopVariable::kLegDist: value.SetText(ResultVariables::FormatDistance(leg->distance)); break;
            case StopVariable::kLegDistKm:
                value.SetText(ResultVariables::FormatDistance(static_cast<float>(leg->distance * kKilometresPerMile)));
                break;
            case StopVariable::kLegTimeWords:
                value.SetText(FormatTripTime(leg->minutes, DictionaryTripTimeWords(messages)));
                break;
            case StopVariable::kLegFrom: value.SetOutsideText(PointLine(context, LegStartPoint(leg_))); break;
            case StopVariable::kLegTo: value.SetOutsideText(PointLine(context, LegEndPoint(context, leg_))); break;
            case StopVariable::kLegToNum:
                // The last leg ends at the destination and keeps the empty text: with 2 stops, leg
                // 3 has no stop number.
                if (leg_ <= context.trip.StopCount()) value.SetText(String().Format("%d", leg_));
                break;
            default: return false;
        }
        return true;
    }
    if (slot_ == 0) return true;
    // The number and the field prefix come before the stop is fetched because the empty slots of a
    // form need them too: slot 3 after 2 stops still gives "STOP3_".
    if (variable == StopVariable::kStopNum) {
        value.SetText(String().Format("%d", slot_));
        return true;
    }
    if (variable == StopVariable::kStopKey) {
        value.SetText(String(StopFieldName(slot_, "")));
        return true;
    }
    const TripStop* stop = StopInSlot(context, slot_);
    if (!stop) return true;
    const Place& place = stop->input.place;
    switch (variable.value_or(StopVariable::kStopCount)) {
        case StopVariable::kStopAddr: value.SetOutsideText(place.address1); break;
        case StopVariable::kStopCity: value.SetOutsideText(place.city); break;
        case StopVariable::kStopState: value.SetOutsideText(place.state); break;
        case StopVariable::kStopZip: value.SetOutsideText(place.postalCode); break;
        case StopVariable::kStopName:
            value.SetOutsideText(stop->input.poiName.IsEmpty() ? stop->state.kept.name : stop->input.poiName);
            break;
        case StopVariable::kStopPlace: value.SetOutsideText(PointLine(context, PointOfSlot(slot_))); break;
        case StopVariable::kStopStateMessage:
            if (stop->state.badState) value.SetText(BadStateMessage(messages, PointOfSlot(slot_), place.state));
            break;
        case StopVariable::kStopMapUrl:
            // stopMap may be an empty function, which would throw if called, and may answer null;
            // either leaves the text empty. It counts stops from 0.
            if (const CKXMapRequest* map = stopMap ? stopMap(slot_ - 1) : nullptr) value.SetText(map->mapUrl);
            break;
        default: return false;
    }
    return true;
}

std::optional<bool> TripStopsPage::Condition(const String& key, const TripContext& context) const {
    const std::optional<StopCondition> condition = Find<StopCondition>(kConditionIndex, key);
    if (!condition) {
        // The one test with an argument: the stop's POI category is the
        // name after the sign.
        const std::string_view text = key.str();
        if (!StartsWithIgnoringCase(text, kCategoryTest)) return std::nullopt;
        // Without a current stop the test is known and false, not nullopt. Case is ignored: a
        // category of "Fuel" passes stop_poi_cat==fuel.
        const TripStop* stop = StopInSlot(context, slot_);
        return stop && EqualsIgnoreCase(stop->input.poiCategory.str(), text.substr(kCategoryTest.size()));
    }
    const TripStop* stop = StopInSlot(context, slot_);
    // Outside the slot loops this is 1, the destination's point, so each test that passes it on
    // asks for stop first; without that, the page would get the destination's answer.
    const int point = PointOfSlot(slot_);
    switch (*condition) {
        case StopCondition::kTripHasStops: return context.trip.StopCount() > 0;
        case StopCondition::kStopsRoom: return context.trip.StopCount() < kMaxStops;
        case StopCondition::kLegToStop: return leg_ >= 1 && leg_ <= context.trip.StopCount();
        case StopCondition::kStopGiven: return stop != nullptr;
        // At most one slot passes: slot 3 with 2 stops, and none with 8, as the loop ends at slot
        // 8.
        case StopCondition::kStopFirstEmpty: return slot_ >= 1 && slot_ == context.trip.StopCount() + 1;
        case StopCondition::kStopCityAmbig: return stop && IsEndCityAmbiguous(context.trip, point);
        case StopCondition::kStopNearMiss: return stop && IsEndNearMiss(context.trip, point);
        case StopCondition::kStopStreetAmbig: return stop && stop->state.streetAmbiguous != 0;
        case StopCondition::kStopBlockAmbig: return stop && stop->state.blockAmbiguous != 0;
        case StopCondition::kStopZipAmbig: return stop && stop->state.zipAmbiguous != 0;
        case StopCondition::kStopPoiAmbig: return stop && IsEndPoiAmbiguous(context, point);
        case StopCondition::kStopPoiNoneFound: return stop && EndPoiSearchFoundNothing(context, point);
        case StopCondition::kStopPoiChosen: return stop && stop->input.poiChosen != 0;
        case StopCondition::kStopBadState: return stop && stop->state.badState != 0;
        // Only where no list asks for the stop already (a stop without a
        // state, say, is ambiguous before it is one of a state without
        // routing), and only once the route server answered: as for an end,
        // a stop that was never looked for (another place refused, the
        // exchange failed) was not "not found".
        case StopCondition::kStopNeedsInput:
            return stop && context.trip.hasResult && !IsEndAmbiguous(context, point) && !stop->state.zipAmbiguous &&
                   EndNeedsInput(context, point);
    }
    return std::nullopt;
}

// Called before each round: the cursor climbs from 0 to last, then goes back to 0 with false, so
// the next call starts anew. With last 0 it ends at once. stop_slots and trip_stops share slot_,
// so neither can run inside the other.
bool TripStopsPage::NextSlot(int last) {
    if (slot_ >= last) {
        slot_ = 0;
        return false;
    }
    ++slot_;
    return true;
}

std::optional<bool> TripStopsPage::NextLoop(const String& name, const TripContext& context, DirectionsLoop& directions) {
    const std::optional<StopLoop> loop = Find<StopLoop>(kLoopIndex, name);
    if (!loop) return std::nullopt;
    switch (*loop) {
        case StopLoop::kStopSlots: return NextSlot(kMaxStops);
        case StopLoop::kTripStops: return NextSlot(context.trip.StopCount());
        case StopLoop::kTripLegs:
            // leg_directions counts its rounds from here, so each leg has to start at 0. The count
            // is not reset when that loop ends: a second leg_directions in the same leg yields
            // nothing.
            legManeuver_ = 0;
            if (leg_ >= static_cast<int>(context.trip.legTotals.size())) {
                leg_ = 0;
                return false;
            }
            ++leg_;
            return true;
        case StopLoop::kLegDirections: {
            const TripState::LegTotals* leg = LegOf(context, leg_);
            if (!leg || legManeuver_ >= leg->maneuverCount) return false;
            ++legManeuver_;
            // directions is told the trip but not the leg and goes on from where it stands. Legs
            // of 2, 1 and 2 maneuvers get 1 and 2, then 3, then 4 and 5, provided each leg's loop
            // is run to its end in turn.
            return directions.Next(context.trip);
        }
    }
    return std::nullopt;
}

// A stop's item where no stop is current writes nothing, as does a list
// the stop has no candidates for.
std::optional<String> TripStopsPage::Item(const String& name, const TripContext& context) const {
    const std::optional<StopItem> item = Find<StopItem>(kItemIndex, name);
    if (!item) return std::nullopt;
    // Both cover every stop, so they are answered before the slot is looked at and work outside
    // the loops.
    if (*item == StopItem::kHiddenStops) return HiddenStops(context, false);
    if (*item == StopItem::kHiddenReversedStops) return HiddenStops(context, true);
    const TripStop* stop = StopInSlot(context, slot_);
    if (!stop) return String();
    const int point = PointOfSlot(slot_);
    if (*item == StopItem::kStopCarriedFields) return CarriedFields(stop->input, slot_);
    // POI candidates come from their own source, not from EndCandidates below. The category goes
    // along as a hidden STOPn_PC field beside the STOPn_PL choice.
    if (*item == StopItem::kStopPoiAmbigList) {
        const PlaceList* pois = EndPoiCandidates(context, point);
        if (!pois || pois->Count() == 0) return String();
        String text;
        AppendHidden(text, StopFieldName(slot_, "PC"), stop->input.poiCategory);
        return text + PlaceSelectList(String(StopFieldName(slot_, "PL")), Pointers(*pois, nullptr));
    }
    const PlaceList* candidates = EndCandidates(context.trip, point);
    if (!candidates) return String();
    switch (*item) {
        case StopItem::kStopCityAmbigList:
            return PlaceSelectList(String(StopFieldName(slot_, "CAL")), Pointers(*candidates, nullptr));
        case StopItem::kStopStreetAmbigList:
            // Unlike the city list, which offers every candidate, the street list is narrowed to
            // those that agree with the entry.
            return PlaceSelectList(String(StopFieldName(slot_, "SAL")), Pointers(*candidates, &stop->input.place));
        case StopItem::kStopZipAmbigList: return PostalCodeList(StopFieldName(slot_, "ZIP"), *candidates);
        case StopItem::kStopBlockAmbigList: return BlockList(StopFieldName(slot_, "BLOCK"), *candidates);
        default: return String();
    }
}

String HiddenStops(const TripContext& context, bool reversed) {
    String text;
    const int count = context.trip.StopCount();
    for (int i = 0; i < count; ++i) {
        // Reversing changes which stop is read, not the numbering: of 3 stops, the first round
        // reads stops[2] and writes it as STOP1. Each entry is dereferenced, so the trip must hold
        // no null stop.
        const TripStop& stop = *context.trip.stops[static_cast<size_t>(reversed ? count - 1 - i : i)];
        text += CarriedFields(stop.input, i + 1);
    }
    return text;
}

}  // namespace hodomex
