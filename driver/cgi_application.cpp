/*
 * Turns a CGI request into the state a page is written from, and answers the parser when the page
 * asks for values, conditions and output items. ReadRequestParameters parses the query string or
 * POST body into fields_, then fills the two ends from it. The parser hooks answer from that
 * state, so reading has to come first. The trip operations are mostly thin calls to free functions
 * over trip_ or the view from TripView.
 */
#include "driver/cgi_application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "template/cgi_variables.h"
#include "trip/end_checks.h"
#include "trip/output_items.h"
#include "trip/route_planner.h"

namespace hodomex {

namespace {

// Keeps a configured size within 1 to 640: 0 becomes 1 and 2000 becomes 640.
int ClampMapSize(int value) { return std::clamp(value, 1, 640); }

}  // namespace

// config_ and fields_ are declared before paths_ in the class and so are constructed when paths_
// receives them; that declaration order has to stay.
CgiApplication::CgiApplication() : paths_(config_, fields_) {}

CgiApplication::~CgiApplication() = default;

int CgiApplication::GetVariable(const String& name, TemplateValue& value) {
    return GetCgiVariable(name, {fields_, paths_, origin_.place, destination_.place, *this}, value);
}

int CgiApplication::GetBaseVariable(CgiVariable variable, const String& name, TemplateValue& value) {
    return GetCgiVariable(variable, name, {fields_, paths_, origin_.place, destination_.place, *this}, value);
}

int CgiApplication::EvaluateCondition(const String& key) {
    CgiConditionState state;
    state.results = flags_.routeSucceeded != 0;
    state.originCityAmbiguous = IsEndCityAmbiguous(kOrigin);
    state.destinationCityAmbiguous = IsEndCityAmbiguous(kDestination);
    state.staticOrigin = origin_.isStatic != 0;
    state.staticDestination = destination_.isStatic != 0;
    state.routeStatus = flags_.routeStatus;
    return EvaluateCgiCondition(key, fields_, state);
}

// Offers the item to the base output items first; one they answer with 0 goes on to the parser's
// own WriteOutput. The lambda asks the virtual end checks, so a derived class's overrides count
// here too.
int CgiApplication::WriteOutput(const String& itemName) {
    const FormFieldSources sources{*this, TripView(), dictionary_,
                                   [this](int end) { return EndAnswers{IsEndAmbiguous(end), EndNeedsInput(end)}; }};
    if (WriteBaseOutputItem(itemName, sources)) return 1;
    return CZLParser::WriteOutput(itemName);
}

// Needs configFileName_ set beforehand; with an empty name it answers 0 and leaves the reason in
// errorText_, with the totals already zeroed.
int CgiApplication::InitFromConfig() {
    trip_.totalDistance = 0;
    trip_.totalTime = 0;
    if (configFileName_.IsEmpty()) {
        errorText_ = "Did you forget to set your initialization method? - Hardcoded or init file?";
        return 0;
    }
    config_.SetConfigFileName(configFileName_);
    config_.Start("Hodomex 4.5");

    // Clamping runs whatever GetInt answers, so a size the configuration leaves out is brought
    // into range too.
    for (auto [key, size] : {std::pair{"BestFitWidth", &bestFitWidth_}, std::pair{"BestFitHeight", &bestFitHeight_},
                             std::pair{"PlaceWidth", &placeWidth_}, std::pair{"PlaceHeight", &placeHeight_}}) {
        config_.GetInt(key, *size, "TRIPMAPS");
        *size = ClampMapSize(*size);
    }
    int32_t verbose = 0;
    if (config_.GetInt("VerboseLevel", verbose, "PARSER")) SetTraceLevel(verbose);
    config_.GetInt("OriginIcon", originIcon_, "TRIPMAPS");
    config_.GetInt("DestinationIcon", destinationIcon_, "TRIPMAPS");
    return 1;
}

// Trip planning belongs to the trip application; the base plans nothing.
int CgiApplication::PlanTrip() { return 0; }

// The member hides the free function of the same name, so the call has to be qualified; the same
// holds for the similar forwards below.
int CgiApplication::CollectManeuvers() { return hodomex::CollectManeuvers(trip_, errorText_); }

const CZLManeuver* CgiApplication::FirstManeuver() { return hodomex::FirstManeuver(trip_); }

const CZLManeuver* CgiApplication::NextManeuver() { return hodomex::NextManeuver(trip_); }

// The per-maneuver maps come with the trip maps; until a request has them
// every index lies outside them.
Place* CgiApplication::FirstManeuverMapPOI(int) { return nullptr; }

Place* CgiApplication::NextManeuverMapPOI(int) { return nullptr; }

bool CgiApplication::IsAnyEndAmbiguous() { return IsEndAmbiguous(kOrigin) || IsEndAmbiguous(kDestination); }

bool CgiApplication::IsEndAmbiguous(int end) { return hodomex::IsEndCityAmbiguous(trip_, end); }

bool CgiApplication::EndNeedsInput(int end) { return EndNeedsInputBase(TripView(), end); }

bool CgiApplication::NextCandidate(String& text, int end) {
    return hodomex::NextCandidate(trip_, flags_.routeStatus, end, text);
}

bool CgiApplication::IsEndCityAmbiguous(int end) { return hodomex::IsEndCityAmbiguous(trip_, end); }

String CgiApplication::GetEnvironmentValue(const String& name) {
    const char* value = getenv(name.c_str());
    return String(value ? value : "");
}

String CgiApplication::ReadCgiInput() {
    if (GetEnvironmentValue("REQUEST_METHOD") == "GET") return GetEnvironmentValue("QUERY_STRING");

    // POST, or no method at all: CONTENT_LENGTH characters of standard input,
    // at most kMaxPostBody, stopping before a line feed.
    const int length = std::min(GetEnvironmentValue("CONTENT_LENGTH").ToInt(), kMaxPostBody);
    // A length of zero or less skips the loop and gives an empty body; input that ends early gives
    // a shorter one.
    std::string body;
    for (int i = 0; i < length; ++i) {
        const int c = fgetc(stdin);
        if (c == EOF || c == '\n') break;
        body += static_cast<char>(c);
    }
    return String(body);
}

void CgiApplication::ReadRequestParameters() {
    fields_.ParseInput(ReadCgiInput());
    // Zero makes the next TripView call look the language up again, now that the new fields are in
    // place.
    view_.languageNumber = 0;
    String value;
    if (fields_.GetField("STATIC_DESTINATION", value) && value == "1") destination_.isStatic = 1;
    if (fields_.GetField("STATIC_ORIGIN", value) && value == "1") origin_.isStatic = 1;
    if (fields_.GetField("link", value) && value == "trip") flags_.resolutionAttempted = 1;
    // When both ends lack a field, errorText_ ends up with the destination's message, since that
    // end is read last.
    ReadOriginParameters();
    ReadDestinationParameters();
}

// An absent field leaves `out` as it was.
bool CgiApplication::ReadUpper(const char* field, String& out) {
    String value;
    if (!fields_.GetField(field, value)) return false;
    out = value.ToUpper();
    return true;
}

bool CgiApplication::ReadOriginParameters() {
    return ReadEndParameters(origin_, "COUNTY_ORIGIN", "OCAL", "CITY_ORIGIN", "STATE_ORIGIN", "OCC",
                             "Couldn't get city origin parameter",
                             "Couldn't get state or country origin parameter");
}

bool CgiApplication::ReadDestinationParameters() {
    return ReadEndParameters(destination_, "COUNTY_DESTINATION", "DCAL", "CITY_DESTINATION", "STATE_DESTINATION",
                             "DCC", "Couldn't get city destination parameter",
                             "Couldn't get state or country destination parameter");
}

// Fills one end from its fields. A serialized place wins over a typed city and state; otherwise a
// city is required, plus a state or, failing that, a country. fieldsAbsent and the result report
// the same outcome.
bool CgiApplication::ReadEndParameters(LocationInput& end, const char* countyField, const char* serializedField,
                                       const char* cityField, const char* stateField, const char* countryField,
                                       const char* missingCity, const char* missingState) {
    end.fieldsAbsent = 0;
    bool found = true;
    ReadUpper(countyField, end.place.county);

    String serialized;
    if (fields_.GetField(serializedField, serialized)) {
        ReadOptionValue(serialized, end.place);
        end.inputKind = kInputLocated;
        // Puts the place's country among the fields, so later readers of countryField find it.
        if (!end.place.country.IsEmpty()) fields_.SetField(countryField, end.place.country);
    } else if (!ReadUpper(cityField, end.place.city)) {
        errorText_ = missingCity;
        found = false;
    } else {
        end.inputKind = kInputCityState;
        // The country field is read just when the state is absent: with STATE_ORIGIN=MA and
        // OCC=us, place.country isn't filled from OCC. inputKind is already set, so it stays
        // kInputCityState even on failure.
        if (!ReadUpper(stateField, end.place.state) && !ReadUpper(countryField, end.place.country)) {
            errorText_ = missingState;
            found = false;
        }
    }
    end.fieldsAbsent = found ? 0 : 1;
    return found;
}

void CgiApplication::ResetRoute() { ResetBaseRoute(TripView()); }

TripContext& CgiApplication::TripView() {
    // The language is looked up once per reading of the request.
    if (view_.languageNumber == 0) view_.languageNumber = paths_.GetLanguageNumber();
    return view_;
}

}  // namespace hodomex
