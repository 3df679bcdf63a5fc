/*
 * Writes the state of the trip dialogue as hidden HTML inputs, so that the next form submission
 * brings it back. Each public function collects one group of fields in a std::string and returns
 * it as a String, empty when nothing applies. The ends come from LocationInput, and the field-name
 * tables decide whether an end is written as origin or destination. Route options have two
 * sources: the flags of the trek record, or the fields of the current request.
 */
#include "trip/hidden_fields.h"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "base/html_escape.h"
#include "base/poi_place_field.h"
#include "trip/end_field_names.h"
#include "trip/route_options.h"

namespace hodomex {

namespace {

// Appends "<INPUT ...NAME=" + name + "\" VALUE=\"" + value + "\">\n": the
// fields of an output item go into one text, which grows a few times
// rather than once per field and piece.
void AppendHiddenInput(std::string& text, std::string_view start, std::string_view name, const String& value) {
    // The start text must finish with the opening quote of NAME, since the name follows directly.
    // The value goes in unchanged, so callers escape request text first; PositionField yields only
    // digits, minus signs and a comma and needs no escaping.
    text += start;
    text += name;
    text += "\" VALUE=\"";
    text += value.str();
    text += "\">\n";
}

// <INPUT TYPE = "hidden" NAME = "name" VALUE="value">
void AppendSpacedHidden(std::string& text, const char* name, const String& value) {
    AppendHiddenInput(text, "<INPUT TYPE = \"hidden\" NAME = \"", name, value);
}

// <INPUT TYPE="HIDDEN" NAME="name" VALUE="value">
void AppendUpperHidden(std::string& text, const char* name, const String& value) {
    AppendHiddenInput(text, "<INPUT TYPE=\"HIDDEN\" NAME=\"", name, value);
}

// ZO, OCC and OLL as the static-end fields write them. OLL carries only a
// position that the request gave: a typed place has none (its position is
// an unset 0,0), and the next request would take one written for it as the
// place's true position and route from there.
void AppendPostalCountryPosition(std::string& text, const EndFieldNames& names, const LocationInput& end) {
    AppendSpacedHidden(text, names.postalCode, EscapeHtml(end.place.postalCode));
    AppendSpacedHidden(text, names.country, EscapeHtml(end.place.country));
    if (HasGivenPosition(end)) AppendUpperHidden(text, names.position, PositionField(end.place.position));
}

// Covers only part of a static end: its city, state and static flag come from BaseHiddenFields, so
// a page needs both groups to carry the end completely.
void AppendStaticEndFields(std::string& text, const EndFieldNames& names, const LocationInput& end) {
    if (!end.isStatic) return;
    AppendSpacedHidden(text, names.address, EscapeHtml(end.place.address1));
    AppendPostalCountryPosition(text, names, end);
}

// Writes an end in one of two exclusive forms. The category text "null" means that no POI category
// was chosen and selects the address form; otherwise the category and the POI's comma form stand
// for the whole end, without separate address or position fields.
void AppendHiddenEnd(std::string& text, const EndFieldNames& names, const LocationInput& end) {
    if (end.poiCategory != "null") {
        // Works on a copy, because the comma form takes its name from the place while the chosen
        // POI's name is kept in poiName; the caller's end stays unchanged.
        Place poi = end.place;
        poi.name = end.poiName;
        AppendUpperHidden(text, names.category, EscapeHtml(end.poiCategory));
        AppendUpperHidden(text, names.poiPlace, EscapeHtml(WritePoiPlaceField(poi)));
        return;
    }
    AppendUpperHidden(text, names.address, EscapeHtml(end.place.address1));
    AppendUpperHidden(text, names.city, EscapeHtml(end.place.city));
    AppendUpperHidden(text, names.state, EscapeHtml(end.place.state));
    AppendPostalCountryPosition(text, names, end);
}

}  // namespace

// The origin of the position counts as well as its validity: a valid position that neither came
// with the request nor belongs to a place picked from a list is refused.
bool HasGivenPosition(const LocationInput& end) {
    return (end.positionGiven || end.inputKind == kInputLocated) && end.place.HasValidPosition();
}

// For example, latitude 39.5 and longitude -105.25 give "395000,-1052500".
String PositionField(const LatLng& position) {
    // "%d,%d", without parsing a format.
    const LatLng::Integers integers = position.ToTruncatedIntegers();
    char text[32];  // a 32-bit number takes at most 11 characters
    // The bound of 12 leaves room for the longest number, and the comma then overwrites the
    // position just past its last digit. Two numbers and the comma take at most 23 characters, and
    // no terminator is needed because the length is passed on.
    char* comma = std::to_chars(text, text + 12, integers[0]).ptr;
    *comma = ',';
    const char* end = std::to_chars(comma + 1, text + sizeof text, integers[1]).ptr;
    return String(std::string_view(text, static_cast<size_t>(end - text)));
}

String TripHiddenFields(const FormFields& fields, const LocationInput& origin, const LocationInput& destination) {
    std::string text;
    String value;
    if (fields.GetField("LangOpt", value)) AppendSpacedHidden(text, "LangOpt", EscapeHtml(value));
    // Only the presence of DetailedNarr counts; whatever value was sent, "1" is passed on.
    if (fields.HasField("DetailedNarr")) AppendSpacedHidden(text, "DetailedNarr", "1");
    if (fields.GetField("style", value)) AppendSpacedHidden(text, "style", EscapeHtml(value));
    AppendStaticEndFields(text, kOriginFieldNames, origin);
    AppendStaticEndFields(text, kDestinationFieldNames, destination);
    return String(std::move(text));
}

String BaseHiddenFields(const LocationInput& origin, const LocationInput& destination) {
    std::string text;
    if (destination.isStatic) {
        AppendSpacedHidden(text, "CITY_DESTINATION", EscapeHtml(destination.place.city));
        // Two blanks before VALUE here.
        text += "<INPUT TYPE = \"hidden\" NAME = \"STATE_DESTINATION\"  VALUE=\"";
        text += EscapeHtml(destination.place.state).str();
        text += "\">\n";
        AppendSpacedHidden(text, "STATIC_DESTINATION", "1");
    }
    if (origin.isStatic) {
        AppendSpacedHidden(text, "CITY_ORIGIN", EscapeHtml(origin.place.city));
        AppendSpacedHidden(text, "STATE_ORIGIN", EscapeHtml(origin.place.state));
        text += "<INPUT TYPE = \"hidden\" NAME = \"STATIC_ORIGIN\" VALUE= \"1\">\n";
    }
    return String(std::move(text));
}

String HiddenEnds(const LocationInput& origin, const LocationInput& destination) {
    std::string text;
    AppendHiddenEnd(text, kOriginFieldNames, origin);
    AppendHiddenEnd(text, kDestinationFieldNames, destination);
    return String(std::move(text));
}

// Only the field names change sides: with a trip from A to B, B's data goes out under the origin
// names and A's under the destination names, so submitting the form asks for B to A.
String ReversedHiddenEnds(const LocationInput& origin, const LocationInput& destination) {
    std::string text;
    AppendHiddenEnd(text, kOriginFieldNames, destination);
    AppendHiddenEnd(text, kDestinationFieldNames, origin);
    return String(std::move(text));
}

// Reads the trek record's flags instead of the form, so it reflects the options as they are set
// there. Names and values are fixed texts, which is why nothing is escaped.
String HiddenTrekOptions(const CZLTrek& trek) {
    std::string text;
    auto add = [&text](const char* name, const char* value) {
        text += "<INPUT TYPE=\"HIDDEN\" NAME=\"";
        text += name;
        text += "\" VALUE=\"";
        text += value;
        text += "\"><BR>\n";
    };
    // With neither flag set no route_type field is written.
    if (trek.TestFlag(kTrekFastest)) add("route_type", "fastest");
    if (trek.TestFlag(kTrekShortest)) add("route_type", "shortest");
    for (const AvoidOption& option : kAvoidOptions) {
        if (trek.TestFlag(option.flag)) add(option.field, "1");
    }
    // Limited access is not part of the option table, so it needs its own check after the loop.
    if (IsRouteControlChecked(kAvoidLimitedAccessField, "1", trek)) add(kAvoidLimitedAccessField, "1");
    if (trek.TestFlag(kTrekBestStopOrder)) add(kBestStopOrderField, "1");
    return String(std::move(text));
}

// Tests presence alone, so an avoid field that arrived with another value still leaves as "1".
String HiddenAvoidFields(const FormFields& fields) {
    std::string text;
    for (const AvoidOption& option : kAvoidOptions) {
        if (fields.HasField(option.field)) {
            text += "<INPUT TYPE=\"HIDDEN\"  NAME=\"";
            text += option.field;
            text += "\" VALUE=\"1\" >\n";
        }
    }
    return String(std::move(text));
}

String HiddenRouteType(const FormFields& fields) {
    String routeType;
    // Without a route_type in the request the result is empty, and no default is put in its place.
    if (!fields.GetField("route_type", routeType)) return String();
    return "<INPUT TYPE=\"HIDDEN\"  NAME=\"route_type\" VALUE=\"" + EscapeHtml(routeType) + "\" >\n";
}

}  // namespace hodomex
