// The expression forms of the base conditions; the variables and the
// condition keys in whole pages are in the cgi_variables golden case.
#include "template/cgi_variables.h"

#include <gtest/gtest.h>

#include <map>

namespace hodomex {
namespace {

TEST(FieldCondition, NameEqualsValueStarAndEscapedStar) {
    FormFields fields;
    // The values and the letter case are chosen for the table: star holds a literal asterisk, and
    // Mixed=Value is asked for below as mixed==value, so names and values must both match without
    // regard to case.
    fields.ParseInput("route_type=fastest&star=*&Mixed=Value");
    struct Case {
        const char* key;
        bool truth;
    };
    // A bare * accepts whatever value a present field has, while \* stands for the asterisk
    // itself: route_type==\* is false because the value is fastest. The whole value must match, so
    // fast fails, and a blank before == makes the name differ.
    const Case cases[] = {
        {"route_type==FASTEST", true}, {"route_type==fast", false}, {"route_type==*", true},
        {"route_type==\\*", false},    {"star==\\*", true},         {"star==*", true},
        {"missing==*", false},         {"mixed==value", true},      {"route_type ==fastest", false},
        {"route_type==", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TestFieldCondition(c.key, fields), c.truth) << c.key;
}

TEST(EnvironmentCondition, ExactAndContainsTestsAreCaseSensitive) {
    const std::map<std::string, std::string> environment{{"REQUEST_METHOD", "POST"}, {"AGENT", "Mozilla Firefox"}};
    // Answering nullopt keeps an unset variable apart from one set to empty text.
    const EnvironmentLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
        auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
    struct Case {
        const char* key;
        bool truth;
    };
    // == needs the whole value and =~ a part of it. ENV(UNSET)== stays false although nothing
    // stands after the operator; a missing parenthesis or operator also gives false.
    const Case cases[] = {
        {"ENV(REQUEST_METHOD)==POST", true}, {"ENV(REQUEST_METHOD)==post", false},
        {"ENV(AGENT)=~Firefox", true},       {"ENV(AGENT)=~firefox", false},
        {"ENV(AGENT)==Firefox", false},      {"ENV(X==1", false},
        {"ENV(UNSET)==", false},             {"ENV(REQUEST_METHOD)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TestEnvironmentCondition(c.key, lookup), c.truth) << c.key;
    EXPECT_FALSE(TestEnvironmentCondition("ENV(" + std::string(256, 'A') + ")==x", lookup));
}

TEST(CgiCondition, KeysAreTestedInOrder) {
    FormFields fields;
    fields.ParseInput("results==x");
    CgiConditionState state;
    // Form input starting with the key's name does not make it true; state.results does, as the
    // second half shows.
    EXPECT_EQ(EvaluateCgiCondition("results", fields, state), 0);
    EXPECT_EQ(EvaluateCgiCondition("failed_route", fields, state), 1);  // route status starts at 1
    EXPECT_EQ(EvaluateCgiCondition("unknown", fields, state), 0);
    state.results = true;
    state.routeStatus = 0;
    state.destinationCityAmbiguous = true;
    EXPECT_EQ(EvaluateCgiCondition("RESULTS", fields, state), 1);
    EXPECT_EQ(EvaluateCgiCondition("failed_route", fields, state), 0);
    EXPECT_EQ(EvaluateCgiCondition("dest_city_ambig", fields, state), 1);
    EXPECT_EQ(EvaluateCgiCondition("origin_city_ambig", fields, state), 0);
}

TEST(PlaceTextTest, CommaOnlyWhenBothPartsAreGiven) {
    EXPECT_TRUE(PlaceText("Boston", "MA").EqualsExactly("Boston, MA"));
    // The separating blank stays even when one part is empty.
    EXPECT_TRUE(PlaceText("Boston", "").EqualsExactly("Boston "));
    EXPECT_TRUE(PlaceText("", "MA").EqualsExactly(" MA"));
}

TEST(SwitchboardRandomTest, VariesBetweenCalls) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 8; ++i) seen.insert(SwitchboardRandom());
    // The set drops repeats, so this fails only if all eight draws are equal.
    EXPECT_GT(seen.size(), 1U);
}

}  // namespace
}  // namespace hodomex
