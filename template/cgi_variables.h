// The variables and conditions that every page has, as the application base
// answers them: request-field echoes, the program and image paths, the
// origin and destination texts, a random number, and the condition keys and
// expression forms (results, city ambiguity, static ends, ENV(...)==value,
// ENV(...)=~value, name==value, failed_route).
//
// Values taken from the request are marked as outside text, so the page
// gets them HTML-escaped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/form_fields.h"
#include "base/place.h"
#include "base/text_string.h"
#include "template/czl_parser.h"
#include "template/page_paths.h"
#include "template/template_value.h"

namespace hodomex {

// What the base variables read. `page` receives the line that
// $GEO_ORIGIN_TEXT and $GEO_DESTINATION_TEXT write before their own line.
struct CgiVariableSources {
    const FormFields& fields;
    PagePaths& paths;
    const Place& origin;
    const Place& destination;
    CZLParser& page;
};

// Which base variable a name is: decided by the name alone, so that it can
// be decided once for a reference that is asked again and again.
enum class CgiVariable : uint8_t {
    kNone,  // not a base variable
    kSwitchboardRandom,
    kOriginText,
    kDestinationText,
    kProgramPath,
    kBorvelPath,
    kImagePath,
    kRequestVar,      // $GEO_VAR...: the field "var..."
    kNameValuePair,   // $GEO_NVPAIR_...
    kEcho,            // $GEO_ECHO_...: the field named by the rest
};
CgiVariable ClassifyCgiVariable(const String& name);

// 1 with the value for a known name, 0 for a name that is not a variable.
int GetCgiVariable(const String& name, const CgiVariableSources& sources, TemplateValue& value);
// The same for a name whose kind is known (ClassifyCgiVariable of it).
int GetCgiVariable(CgiVariable variable, const String& name, const CgiVariableSources& sources, TemplateValue& value);

// The state the base condition keys test.
struct CgiConditionState {
    bool results = false;
    bool originCityAmbiguous = false;
    bool destinationCityAmbiguous = false;
    bool staticOrigin = false;
    bool staticDestination = false;
    int32_t routeStatus = 1;
};

// Looks an environment variable up; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> ProcessEnvironment(const std::string& name);
// ProcessEnvironment as a lookup made once, so that a condition asked with
// the default lookup does not wrap the function anew on every call.
const EnvironmentLookup& ProcessEnvironmentLookup();

int EvaluateCgiCondition(const String& key, const FormFields& fields, const CgiConditionState& state,
                         const EnvironmentLookup& environment = ProcessEnvironmentLookup());

// The expression forms on their own.
bool TestFieldCondition(const String& key, const FormFields& fields);                // name==value
bool TestEnvironmentCondition(const String& key, const EnvironmentLookup& environment);  // ENV(name)==value / =~value

// "city, state" when both are given, else "city state".
String PlaceText(const String& city, const String& state);

// A number that differs from request to request, for unique URLs.
uint32_t SwitchboardRandom();

}  // namespace hodomex
