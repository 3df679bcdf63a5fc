/*
 * Answers the variables and conditions that pages have in common. A variable name is first
 * classified by its text alone and then answered from the sources; both public forms of
 * GetCgiVariable share that second step, so a caller that kept the kind skips the comparisons.
 * Values from request fields are stored with SetOutsideText, while the origin and destination
 * lines are escaped here and written directly to the page. Conditions are tried as fixed keys
 * first, then as environment tests, then as field tests.
 */
#include "template/cgi_variables.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string_view>

#include "base/html_escape.h"
#include "base/url_encode.h"

namespace hodomex {

namespace {

[[gnu::always_inline]] inline bool StartsWith(const String& text, std::string_view prefix) {
    return text.str().starts_with(prefix);
}

// The request field named by `fieldPrefix` and what follows the first
// `prefixLength` bytes of the name, trimmed; "" when absent.
[[gnu::always_inline]] inline String FieldAfterPrefix(const FormFields& fields, const String& name,
                                                     size_t prefixLength, std::string_view fieldPrefix = {}) {
    // The name must have at least prefixLength characters, or substr throws; a kind that Classify
    // gave for this name ensures it. "$GEO_VAR_city" leaves "_city" and reads the field
    // "var_city", while "$GEO_ECHO_city" reads "city".
    const std::string_view rest = std::string_view(name.str()).substr(prefixLength);
    String value;
    if (fieldPrefix.empty()) {
        fields.GetField(rest, value);
    } else {
        fields.GetField(std::string(fieldPrefix).append(rest), value);
    }
    return value;
}

// The parts are escaped before they are joined, because this line goes to the page without passing
// through a TemplateValue.
void WriteEndText(const Place& end, CZLParser& page) { page.OutputLine(PlaceText(EscapeHtml(end.city), EscapeHtml(end.state)).str()); }

}  // namespace

String PlaceText(const String& city, const String& state) {
    String text;
    if (!city.IsEmpty() && !state.IsEmpty()) {
        text = city + ", " + state;
    } else {
        // The space stays when a part is missing: "Salem" without a state gives "Salem " and two
        // empty parts give a single space.
        text = city + " " + state;
    }
    return text;
}

uint32_t SwitchboardRandom() {
    // Seeded from the time and the process as it always was, mixed with the
    // system's entropy so that two requests in one second differ too.
    const auto pid = static_cast<uint32_t>(getpid());
    std::random_device entropy;
    // The division comes before the ^, so the entropy is mixed into the quotient. With a process
    // id of 1000 the quotient alone would stay the same for 1000 seconds. A process id of 0 is
    // replaced by 1 to avoid dividing by zero.
    std::mt19937 generator(static_cast<uint32_t>(time(nullptr)) / (pid ? pid : 1) ^ entropy());
    const uint32_t r1 = generator();
    const uint32_t r2 = generator();
    const uint32_t r3 = generator();
    // The middle factor is 1 to 4; the products wrap modulo 2^32, which is well defined for
    // unsigned numbers.
    return r3 * (((r1 % 4) + 1) * r2);
}

namespace {

// Made part of both public forms below: most pages ask by name.
[[gnu::always_inline]] inline CgiVariable Classify(const String& name) {
    if (name == "$GEO_SWITCHBOARD_RANDOM") return CgiVariable::kSwitchboardRandom;
    if (name == "$GEO_ORIGIN_TEXT") return CgiVariable::kOriginText;
    if (name == "$GEO_DESTINATION_TEXT") return CgiVariable::kDestinationText;
    if (name == "$GEO_PGM_PATH") return CgiVariable::kProgramPath;
    if (name == "$GEO_BORVEL_EXEC") return CgiVariable::kBorvelPath;
    if (name == "$GEO_IMAGE") return CgiVariable::kImagePath;
    // A bare prefix matches as well: "$GEO_VAR" with nothing after it stands for the field "var".
    if (StartsWith(name, "$GEO_VAR")) return CgiVariable::kRequestVar;
    if (StartsWith(name, "$GEO_NVPAIR_")) return CgiVariable::kNameValuePair;
    if (StartsWith(name, "$GEO_ECHO_")) return CgiVariable::kEcho;
    return CgiVariable::kNone;
}

// Both forms below in one: the one by name is the one most pages ask.
[[gnu::always_inline]] inline int AnswerCgiVariable(CgiVariable variable, const String& name,
                                                  const CgiVariableSources& sources, TemplateValue& value) {
    switch (variable) {
        case CgiVariable::kNone:
            return 0;
        case CgiVariable::kSwitchboardRandom: {
            String number;
            number.Format("%u", SwitchboardRandom());
            value.SetText(number);
            break;
        }
        case CgiVariable::kOriginText:
            WriteEndText(sources.origin, sources.page);
            // The text has already gone out as a line of its own, so the variable itself is
            // answered with an empty text; setting the text here too would show it twice.
            value.SetText(String());
            break;
        case CgiVariable::kDestinationText:
            WriteEndText(sources.destination, sources.page);
            value.SetText(String());
            break;
        case CgiVariable::kProgramPath:
            value.SetText(sources.paths.PgmPath());
            break;
        case CgiVariable::kBorvelPath:
            value.SetText(sources.paths.BorvelPath());
            break;
        case CgiVariable::kImagePath:
            value.SetText(sources.paths.ImagePath());
            break;
        case CgiVariable::kRequestVar:
            value.SetOutsideText(FieldAfterPrefix(sources.fields, name, 8, "var"));
            break;
        case CgiVariable::kNameValuePair: {
            const String wanted = name.Mid(12);
            String pair;
            // The first field with the wanted name wins. For "$GEO_NVPAIR_city" and a value " Oslo
            // " the pair is "city=Oslo"; trimming works on a copy, so the request's fields stay as
            // they are. Without such a field the pair stays empty.
            for (const auto& [fieldName, fieldValue] : sources.fields.Fields()) {
                if (String(fieldName) == wanted) {
                    String trimmed = fieldValue;
                    pair = String(fieldName) + "=" + UrlEncode(trimmed.Trim());
                    break;
                }
            }
            value.SetOutsideText(pair);
            break;
        }
        case CgiVariable::kEcho:
            value.SetOutsideText(FieldAfterPrefix(sources.fields, name, 10));
            break;
    }
    // A known variable counts as answered even if its value is empty; 0 is kept for names that are
    // not base variables.
    return 1;
}

}  // namespace

CgiVariable ClassifyCgiVariable(const String& name) { return Classify(name); }

int GetCgiVariable(const String& name, const CgiVariableSources& sources, TemplateValue& value) {
    return AnswerCgiVariable(Classify(name), name, sources, value);
}

// The kind must be the one this same name classifies to, because the switch cuts 8, 10 or 12
// characters off the name by the kind alone.
int GetCgiVariable(CgiVariable variable, const String& name, const CgiVariableSources& sources, TemplateValue& value) {
    return AnswerCgiVariable(variable, name, sources, value);
}

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = getenv(name.c_str());
    if (!value) return std::nullopt;
    // Copied, since a later change to the environment may invalidate what getenv returned. A
    // variable set to nothing gives an empty string, which is distinct from nullopt.
    return std::string(value);
}

const EnvironmentLookup& ProcessEnvironmentLookup() {
    static const EnvironmentLookup lookup = ProcessEnvironment;
    return lookup;
}

bool TestFieldCondition(const String& key, const FormFields& fields) {
    const std::string_view text = key.str();
    // The first "==" splits the key, so "a==b==c" compares the field "a" with "b==c".
    const size_t split = text.find("==");
    if (split == std::string_view::npos) return false;
    // The field name ends at a NUL byte, as the C string it is looked up by.
    std::string_view fieldName = text.substr(0, split);
    fieldName = fieldName.substr(0, fieldName.find('\0'));
    const std::string_view wanted = text.substr(split + 2);
    String fieldValue;
    if (!fields.GetField(fieldName, fieldValue)) return false;
    if (EqualsIgnoreCase(fieldValue.str(), wanted)) return true;
    // Reached only when the field was found, so "name==*" asks whether the field is there,
    // whatever its value. A backslash before the star asks for a value that is a literal "*".
    if (wanted == "*") return true;
    if (wanted == "\\*") return fieldValue.str() == "*";
    return false;
}

bool TestEnvironmentCondition(const String& key, const EnvironmentLookup& environment) {
    // The variable name sat in a 256-byte buffer: a longer one is refused.
    constexpr size_t kMaxNameLength = 255;
    const std::string& text = key.str();
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    // In "ENV(MODE)==Fast" the parentheses are at 3 and 8, which gives the four characters "MODE";
    // the operator is at 9 and the wanted text starts at 11.
    const std::string variable = text.substr(open + 1, close - open - 1);
    if (variable.size() > kMaxNameLength) return false;

    // "==" is looked for first and in the whole key, so a key that holds both operators is read as
    // an exact comparison.
    size_t op = text.find("==");
    const bool exact = op != std::string::npos;
    if (!exact) op = text.find("=~");
    if (op == std::string::npos) return false;
    const std::string wanted = text.substr(op + 2);

    const std::optional<std::string> actual = environment(variable);
    if (!actual) return false;
    // Both forms respect case, unlike the field test. With "=~" an empty wanted text is found in
    // any value, so it holds for every variable that is set.
    return exact ? *actual == wanted : actual->find(wanted) != std::string::npos;
}

int EvaluateCgiCondition(const String& key, const FormFields& fields, const CgiConditionState& state,
                         const EnvironmentLookup& environment) {
    if (key == "results") return state.results;
    if (key == "origin_city_ambig") return state.originCityAmbiguous;
    if (key == "dest_city_ambig") return state.destinationCityAmbiguous;
    if (key == "static_origin") return state.staticOrigin;
    if (key == "static_destination") return state.staticDestination;
    // Must come before the "==" test: "ENV(MODE)==Fast" contains "==" too and would otherwise be
    // looked up as a request field named "ENV(MODE)".
    if (key.str().find("ENV(") != std::string::npos) return TestEnvironmentCondition(key, environment);
    if (key.str().find("==") != std::string::npos) return TestFieldCondition(key, fields);
    // A routeStatus of 1 means failed, and 1 is also the initial value, so the condition holds
    // until another status is set.
    if (key == "failed_route") return state.routeStatus == 1;
    return 0;
}

}  // namespace hodomex
