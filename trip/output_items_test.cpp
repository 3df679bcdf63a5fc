/*
 * Checks which writer an item name leads to and the exact text that reaches the page. The fixture
 * supplies the ends, the trip, the messages and a page whose output collects in one string, so a
 * test that compares the whole output clears it between writes. Trip items go through
 * TripOutputItems, base items through WriteBaseOutputItem.
 */
#include "trip/output_items.h"

#include <gtest/gtest.h>

#include "trip/result_page_fixture_for_tests.h"

namespace hodomex {
namespace {

class OutputItemsTest : public ResultPageFixture {
public:
    // The lambda reads answers through this at each call, so a test may change them after the
    // items were built.
    FormFieldSources Sources() {
        return FormFieldSources{page, Context(), messages, [this](int end) { return answers[end]; }};
    }
    EndAnswers answers[2];
};

TEST_F(OutputItemsTest, TripItemsInTheirOrder) {
    TripOutputItems items(Sources());
    ASSERT_EQ(items.Size(), 32u);
    EXPECT_EQ(items.NameAt(0).str(), "hidden");
    // Places at the borders of the groups: an entry added, dropped or moved further up shifts
    // these numbers.
    EXPECT_EQ(items.NameAt(15).str(), "origin_poi_ambig_list");
    EXPECT_EQ(items.NameAt(25).str(), "general_message");
    EXPECT_EQ(items.NameAt(30).str(), "dest_message");
    EXPECT_EQ(items.NameAt(31).str(), "hidden_reversed_ends");
}

TEST_F(OutputItemsTest, HiddenWritesTheTripPartThenTheBasePart) {
    Request("LangOpt=de");
    origin.isStatic = 1;
    origin.place.city = "BOSTON";
    TripOutputItems items(Sources());
    EXPECT_EQ(items.Write("HIDDEN"), std::optional<bool>(true));
    // Two lines, each ended by the page.
    const std::string tripPart = "<INPUT TYPE = \"hidden\" NAME = \"LangOpt\" VALUE=\"de\">\n";
    // rfind with position 0 can only match at the start, so this asks whether the output begins
    // with the trip part.
    EXPECT_EQ(output.rfind(tripPart, 0), 0u);
    // The static origin was typed, so it carries no position.
    EXPECT_NE(output.find("NAME = \"OCC\" VALUE=\"\">\n\n"), std::string::npos);
    EXPECT_EQ(output.find("OLL"), std::string::npos);
    // The blank line shows where the trip's line ends and the base's begins: the text brings one
    // newline and the page adds the other.
    EXPECT_NE(output.find(">\n\n<INPUT TYPE = \"hidden\" NAME = \"CITY_ORIGIN\" VALUE=\"BOSTON\">\n"), std::string::npos);
    EXPECT_EQ(output.substr(output.size() - 2), "\n\n");
}

TEST_F(OutputItemsTest, MessagesAlwaysWriteTheirLine) {
    origin.place.city = "BOSTON";
    destination.place.city = "ALBANY";
    TripOutputItems items(Sources());
    EXPECT_EQ(items.Write("origin_message"), std::optional<bool>(true));
    EXPECT_EQ(output, "\n");
    output.clear();
    // Set after the items were built, and the next write still sees both changes, since the
    // sources are read only when an item is written.
    answers[1].needsInput = true;
    trip.hasResult = true;  // the route server answered
    EXPECT_EQ(items.Write("dest_message"), std::optional<bool>(true));
    EXPECT_EQ(output, "m31\n");
}

TEST_F(OutputItemsTest, ListsWriteNothingWithoutCandidates) {
    TripOutputItems items(Sources());
    for (const char* item : {"origin_block_ambig_list", "dest_street_ambig_list", "origin_zip_ambig_list"}) {
        // True although no line comes out: the writer ran and found nothing to list.
        EXPECT_EQ(items.Write(item), std::optional<bool>(true)) << item;
    }
    EXPECT_EQ(output, "");
    // An unknown name gives false, a known list without candidates true, and neither touches the
    // output.
    EXPECT_FALSE(WriteBaseOutputItem("nothing_like_it", Sources()));
    EXPECT_TRUE(WriteBaseOutputItem("dest_city_ambig_list", Sources()));
    EXPECT_EQ(output, "");
}

TEST_F(OutputItemsTest, OtherLayersPlugIntoTheirItems) {
    TripOutputItems items(Sources());
    // Listed but not yet provided: nothing is written and the base is not asked.
    EXPECT_EQ(items.Write("origin_poi"), std::optional<bool>(false));
    EXPECT_EQ(items.Write("hidden_dest_map"), std::optional<bool>(false));
    EXPECT_EQ(output, "");
    // The item that answered false above now has a writer, so the same call answers true and
    // writes its line.
    EXPECT_TRUE(items.Provide("hidden_dest_map", [this] { page.OutputLine("<!-- map -->"); }));
    EXPECT_EQ(items.Write("hidden_dest_map"), std::optional<bool>(true));
    EXPECT_EQ(output, "<!-- map -->\n");
    EXPECT_FALSE(items.Provide("no_such_item", [] {}));
    // Names the trip does not list go to the application base.
    EXPECT_EQ(items.Write("origin_city"), std::nullopt);
}

TEST_F(OutputItemsTest, BaseItems) {
    origin.place.city = "BOSTON";
    destination.place.state = "NY";
    // A static end shows its state as plain text, hence the bare "NY" below instead of an input
    // field.
    destination.isStatic = 1;
    ASSERT_TRUE(WriteBaseOutputItem("origin_city", Sources()));
    ASSERT_TRUE(WriteBaseOutputItem("dest_state", Sources()));
    // Mixed case still finds the item, and the origin has no state, so its input has an empty
    // value.
    ASSERT_TRUE(WriteBaseOutputItem("Origin_State", Sources()));
    EXPECT_EQ(output,
              "<INPUT TYPE=TEXT NAME=CITY_ORIGIN VALUE=\"BOSTON\" SIZE=20 MAXLENGTH=30>\n\n"
              "NY\n\n"
              "<INPUT TYPE=TEXT NAME=STATE_ORIGIN VALUE=\"\" SIZE=6 MAXLENGTH=2>\n\n");
    output.clear();
    ASSERT_TRUE(WriteBaseOutputItem("dest_message", Sources()));
    EXPECT_EQ(output, "m1<BR>\n\n");
}

TEST_F(OutputItemsTest, GeneratedTextIsNotExpandedAgain) {
    // A request value that looks like template code stays text in the page.
    origin.place.address1 = "$GEO_IMAGE @GEO_URL_ENCODE(\"x\")";
    TripOutputItems items(Sources());
    items.Write("origin_addr");
    // The page expands variables in each line it is given, so the dollar and at signs must already
    // be character references by then. The quotes are escaped too, which keeps the value inside
    // its attribute.
    EXPECT_EQ(output,
              "<INPUT TYPE=TEXT NAME=ADDR_ORIGIN VALUE=\"&#36;GEO_IMAGE &#64;GEO_URL_ENCODE(&quot;x&quot;)\" "
              "SIZE=20 MAXLENGTH=30>\n\n");
}

}  // namespace
}  // namespace hodomex
