/*
 * Pins the exact HTML of the selection lists and the rule that filters the street list. The
 * fixture tests add result locations in order, so the first one added answers for end 0 and the
 * second for end 1. They hang candidates on those locations and read each list back as text. The
 * two plain tests call the option text and the agreement rule directly on places and need no trip
 * at all.
 */
#include "trip/candidate_lists.h"

#include <gtest/gtest.h>

#include "trip/result_page_fixture_for_tests.h"

namespace hodomex {
namespace {

using CandidateLists = ResultPageFixture;

// Address 1, state and several other texts stay empty between the filled ones, so the expected
// text also shows that a gap leaves no doubled ", ".
TEST(CandidateOptionText, FirstEightNonEmptyTextsUpperCased) {
    Place place;
    place.name = "Joe's";
    place.address2 = "suite 4";
    place.city = "Boston";
    place.country = "us";
    place.phone = "555";  // past the first eight texts
    place.var1 = "x";
    EXPECT_EQ(CandidateOptionText(place).str(), "JOE'S, SUITE 4, BOSTON, US");
    // With nothing to join the text is empty, not a row of separators.
    EXPECT_EQ(CandidateOptionText(Place()).str(), "");
}

// The value and the text of an option treat the same candidate differently: the value keeps the
// case and an empty slot for each missing field, the text does neither.
TEST_F(CandidateLists, PlaceListCarriesEachCandidateRecord) {
    auto first = Candidate("1 Main St", "Boston", "MA");
    // Upper-casing has to come before escaping: the text is "&lt;B&gt;", while the other order
    // would give "&LT;B&GT;".
    auto second = Candidate("<b>", "", "");
    EXPECT_EQ(PlaceSelectList("OSAL", {first.get(), second.get()}).str(),
              "<SELECT name=OSAL>\n"
              "<OPTION VALUE=\"$1 Main St$$Boston$MA$$$$$$$$$$0$0$0.000000$0$0$\">1 MAIN ST, BOSTON, MA</OPTION>\n"
              "<OPTION VALUE=\"$&lt;b&gt;$$$$$$$$$$$$$0$0$0.000000$0$0$\">&lt;B&gt;</OPTION>\n"
              "</SELECT>\n");
    // The bare list writer still writes the frame for an empty vector. Leaving the list out
    // altogether is up to the per-end functions.
    EXPECT_EQ(PlaceSelectList("DCAL", {}).str(), "<SELECT name=DCAL>\n</SELECT>\n");
    // The option value reads back as the same place.
    Place read;
    ReadOptionValue(WriteOptionValue(*first), read);
    EXPECT_TRUE(read.IsEqual(*first));
}

// Covers both ways an end can lack candidates: first no result location, then a location whose
// candidate list is empty.
TEST_F(CandidateLists, NothingWithoutCandidates) {
    const Place entered;
    EXPECT_EQ(CityCandidateList(trip, 0).str(), "");
    EXPECT_EQ(StreetCandidateList(trip, 1, entered).str(), "");
    EXPECT_EQ(PostalCodeCandidateList(trip, 0).str(), "");
    EXPECT_EQ(BlockCandidateList(trip, kRouteAmbiguous, 0).str(), "");
    AddResultLocation(kLocationCityAmbiguous);  // a location without candidates
    EXPECT_EQ(CityCandidateList(trip, 0).str(), "");
}

TEST_F(CandidateLists, CityListHasEveryCandidate) {
    // Only fills end 0, so that the candidates added next belong to the destination.
    AddResultLocation(kLocationResolved);
    TrekLocation& destination = AddResultLocation(kLocationCityAmbiguous);
    destination.GetCandidates().Append(Candidate("", "Springfield", "IL"));
    destination.GetCandidates().Append(Candidate("", "Springfield", "MA"));
    const std::string list = CityCandidateList(trip, 1).str();
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(list.rfind("<SELECT name=DCAL>\n", 0), 0u);
    EXPECT_NE(list.find(">SPRINGFIELD, IL</OPTION>\n"), std::string::npos);
    // Including the closing tag proves that the second candidate is also the last option, in the
    // order it was appended.
    EXPECT_NE(list.find(">SPRINGFIELD, MA</OPTION>\n</SELECT>\n"), std::string::npos);
    EXPECT_EQ(CityCandidateList(trip, 0).str(), "");
}

// Each row sets only the fields it is about and leaves the others empty. State and postal code
// count only when both sides have them, but an entered country must be matched.
TEST(CandidateFilter, StreetCandidatesAgreeWithTheEntry) {
    struct Case {
        // The row's own source line, printed on failure, since the rows have no names.
        int line;
        const char* enteredState;
        const char* enteredPostal;
        const char* enteredCountry;
        const char* state;
        const char* postal;
        const char* country;
        bool agrees;
    };
    const Case cases[] = {
        {__LINE__, "ma", "", "", "MA", "", "", true},
        {__LINE__, "ma", "", "", "NH", "", "", false},
        {__LINE__, "ma", "", "", "", "", "", true},  // a candidate without a state is kept
        {__LINE__, "", "", "", "NH", "", "", true},
        {__LINE__, "", "02134", "", "", "02134", "", true},
        {__LINE__, "", "02134", "", "", "02135", "", false},
        {__LINE__, "", "02134", "", "", "", "", true},
        {__LINE__, "", "", "US", "", "", "us", true},
        {__LINE__, "", "", "US", "", "", "CA", false},
        {__LINE__, "", "", "US", "", "", "", false},  // an empty country does not agree
        {__LINE__, "", "", "", "", "", "CA", true},
    };
    for (const Case& c : cases) {
        Place entered;
        entered.state = c.enteredState;
        entered.postalCode = c.enteredPostal;
        entered.country = c.enteredCountry;
        Place candidate;
        candidate.state = c.state;
        candidate.postalCode = c.postal;
        candidate.country = c.country;
        EXPECT_EQ(AgreesWithEntry(candidate, entered), c.agrees) << "line " << c.line;
    }
}

TEST_F(CandidateLists, StreetListLeavesOutCandidatesOfAnotherState) {
    TrekLocation& origin = AddResultLocation(kLocationStreetAmbiguous);
    origin.GetCandidates().Append(Candidate("1 Main St", "Boston", "MA"));
    origin.GetCandidates().Append(Candidate("1 Main St", "Nashua", "NH"));
    origin.GetCandidates().Append(Candidate("1 Main St", "Nowhere", ""));
    Place entered;
    // Lower case on purpose: "ma" must still match the candidate's "MA".
    entered.state = "ma";
    const std::string list = StreetCandidateList(trip, 0, entered).str();
    EXPECT_EQ(list.rfind("<SELECT name=OSAL>\n", 0), 0u);
    EXPECT_NE(list.find("BOSTON"), std::string::npos);
    EXPECT_EQ(list.find("NASHUA"), std::string::npos);
    // The candidate without a state stays in the list, because only two given and different states
    // disagree.
    EXPECT_NE(list.find("NOWHERE"), std::string::npos);
    // Built afresh on each call.
    EXPECT_EQ(StreetCandidateList(trip, 0, entered).str(), list);
}

TEST_F(CandidateLists, PostalCodeList) {
    AddResultLocation(kLocationResolved);
    TrekLocation& destination = AddResultLocation(kLocationZipAmbiguous);
    // The fourth argument is the postal code, the one text this list uses.
    destination.GetCandidates().Append(Candidate("", "", "", "02134"));
    destination.GetCandidates().Append(Candidate("", "", "", "02135"));
    EXPECT_EQ(PostalCodeCandidateList(trip, 1).str(),
              "<SELECT name=ZD>\n<OPTION VALUE=\"02134\">02134</OPTION>\n<OPTION VALUE=\"02135\">02135</OPTION>\n"
              "</SELECT>\n");
}

TEST_F(CandidateLists, BlockListCanBeWrittenTwice) {
    TrekLocation& origin = AddResultLocation(kLocationBlockAmbiguous);
    origin.GetCandidates().Append(Candidate("100-199 Main St", "Boston", "ma"));
    origin.GetCandidates().Append(Candidate("200-299 Main St", "Boston", "ma"));
    const char* expected =
        "<SELECT name=ORIGIN_BLOCK_AMBIG_LIST>\n"
        "<OPTION>100-199 MAIN ST,BOSTON,MA</OPTION>\n"
        "<OPTION>200-299 MAIN ST,BOSTON,MA</OPTION>\n"
        "</SELECT>\n";
    // The first pass ends when the cursor reaches 2, past both candidates, and goes back to 0.
    // Without that step the second call would start at 2 and write a list without options.
    EXPECT_EQ(BlockCandidateList(trip, kRouteAmbiguous, 0).str(), expected);
    EXPECT_EQ(BlockCandidateList(trip, kRouteAmbiguous, 0).str(), expected);
    // Candidates are offered only while the route is ambiguous.
    EXPECT_EQ(BlockCandidateList(trip, kRouteFailure, 0).str(), "<SELECT name=ORIGIN_BLOCK_AMBIG_LIST>\n</SELECT>\n");
}

}  // namespace
}  // namespace hodomex
