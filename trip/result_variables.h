// ResultVariables: the $GEO_ variables of the trip's result page, 76 names
// in the order below, fixed when the program is compiled (with their index)
// so that a page does not build a table of them. The trip layer answers the
// place fields, maneuvers, totals and generated form elements itself; the
// maps and points-of-interest layers plug their handlers into the names
// they own with Provide (until then such a variable yields ""). A listed
// name always counts as resolved, so a variable whose source is missing
// yields "". RegisterIn copies the names into a parser's variable table,
// each entry forwarding here.
//
// Values from the request or a server (place fields, quality codes,
// narrative, street names) are outside text and reach the page HTML-escaped.
// Number formats: distances "%.1f " (one decimal and a blank), error
// distances "%.2f" (-1.00 without a place or a route), kilometres the miles
// times 1.609 (so a missing error distance gives -1.61).
//
//   place fields  $GEO_ORIGIN_ADDRESS, _CITY, _STATE, _ZIP, _NAME (the chosen
//                 POI), $GEO_DEST_ADDRESS, _NAME, _CITY, _STATE, _ZIP,
//                 $GEO_DEST_POICAT_NAME, $GEO_ORIGIN_POICAT_NAME (OPC/DPC
//                 unless "null"), $GEO_ORIGIN_QUALITY,
//                 $GEO_DESTINATION_QUALITY, $GEO_ORIGIN_ERROR,
//                 $GEO_DESTINATION_ERROR, their _KM forms, $GEO_FIRST_STREET
//   maps          $GEO_OVERVIEW_MAP, $GEO_ORIGIN_MAP, $GEO_DESTINATION_MAP,
//                 their _URL forms (maps layer), $GEO_TRIP_MAP_HEIGHT,
//                 _WIDTH, $GEO_THUMBNAIL_HEIGHT, _WIDTH (configured sizes)
//   maneuver      $GEO_MANEUVER_NUM, _TEXT, _DIST, _DIST_KM, _TIME (always
//                 ""), _THUMBNAIL (maps layer): the current item of the
//                 "trip_directions" loop, "" before it ran
//   route POIs    $GEO_MVR_POI_NUMBER, _NAME, _ADDRESS1, _ADDRESS2, _CITY,
//                 _COUNTY, _STATE, _ZIP, _COUNTRY, _PHONE, _VAR1.._VAR4
//                 (points-of-interest layer)
//   descriptors   $GEO_POIDESC_ID, $GEO_POIDESC_NAME (points-of-interest
//                 layer), $GEO_POI_RAD ("%f" of the search radius)
//   totals        $GEO_TOTAL_TRIP_TIME, $GEO_TOTAL_TRIP_DIST, _KM
//   form elements $GEO_AVOID_MJ_HWY .. $GEO_AVOID_LMTD_ACCESS,
//                 $GEO_FASTEST_ROUTE, $GEO_SHORTEST_ROUTE,
//                 $GEO_USE_DETAILED_NARR, $GEO_TRIP_DOOR, $GEO_TRIP_CITY,
//                 $GEO_RESULTS_TEXT, _OVERVIEW, _TURNS (option_controls.h)
//   link back     $GEO_NOLINK_URL (nolink_url.h)
//   the site's    $GEO_TOTAL_TRIP_TIME_WORDS: the trip time as
//                 $GEO_TOTAL_TRIP_TIME has it, in the words of the page's
//                 dictionary (trip_time_text.h; the driver answers it);
//                 $GEO_SHARE_QUERY: the query of the trip's share link
//                 (share_query.h)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/form_fields.h"
#include "base/location_input.h"
#include "base/request_flags.h"
#include "template/variable_table.h"
#include "trip/directions_loop.h"
#include "trip/nolink_url.h"
#include "trip/trip_state.h"

namespace hodomex {

inline constexpr double kKilometresPerMile = 1.609;
inline constexpr size_t kResultVariableCount = 77;

// The configured map sizes, as the application holds them.
struct ResultMapSizes {
    const int32_t& tripWidth;
    const int32_t& tripHeight;
    const int32_t& thumbnailWidth;
    const int32_t& thumbnailHeight;
};

// What the variables read; references into the application object.
struct ResultPageSources {
    const TripState& trip;
    const LocationInput& origin;
    const LocationInput& destination;
    const FormFields& fields;
    const RequestFlags& flags;
    const DirectionsLoop& directions;
    ResultMapSizes mapSizes;
};

class ResultVariables;

// A result variable's name and its own answer, made from what the
// variables read (null for a variable that another layer answers).
struct ResultVariableEntry {
    using OwnAnswer = void (*)(const ResultVariables& variables, TemplateValue& value);
    std::string_view name;
    OwnAnswer own;
};
// All of them in their order, made when the program is compiled.
extern const std::array<ResultVariableEntry, kResultVariableCount> kResultVariableEntries;

class ResultVariables {
public:
    using Handler = VariableTable::Handler;

    explicit ResultVariables(const ResultPageSources& sources);
    ResultVariables(const ResultVariables&) = delete;
    ResultVariables& operator=(const ResultVariables&) = delete;

    // Registers every name in the table, in order; the entries forward to
    // this object, which must outlive the table.
    void RegisterIn(VariableTable& table) const;
    // What the table entry of `name` gives, looked up here directly: false
    // for a name that is not a result variable, else true with the value
    // ("" while the name has no handler).
    bool Resolve(const String& name, TemplateValue& value) const {
        const std::optional<size_t> place = PlaceOf(name);
        if (!place) return false;
        ResolveAt(*place, name, value);
        return true;
    }
    // A result variable's place, for asking it by its place (ResolveAt)
    // rather than by its name: the page asks the same references on every
    // round of a loop. Nullopt for a name that is not a result variable;
    // a place is the same name's for good.
    static std::optional<size_t> PlaceOf(std::string_view name);
    static std::optional<size_t> PlaceOf(const String& name) { return PlaceOf(std::string_view(name.str())); }
    // Resolve for the name at `place`, which is `name`. Defined here: the
    // application asks it for every reference of a replayed loop line.
    void ResolveAt(size_t place, const String& name, TemplateValue& value) const {
        value.Clear();  // own text "", keeping the room the text had
        if (const Handler& provided = provided_[place]) {
            provided(name, value);
        } else if (const ResultVariableEntry::OwnAnswer own = kResultVariableEntries[place].own) {
            own(*this, value);
        }
    }

    // Fills or replaces the handler of one of the names (it then answers in
    // place of this object's own); false for a name that is not a result
    // variable.
    bool Provide(std::string_view name, Handler handler);
    bool Provide(const String& name, Handler handler) { return Provide(std::string_view(name.str()), std::move(handler)); }
    bool Provide(const char* name, Handler handler) { return Provide(std::string_view(name), std::move(handler)); }
    // Takes over the handlers that `table` has for result variables (a layer
    // that registers its variables in a table of its own); answers how many.
    int ProvideFrom(const VariableTable& table);

    static size_t Size() { return kResultVariableCount; }
    static String NameAt(size_t index);

    // What the variables read.
    const ResultPageSources& Sources() const { return sources_; }
    const String& NoLinkQuery() const { return noLinkQuery_.Query(); }

    // "%.1f " and "%.2f" with the kilometre variants.
    static String FormatDistance(double miles);
    static String FormatErrorDistance(double miles);

private:
    ResultPageSources sources_;
    NoLinkQueryCache noLinkQuery_{sources_.fields};
    // The handlers the other layers provided, by place; empty where none
    // was (the variable's own answer, if it has one, is given then).
    std::array<Handler, kResultVariableCount> provided_;
};

}  // namespace hodomex
