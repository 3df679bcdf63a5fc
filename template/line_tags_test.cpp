/*
 * Holds LineTags to what plain substring searches say about the same lines, then checks how the
 * first "$GEO_IF" is located and tested for END. The first test crosses each sample line with the
 * whole tag table, so a line added there is checked against every tag in it.
 */
#include "template/line_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "template/tag_text.h"

namespace hodomex {
namespace {

// The expected names, written out apart from the scanner's own switch. A tag without a row here is
// not compared by the test below.
const std::vector<std::pair<std::string_view, LineTag>> kTags{
    {"CHECKED", LineTag::kChecked},  {"COMMENT", LineTag::kComment},    {"ELSE", LineTag::kElse},
    {"HIDDEN", LineTag::kHidden},    {"IF", LineTag::kIf},              {"INPUT", LineTag::kInput},
    {"INSERT", LineTag::kInsert},    {"LIST", LineTag::kList},          {"LOOP", LineTag::kLoop},
    {"NOBREAK", LineTag::kNoBreak},  {"OPTION", LineTag::kOption},      {"OUTPUT", LineTag::kOutput},
    {"READ_HTML", LineTag::kReadHtml}, {"RETURN", LineTag::kReturn},    {"SELECTED", LineTag::kSelected},
    {"USERDEF", LineTag::kUserDefined},
};

// Every tag is held exactly when a substring search for "$GEO_" + its name
// finds it, whatever else the line holds.
TEST(LineTags, AgreeWithASubstringSearchForEveryTag) {
    // The samples aim at the scanner's edges: names one letter short, hits that touch each other,
    // a lone 'G' just before a real hit, and lines that end within a prefix. In "GEOGEO_$GEO_LOOP"
    // the first 'G' fails, and the scan must move on by one byte only to find the hit at 3.
    const std::vector<std::string> lines{
        "",
        "plain text, no tags at all",
        "GEO_IF without its dollar, $ GEO_LOOP apart",
        "GEO_", "GEO", "$GEO", "G$GEO_IF", "GGEO_ GEO_BACK_ID", "x@GEO_URL_ENCODE(\"a\")", "@GEO_A $GEO_B", "$@GEO_", "@GEO", "GEOGEO_$GEO_LOOP",
        "<!$GEO_IF NOT results>",
        "<!$GEO_LOOP END maneuver_poi_nested_loop>",
        "$GEO_LISTING $GEO_IFFY $GEO_INPUTS $GEO_OUTPUT_X",  // longer names still hold the tags
        "$GEO_",
        "x $GEO_I",
        "$GEO_$GEO_IF$GEO_ELSE",
        "$GEO_MANEUVER_NUM $GEO_ORIGIN_CITY $GEO_OPTIONS $GEO_READ_HTM $GEO_READ_HTML",
        "<INPUT NAME=\"a\" VALUE=\"1\" $GEO_CHECKED> <!$GEO_COMMENT END> $GEO_NOBREAK $GEO_HIDDEN",
        "$GEO_INSERT x $GEO_RETURN $GEO_SELECTED $GEO_USERDEF $GEO_OPTION $GEO_geo_IF $$GEO_LIST",
        "$GEO_SELECTE $GEO_USERDE $GEO_RETUR $GEO_HIDDE $GEO_COMMEN $GEO_CHECKE $GEO_ELS $GEO_LOO $GEO_NOBREA",
        "<a href=\"x?GEO_BACK_ID\">", "$GEO_BACK_I GEO_BACK_ID", "GEO_BACK_I", "<!$GEO_IF x><!>", "$GEO_IF <! > !<!>",
        "<!>$GEO_LOOP", "$GEO_LOOP<!", "!>$GEO_ELSE", "<!$GEO_ELSE>",
    };
    for (const std::string& line : lines) {
        const LineTags tags(line);
        EXPECT_EQ(tags.Any(), Contains(line, "$GEO_")) << line;
        EXPECT_EQ(tags.AnyGeo(), Contains(line, "GEO_")) << line;
        EXPECT_EQ(tags.AnyCall(), Contains(line, "@GEO_")) << line;
        EXPECT_EQ(tags.AnyBackId(), Contains(line, "GEO_BACK_ID")) << line;
        EXPECT_FALSE(tags.TextOnlyKnown()) << line;
        // Searched on a copy, so that the tag checks further down still use the tags as the
        // constructor left them.
        LineTags searched = tags;
        searched.LookForTextOnlyMarker(line);
        EXPECT_TRUE(searched.TextOnlyKnown()) << line;
        EXPECT_EQ(searched.TextOnly(), Contains(line, "<!>")) << line;
        for (const auto& [name, tag] : kTags) {
            // The comparison is by prefix, as in the scanner: "$GEO_OPTIONS" must hold OPTION,
            // while "$GEO_READ_HTM" must not hold READ_HTML.
            EXPECT_EQ(tags.Has(tag), Contains(line, "$GEO_" + std::string(name))) << line << " / " << name;
        }
        EXPECT_EQ(tags.HasBlockTag(), tags.Has(LineTag::kInsert) || tags.Has(LineTag::kList) ||
                                          tags.Has(LineTag::kIf) || tags.Has(LineTag::kLoop))
            << line;
    }
}

TEST(LineTags, FindTheFirstIfForTheEndTest) {
    // The ELSE in front puts the first "GEO_" at 3 and the "$GEO_IF" at 12, so a mix-up of the two
    // positions would show. The two blanks after the IF check that the whole run of them is
    // skipped.
    const std::string line = "<!$GEO_ELSE $GEO_IF  END $GEO_IF x>";
    const LineTags tags(line);
    ASSERT_TRUE(tags.Has(LineTag::kIf));
    EXPECT_EQ(tags.IfAt(), line.find("$GEO_IF"));
    EXPECT_TRUE(IsIfEndAt(line, tags.IfAt()));
    EXPECT_TRUE(IsIfEndLine(line));
    // Only the first $GEO_IF counts.
    EXPECT_FALSE(IsIfEndLine("<!$GEO_IF x> $GEO_IF END"));
    // Only two bytes are left after the blank; the three-byte comparison gets the shorter text and
    // fails without reading past the end.
    EXPECT_FALSE(IsIfEndLine("<!$GEO_IF EN"));
    // A tab counts as a blank too, and END may be the last thing on the line.
    EXPECT_TRUE(IsIfEndLine("$GEO_IF\tEND"));
}

}  // namespace
}  // namespace hodomex
