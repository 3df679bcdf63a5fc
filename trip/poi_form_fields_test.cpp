// The POI form fields of an end: category lists, candidate lists and the
// chosen POI, word for word.
#include "trip/poi_form_fields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/html_escape.h"
#include "base/poi_place_field.h"

namespace hodomex {
namespace {

// Expected option values pass through the same escaping as the real ones, so the tests check which
// value is written and that it is escaped, not how EscapeHtml works.
std::string EscapeForTest(const std::string& text) { return EscapeHtml(String(text)).str(); }

// Holds everything a TripContext needs. A test fills the trip and its two ends first and then
// calls Write, which builds a new context for each item.
class PoiFields : public ::testing::Test {
protected:
    void SetUp() override {
        // Message 12 is the "no category" choice.
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("hodomex-poi-fields-" + std::to_string(getpid()) + ".dct")).string();
        // The process number in the file's name keeps test processes that run at the same time
        // apart.
        std::ofstream out(file);
        // Messages 0 to 11 get texts of their own, m0 to m11, so a list that took the wrong
        // message would show it.
        for (int i = 0; i < 12; ++i) out << i << ":m" << i << "\n\n";
        out << "12:-- none --\n\n";
        // Closing writes out the buffered text before Load opens the file. The file is deleted
        // only after Load has returned.
        out.close();
        messages.Load(file.c_str());
        std::filesystem::remove(file);
        trip.routePoiCategories = {{12, "Hotels", 0}, {101, "Gas Stations", 1}};
    }

    // A missing text becomes "(none)", which keeps an item that is not a POI field apart from one
    // whose text is empty.
    std::string Write(const char* item) {
        TripContext context{trip, origin, destination, flags, fields, config, errorText, 1};
        const std::optional<String> text = WritePoiFormField(item, context, messages);
        return text ? text->str() : "(none)";
    }

    // Returns an owned place, ready to be moved into a PlaceList. All candidates share city, state
    // and position, so only name and address tell them apart.
    static std::unique_ptr<Place> Candidate(const char* name, const char* address) {
        auto place = std::make_unique<Place>();
        place->name = name;
        place->address1 = address;
        place->city = "Boulder";
        place->state = "CO";
        place->position = LatLng(40.0123, -105.2705);
        return place;
    }

    MessageDictionary messages;
    TripState trip;
    LocationInput origin, destination;
    RequestFlags flags;
    FormFields fields;
    ConfiguredProgram config;
    String errorText;
};

TEST_F(PoiFields, CategoryListMarksTheChosenCategory) {
    // Lower case on purpose: the option "Hotels" must still be marked. The destination below has
    // no category, so nothing is marked there, and its item name in capitals must be recognised as
    // well.
    origin.poiCategory = "hotels";
    EXPECT_EQ(Write("origin_poi_cat_list"),
              "<SELECT name=OPC>\n<OPTION VALUE=\"null\">-- none --</OPTION>"
              "<OPTION VALUE=\"Hotels\"SELECTED\n>Hotels</OPTION>\n"
              "<OPTION VALUE=\"Gas Stations\">Gas Stations</OPTION>\n</SELECT>\n");
    EXPECT_EQ(Write("DEST_POI_CAT_LIST"),
              "<SELECT name=DPC>\n<OPTION VALUE=\"null\">-- none --</OPTION>"
              "<OPTION VALUE=\"Hotels\">Hotels</OPTION>\n"
              "<OPTION VALUE=\"Gas Stations\">Gas Stations</OPTION>\n</SELECT>\n");
    // Without any categories the "null" option remains, so the field is still sent.
    trip.routePoiCategories.clear();
    EXPECT_EQ(Write("dest_poi_cat_list"), "<SELECT name=DPC>\n<OPTION VALUE=\"null\">-- none --</OPTION></SELECT>\n");
}

TEST_F(PoiFields, CandidateListCarriesEachPoiAsAPlaceOptionValue) {
    destination.poiCategory = "Hotels";
    trip.ends[1].pois.Append(Candidate("Joe's Inn", "1 Main St"));
    // The empty address must leave no gap between name and city, and the tags in the name must
    // come out escaped.
    trip.ends[1].pois.Append(Candidate("<b>Motel</b>", ""));
    const std::string first = WriteOptionValue(*trip.ends[1].pois.At(0)).str();
    EXPECT_EQ(Write("dest_poi_ambig_list"),
              "<INPUT TYPE=\"hidden\" NAME=\"DPC\" VALUE=\"Hotels\">\n"
              "<SELECT name=DPL>\n"
              "<OPTION VALUE=\"" + EscapeForTest(first) + "\">JOE&#39;S INN, 1 MAIN ST, BOULDER, CO</OPTION>\n"
              "<OPTION VALUE=\"" + EscapeForTest(WriteOptionValue(*trip.ends[1].pois.At(1)).str()) +
              "\">&lt;B&gt;MOTEL&lt;/B&gt;, BOULDER, CO</OPTION>\n"
              "</SELECT>\n");
}

TEST_F(PoiFields, CandidatesOfAPoiListAnswerComeFirst) {
    // The route server answered the origin as a POI list (STATUS 5).
    auto location = std::make_unique<TrekLocation>();
    // Both the answer and the end's own list hold a POI for the origin, so the two checks at the
    // end show which list was used and that they are not merged.
    location->SetStatus(5);
    location->GetCandidates().Append(Candidate("Answer Inn", "2 Elm St"));
    trip.trek.AddLocation(std::move(location));
    trip.trek.AddLocation(std::make_unique<TrekLocation>());
    trip.hasResult = true;
    trip.ends[0].pois.Append(Candidate("Searched Inn", "3 Oak St"));
    origin.poiCategory = "Hotels";
    EXPECT_NE(Write("origin_poi_ambig_list").find("ANSWER INN"), std::string::npos);
    EXPECT_EQ(Write("origin_poi_ambig_list").find("SEARCHED INN"), std::string::npos);
}

TEST_F(PoiFields, WithoutCandidatesTheListSaysNoneWasFound) {
    origin.poiCategory = "Gas <Stations>";
    EXPECT_EQ(Write("origin_poi_ambig_list"), "<B>No Gas &lt;Stations&gt; found.</B>\n");
    EXPECT_EQ(Write("dest_poi_ambig_list"), "<B>No  found.</B>\n") << "no category: an empty name";
}

TEST_F(PoiFields, ChosenPoiTravelsInItsCommaForm) {
    origin.poiCategory = "Hotels";
    // Both name and address contain a comma. The hidden value turns both into "--", while the
    // visible text does so for the name only.
    origin.poiName = "Joe's Diner, Inc.";
    origin.place.address1 = "1 Main St, Suite 2";
    origin.place.city = "Boston";
    origin.place.state = "MA";
    // Four decimals are kept and the rest is cut off, not rounded: 42.35843 becomes 423584, and
    // -71.05977 becomes -710597 although -710598 would be nearer.
    origin.place.position = LatLng(42.35843, -71.05977);
    EXPECT_EQ(Write("origin_poi"),
              "<INPUT TYPE=\"hidden\" NAME=\"OPC\" VALUE=\"Hotels\">\n"
              "<INPUT TYPE=\"hidden\" NAME=\"OPL\" "
              "VALUE=\"423584_-710597,Joe&#39;s Diner-- Inc.,1 Main St-- Suite 2,Boston,MA\">\n"
              "Joe&#39;s Diner-- Inc., 1 Main St, Suite 2, Boston, MA");

    // The next request reads the same POI back.
    Place back;
    // The text has a plain apostrophe because a browser undoes the HTML escaping before it sends
    // the field. Reading turns "--" back into commas.
    ASSERT_TRUE(ReadPoiCommaForm("423584_-710597,Joe's Diner-- Inc.,1 Main St-- Suite 2,Boston,MA", back));
    EXPECT_EQ(back.name.str(), "Joe's Diner, Inc.");
    EXPECT_EQ(back.address1.str(), "1 Main St, Suite 2");
}

TEST_F(PoiFields, OtherItemsAreNotPoiFields) {
    // Names that only resemble the items, by prefix or by ending, must not match.
    EXPECT_EQ(Write("origin_addr"), "(none)");
    EXPECT_EQ(Write("origin_poi_list"), "(none)");
}

}  // namespace
}  // namespace hodomex
