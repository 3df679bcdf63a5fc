/*
 * Builds the page's POI variables as a list of names and handlers. A handler works nothing out
 * beforehand: when called, it asks the loops for the current POI or descriptor, so one list serves
 * every pass of a loop. Without a current one the text is empty. The text fields of a POI share
 * one lambda, driven by kPoiFields.
 */
#include "trip/poi_variables.h"

namespace hodomex {

namespace {

// The field of a POI record that a $GEO_MVR_POI_ variable shows.
struct PoiField {
    const char* name;
    // A pointer to member, so that another text variable takes only another row in kPoiFields.
    String Place::*field;
};

constexpr PoiField kPoiFields[] = {
    {"$GEO_MVR_POI_NAME", &Place::name},       {"$GEO_MVR_POI_ADDRESS1", &Place::address1},
    {"$GEO_MVR_POI_ADDRESS2", &Place::address2}, {"$GEO_MVR_POI_CITY", &Place::city},
    {"$GEO_MVR_POI_COUNTY", &Place::county},   {"$GEO_MVR_POI_STATE", &Place::state},
    {"$GEO_MVR_POI_ZIP", &Place::postalCode},  {"$GEO_MVR_POI_COUNTRY", &Place::country},
    {"$GEO_MVR_POI_PHONE", &Place::phone},     {"$GEO_MVR_POI_VAR1", &Place::var1},
    {"$GEO_MVR_POI_VAR2", &Place::var2},       {"$GEO_MVR_POI_VAR3", &Place::var3},
    {"$GEO_MVR_POI_VAR4", &Place::var4},
};

// The value without a current POI or descriptor, made once.
const String& NoText() {
    static const String kNone;
    return kNone;
}

}  // namespace

std::vector<NamedVariableHandler> PoiVariableHandlers(const PoiLoops& loops, const TripState& trip) {
    const PoiLoops* state = &loops;
    std::vector<NamedVariableHandler> handlers;
    handlers.emplace_back("$GEO_MVR_POI_NUMBER", [state](const String&, TemplateValue& value) {
        const Place* poi = state->CurrentManeuverPoi();
        // Keeps a missing POI, shown as "", apart from a POI whose number is 0, shown as "0".
        value.SetText(poi ? String(static_cast<int>(poi->number)) : String());
    });
    for (const PoiField& field : kPoiFields) {
        handlers.emplace_back(field.name, [state, member = field.field](const String&, TemplateValue& value) {
            const Place* poi = state->CurrentManeuverPoi();
            // Both arms lvalues, so that the field is not copied on its way.
            value.SetOutsideText(poi ? poi->*member : NoText());
        });
    }
    handlers.emplace_back("$GEO_POIDESC_ID", [state](const String&, TemplateValue& value) {
        const PoiCategory* category = state->CurrentDescriptor();
        // Identifier 7 gives "MPOICAT7", the field name that ReadPOIRequest looks for, so a check
        // box named by this variable selects its category.
        value.SetText(category ? String().Format("MPOICAT%d", static_cast<int>(category->Identifier())) : String());
    });
    handlers.emplace_back("$GEO_POIDESC_NAME", [state](const String&, TemplateValue& value) {
        const PoiCategory* category = state->CurrentDescriptor();
        value.SetText(category ? category->Name() : NoText());
    });
    const TripState* tripState = &trip;
    handlers.emplace_back("$GEO_POI_RAD", [tripState](const String&, TemplateValue& value) {
        // The radius as stored, in the unit the user chose; it does not pass through
        // PoiRadiusInMiles.
        value.SetText(String(tripState->poiRadius));
    });
    return handlers;
}

}  // namespace hodomex
