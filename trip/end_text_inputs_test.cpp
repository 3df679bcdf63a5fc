/*
 * Compares the complete markup of the form inputs with literal texts: every field for both ends,
 * the plain-text form of a static end, and the escaping of both forms.
 */
#include "trip/end_text_inputs.h"

#include <gtest/gtest.h>

namespace hodomex {
namespace {

// One input serves both ends, because the end number selects only the field name and closing text.
TEST(EndTextInputs, EveryFieldOfBothEnds) {
    LocationInput input;
    input.place.address1 = "123 MAIN ST";
    input.place.postalCode = "02134";
    input.place.city = "BOSTON";
    input.place.state = "MA";
    struct Case {
        // Identifies the failing row, as all rows share one EXPECT_EQ.
        int line;
        EndTextField field;
        int end;
        const char* text;
    };
    const Case cases[] = {
        {__LINE__, EndTextField::kAddress, 0,
         "<INPUT TYPE=TEXT NAME=ADDR_ORIGIN VALUE=\"123 MAIN ST\" SIZE=20 MAXLENGTH=30>\n"},
        {__LINE__, EndTextField::kAddress, 1,
         "<INPUT TYPE=TEXT NAME=ADDR_DESTINATION VALUE=\"123 MAIN ST\" SIZE=20 MAXLENGTH=30> \n"},
        {__LINE__, EndTextField::kPostalCode, 0, "<INPUT TYPE=TEXT NAME=ZO VALUE=\"02134\" SIZE=10 MAXLENGTH=10>\n"},
        {__LINE__, EndTextField::kPostalCode, 1, "<INPUT TYPE=TEXT NAME=ZD VALUE=\"02134\" SIZE=10 MAXLENGTH=10>\n"},
        {__LINE__, EndTextField::kCity, 0,
         "<INPUT TYPE=TEXT NAME=CITY_ORIGIN VALUE=\"BOSTON\" SIZE=20 MAXLENGTH=30>\n"},
        {__LINE__, EndTextField::kCity, 1,
         "<INPUT TYPE=TEXT NAME=CITY_DESTINATION VALUE=\"BOSTON\" SIZE=20 MAXLENGTH=30>\n"},
        {__LINE__, EndTextField::kState, 0, "<INPUT TYPE=TEXT NAME=STATE_ORIGIN VALUE=\"MA\" SIZE=6 MAXLENGTH=2>\n"},
        {__LINE__, EndTextField::kState, 1,
         "<INPUT TYPE=TEXT NAME=STATE_DESTINATION VALUE=\"MA\" SIZE=6 MAXLENGTH=2>\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(EndTextInput(c.field, c.end, input).str(), c.text) << "line " << c.line;
}

TEST(EndTextInputs, StaticEndShowsItsValueAsText) {
    LocationInput input;
    input.isStatic = 1;
    // Mixed case must come out unchanged.
    input.place.address1 = "123 Main St";
    EXPECT_EQ(EndTextInput(EndTextField::kAddress, 0, input).str(), "123 Main St\n");
    // The state was never filled in: an empty value still yields its newline.
    EXPECT_EQ(EndTextInput(EndTextField::kState, 1, input).str(), "\n");
}

TEST(EndTextInputs, ValuesAreEscaped) {
    LocationInput input;
    // Unescaped, the leading quote would close VALUE and the ">" would end the tag. The dollar
    // sign must become "&#36;" as well.
    input.place.address1 = "\"><SCRIPT>$GEO_IMAGE";
    EXPECT_EQ(EndTextInput(EndTextField::kAddress, 0, input).str(),
              "<INPUT TYPE=TEXT NAME=ADDR_ORIGIN VALUE=\"&quot;&gt;&lt;SCRIPT&gt;&#36;GEO_IMAGE\" SIZE=20 MAXLENGTH=30>\n");
    // The static form has no attribute to break out of, yet must be escaped the same way.
    input.isStatic = 1;
    EXPECT_EQ(EndTextInput(EndTextField::kAddress, 0, input).str(), "&quot;&gt;&lt;SCRIPT&gt;&#36;GEO_IMAGE\n");
}

}  // namespace
}  // namespace hodomex
