/*
 * Writes the HTML for the POI choices at one end of the trip when the page asks for an output item
 * by name. WritePoiFormField finds the end and the kind of text in kEndItems, and passes the end's
 * index (0 origin, 1 destination) to a builder that looks up its field names and the end's input
 * with it. The builders only read the context and return new text. Candidate lists take their
 * places from EndPoiCandidates, which decides between the server's answer and the POIs already
 * found.
 */
#include "trip/poi_form_fields.h"

#include "base/html_escape.h"
#include "base/place.h"
#include "base/poi_place_field.h"

namespace hodomex {

namespace {

constexpr int kNoCategoryMessage = 12;

struct EndFields {
    const char* category;  // OPC / DPC
    const char* place;     // OPL / DPL
};
// Indexed by end, so the origin's row must stay first here and in kEndItems.
constexpr EndFields kEndFields[] = {{"OPC", "OPL"}, {"DPC", "DPL"}};

// The output items of each end.
struct EndItems {
    const char* candidates;
    const char* categories;
    const char* chosen;
};
constexpr EndItems kEndItems[] = {{"origin_poi_ambig_list", "origin_poi_cat_list", "origin_poi"},
                                  {"dest_poi_ambig_list", "dest_poi_cat_list", "dest_poi"}};

// The visible text of a candidate: its first eight texts that are not
// empty, upper-cased, joined with ", ".
String OptionText(const Place& place) {
    String text;
    // Empty texts leave no separator behind: a place with only a name, a city and a state gives
    // "NAME, CITY, STATE".
    for (const String* field : {&place.name, &place.address1, &place.address2, &place.city, &place.state,
                                &place.postalCode, &place.county, &place.country}) {
        if (field->IsEmpty()) continue;
        if (!text.IsEmpty()) text += ", ";
        text += String(*field).ToUpper();
    }
    return text;
}

String PlaceListField(const char* name, const PlaceList& places) {
    String text = String("<SELECT name=") + name + ">\n";
    for (const Place& place : places) {
        // The text is escaped after OptionText has upper-cased it; the other way round, the
        // entities' names would be upper-cased too.
        text += "<OPTION VALUE=\"" + EscapeHtml(WriteOptionValue(place)) + "\">" + EscapeHtml(OptionText(place)) +
                "</OPTION>\n";
    }
    return text + "</SELECT>\n";
}

// Appended piece by piece: the entry form writes this list for both ends.
String CategoryList(const TripContext& context, int end, const MessageDictionary& messages) {
    const String& chosen = context.End(end).poiCategory;
    // Room for the whole list at once: an option takes a few dozen bytes.
    constexpr size_t kFrameRoom = 128;
    constexpr size_t kOptionRoom = 64;
    String text;
    // Two categories reserve 128 + 2 * 64 = 256 bytes. This is no limit: longer names still fit,
    // at the price of another allocation.
    text.str().reserve(kFrameRoom + kOptionRoom * context.trip.routePoiCategories.size());
    text += "<SELECT name=";
    text += kEndFields[end].category;
    text += ">\n<OPTION VALUE=\"null\">";
    text += messages.GetMessage(kNoCategoryMessage);
    text += "</OPTION>";
    for (const RoutePoiCategory& category : context.trip.routePoiCategories) {
        text += "<OPTION VALUE=\"";
        text += category.name;
        text += "\"";
        // The comparison ignores case, so "hotels" marks "Hotels". A category that is not in the
        // table marks no option.
        if (category.name == chosen) text += "SELECTED\n";
        text += ">";
        text += category.name;
        text += "</OPTION>\n";
    }
    text += "</SELECT>\n";
    return text;
}

String ChosenCategoryField(const TripContext& context, int end) {
    return String("<INPUT TYPE=\"hidden\" NAME=\"") + kEndFields[end].category + "\" VALUE=\"" +
           EscapeHtml(context.End(end).poiCategory) + "\">\n";
}

String CandidateList(const TripContext& context, int end) {
    const PlaceList* candidates = EndPoiCandidates(context, end);
    if (!candidates || candidates->Count() == 0) {
        const String& category = context.End(end).poiCategory;
        // "null" is the value of the category list's first option, so it counts as no category and
        // the name stays empty.
        return "<B>No " + EscapeHtml(category == "null" ? String() : category) + " found.</B>\n";
    }
    return ChosenCategoryField(context, end) + PlaceListField(kEndFields[end].place, *candidates);
}

String ChosenPoi(const TripContext& context, int end) {
    const LocationInput& input = context.End(end);
    // A copy, because the name is replaced by the POI's name and the end's own place must stay as
    // it is.
    Place poi = input.place;
    poi.name = input.poiName;
    String shownName = poi.name;
    // Only the shown name changes here; poi.name goes to WritePoiPlaceField with its commas.
    shownName.Replace(",", "--");
    return ChosenCategoryField(context, end) + "<INPUT TYPE=\"hidden\" NAME=\"" + kEndFields[end].place +
           "\" VALUE=\"" + EscapeHtml(WritePoiPlaceField(poi)) + "\">\n" +
           EscapeHtml(shownName + ", " + poi.address1 + ", " + poi.city + ", " + poi.state);
}

}  // namespace

const PlaceList* EndPoiCandidates(const TripContext& context, int end) {
    if (context.trip.LocationStatusOf(end) == kLocationPoiList) {
        const TrekLocation* location = context.trip.ResultLocation(end);
        // A POI list without candidates falls through to the POIs found around the end. Either way
        // the result points into existing state, so it must not be used after that list is gone.
        if (location && location->GetCandidates().Count() > 0) return &location->GetCandidates();
    }
    return &context.EndState(end).pois;
}

std::optional<String> WritePoiFormField(const String& item, const TripContext& context,
                                        const MessageDictionary& messages) {
    for (const int end : {0, 1}) {
        const EndItems& items = kEndItems[end];
        if (item == items.candidates) return CandidateList(context, end);
        if (item == items.categories) return CategoryList(context, end, messages);
        if (item == items.chosen) return ChosenPoi(context, end);
    }
    return std::nullopt;
}

}  // namespace hodomex
