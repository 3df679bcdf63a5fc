/*
 * Runs EscapeHtml over a table of inputs and exact results.
 */
#include "base/html_escape.h"

#include <gtest/gtest.h>

namespace hodomex {
namespace {

TEST(EscapeHtml, Cases) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // In "$$GEO_" the first '$' is followed by "$GEO", not by "GEO_", so just the second is
    // replaced. Entities already in the input are escaped again, so the function must be applied
    // once per value.
    const Case cases[] = {
        {"", ""},
        {"plain text 123", "plain text 123"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f"},
        {"$GEO_ORIGIN_CITY", "&#36;GEO_ORIGIN_CITY"},
        {"@GEO_URL_ENCODE(x)", "&#64;GEO_URL_ENCODE(x)"},
        {"$geo_x @Geo_y", "&#36;geo_x &#64;Geo_y"},
        {"$5 @ noon $GEO", "$5 @ noon $GEO"},  // only a tag start is escaped
        {"$$GEO_", "$&#36;GEO_"},
        {"&amp;", "&amp;amp;"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeHtml(c.text).str(), c.expected) << c.text;
}

}  // namespace
}  // namespace hodomex
