/*
 * Builds INPUT lines as text, each from a name, a value and one of the fixed spellings.
 * TripHiddenFields and HiddenEnds serve both ends with the same code, driven by a table of field
 * names per end. A static end is split between TripHiddenFields, which writes address, postal
 * code, country and position, and BaseHiddenFields, which writes city, state and the flag, so a
 * page needs both to carry it whole. HiddenEnds writes an end in full and ignores the static flag.
 * No state is kept between calls.
 */
#include "trip/hidden_fields.h"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "base/html_escape.h"
#include "base/poi_place_field.h"
#include "trip/route_options.h"

namespace hodomex {

namespace {

// "<INPUT ...NAME=" + name + "\" VALUE=\"" + value + "\">\n" in one text
// (these fields are many, and a chain of + makes a text per step).
String HiddenInput(std::string_view start, std::string_view name, const String& value) {
    // The start text ends with the opening quote of the name, and this piece closes it. The value
    // goes in unchanged, so callers must escape request text first.
    constexpr std::string_view kValue = "\" VALUE=\"";
    constexpr std::string_view kEnd = "\">\n";
    std::string text;
    // The sum covers all five pieces, so the appends below do not grow the text again.
    text.reserve(start.size() + name.size() + kValue.size() + value.str().size() + kEnd.size());
    text += start;
    text += name;
    text += kValue;
    text += value.str();
    text += kEnd;
    return String(std::move(text));
}

// <INPUT TYPE = "hidden" NAME = "name" VALUE="value">
String SpacedHidden(const char* name, const String& value) {
    return HiddenInput("<INPUT TYPE = \"hidden\" NAME = \"", name, value);
}

// <INPUT TYPE="HIDDEN" NAME="name" VALUE="value">
String UpperHidden(const char* name, const String& value) {
    return HiddenInput("<INPUT TYPE=\"HIDDEN\" NAME=\"", name, value);
}

// The tables below fill these names by position, so a new or moved member must change in both
// tables at the same place, or values go out under another field's name.
struct EndFieldNames {
    const char* category;
    const char* poiPlace;
    const char* address;
    const char* city;
    const char* state;
    const char* postalCode;
    const char* country;
    const char* position;
};
constexpr EndFieldNames kOriginNames{"OPC", "OPL", "ADDR_ORIGIN", "CITY_ORIGIN",
                                     "STATE_ORIGIN", "ZO", "OCC", "OLL"};
constexpr EndFieldNames kDestinationNames{"DPC", "DPL", "ADDR_DESTINATION", "CITY_DESTINATION",
                                          "STATE_DESTINATION", "ZD", "DCC", "DLL"};

// ZO, OCC and OLL as the static-end fields write them.
String PostalCountryPosition(const EndFieldNames& names, const LocationInput& end) {
    String text = SpacedHidden(names.postalCode, EscapeHtml(end.place.postalCode));
    text += SpacedHidden(names.country, EscapeHtml(end.place.country));
    text += UpperHidden(names.position, PositionField(end.place.position));
    return text;
}

// City and state are left out on purpose: BaseHiddenFields writes them for a static end, and
// adding them here would send them twice on a page that uses both.
String StaticEndFields(const EndFieldNames& names, const LocationInput& end) {
    if (!end.isStatic) return String();
    return SpacedHidden(names.address, EscapeHtml(end.place.address1)) + PostalCountryPosition(names, end);
}

String HiddenEnd(const EndFieldNames& names, const LocationInput& end) {
    // The text "null" means that no POI was chosen. Any other category, even an empty one, takes
    // the POI form, which replaces the address fields rather than adding to them.
    if (end.poiCategory != "null") {
        // The field is written from a place, but the chosen POI's name is kept beside it in the
        // end, so a copy gets that name and the caller's end stays unchanged.
        Place poi = end.place;
        poi.name = end.poiName;
        return UpperHidden(names.category, EscapeHtml(end.poiCategory)) +
               UpperHidden(names.poiPlace, EscapeHtml(WritePoiPlaceField(poi)));
    }
    String text = UpperHidden(names.address, EscapeHtml(end.place.address1));
    text += UpperHidden(names.city, EscapeHtml(end.place.city));
    text += UpperHidden(names.state, EscapeHtml(end.place.state));
    text += PostalCountryPosition(names, end);
    return text;
}

}  // namespace

String PositionField(const LatLng& position) {
    // "%d,%d", without parsing a format.
    const LatLng::Integers integers = position.ToTruncatedIntegers();
    char text[32];  // a 32-bit number takes at most 11 characters
    // to_chars writes no terminating zero, so the returned pointer tells where the comma goes and,
    // below, where the text ends. The limit of 12 still leaves room for the comma after 11
    // characters, and the whole text takes at most 11 + 1 + 11 = 23.
    char* comma = std::to_chars(text, text + 12, integers[0]).ptr;
    *comma = ',';
    const char* end = std::to_chars(comma + 1, text + sizeof text, integers[1]).ptr;
    return String(std::string_view(text, static_cast<size_t>(end - text)));
}

String TripHiddenFields(const FormFields& fields, const LocationInput& origin, const LocationInput& destination) {
    String text;
    String value;
    if (fields.GetField("LangOpt", value)) text += SpacedHidden("LangOpt", EscapeHtml(value));
    // Only the presence of this field counts: DetailedNarr=0 is also passed on as "1".
    if (fields.HasField("DetailedNarr")) text += SpacedHidden("DetailedNarr", "1");
    if (fields.GetField("style", value)) text += SpacedHidden("style", EscapeHtml(value));
    return text + StaticEndFields(kOriginNames, origin) + StaticEndFields(kDestinationNames, destination);
}

String BaseHiddenFields(const LocationInput& origin, const LocationInput& destination) {
    String text;
    if (destination.isStatic) {
        text += SpacedHidden("CITY_DESTINATION", EscapeHtml(destination.place.city));
        // Written out by hand because SpacedHidden puts one blank before VALUE and this field has
        // two. The static origin's flag below likewise has its own blank after VALUE=.
        text += "<INPUT TYPE = \"hidden\" NAME = \"STATE_DESTINATION\"  VALUE=\"" + EscapeHtml(destination.place.state) +
                "\">\n";
        text += SpacedHidden("STATIC_DESTINATION", "1");
    }
    if (origin.isStatic) {
        text += SpacedHidden("CITY_ORIGIN", EscapeHtml(origin.place.city));
        text += SpacedHidden("STATE_ORIGIN", EscapeHtml(origin.place.state));
        text += "<INPUT TYPE = \"hidden\" NAME = \"STATIC_ORIGIN\" VALUE= \"1\">\n";
    }
    return text;
}

String HiddenEnds(const LocationInput& origin, const LocationInput& destination) {
    return HiddenEnd(kOriginNames, origin) + HiddenEnd(kDestinationNames, destination);
}

String HiddenTrekOptions(const CZLTrek& trek) {
    String text;
    auto add = [&text](const char* name, const char* value) {
        text += String("<INPUT TYPE=\"HIDDEN\" NAME=\"") + name + "\" VALUE=\"" + value + "\"><BR>\n";
    };
    // The two route types are tested separately, so if both flags were set, both fields would be
    // written.
    if (trek.TestFlag(kTrekFastest)) add("route_type", "fastest");
    if (trek.TestFlag(kTrekShortest)) add("route_type", "shortest");
    for (const AvoidOption& option : kAvoidOptions) {
        if (trek.TestFlag(option.flag)) add(option.field, "1");
    }
    // The limited-access field is not an entry of kAvoidOptions, so the loop cannot write it.
    // Whether it counts as set is worked out from the trek by the route controls' own rule.
    if (IsRouteControlChecked(kAvoidLimitedAccessField, "1", trek)) add(kAvoidLimitedAccessField, "1");
    return text;
}

String HiddenAvoidFields(const FormFields& fields) {
    String text;
    for (const AvoidOption& option : kAvoidOptions) {
        // The loop gives the fields in table order, not request order, and a value such as "on"
        // becomes "1".
        if (fields.HasField(option.field)) {
            text += String("<INPUT TYPE=\"HIDDEN\"  NAME=\"") + option.field + "\" VALUE=\"1\" >\n";
        }
    }
    return text;
}

String HiddenRouteType(const FormFields& fields) {
    String routeType;
    if (!fields.GetField("route_type", routeType)) return String();
    return "<INPUT TYPE=\"HIDDEN\"  NAME=\"route_type\" VALUE=\"" + EscapeHtml(routeType) + "\" >\n";
}

}  // namespace hodomex
