/*
 * Checks, largely byte for byte, the hidden INPUT fields that carry a request's options and the
 * two trip ends into the next form. The cases fill LocationInput, FormFields or CZLTrek values by
 * hand, pass them to the writer functions and compare the returned text, so a change of spacing,
 * letter case, quoting or field order fails them even where a browser would read the same form.
 * StaticOrigin supplies the filled place that several cases share; it returns a new value on each
 * call, so a case may alter its own without affecting the others.
 */
#include "trip/hidden_fields.h"

#include <gtest/gtest.h>

#include "trip/route_options.h"

namespace hodomex {
namespace {

// Nothing in the value names a side, so a case may pass it as either end; the writers take the
// field names from the argument's position.
LocationInput StaticOrigin() {
    LocationInput origin;
    origin.isStatic = 1;
    origin.place.address1 = "123 Main St";
    origin.place.city = "BOSTON";
    origin.place.state = "MA";
    origin.place.postalCode = "02108";
    origin.place.country = "US";
    origin.place.position = LatLng(42.35843, -71.05977);
    origin.positionGiven = 1;  // the request's OLL
    return origin;
}

TEST(HiddenFields, PositionsAreTruncatedTowardZero) {
    // Degrees are scaled by 10000 and the fraction is dropped: 42.35843 becomes 423584.3, then
    // 423584, and -71.05977 becomes -710597.7, then -710597. Rounding or flooring would give
    // -710598 instead.
    EXPECT_EQ(PositionField(LatLng(42.35843, -71.05977)).str(), "423584,-710597");
    // Both scaled values, -0.5 and 0.9, are below one unit and must come out as a plain 0, without
    // a minus sign.
    EXPECT_EQ(PositionField(LatLng(-0.00005, 0.00009)).str(), "0,0");
    EXPECT_EQ(PositionField(LatLng(10.0, -20.0)).str(), "100000,-200000");
}

TEST(HiddenFields, StaticOriginCarriesItsPlaceInBothParts) {
    FormFields fields;
    // LangOpt and style come back with the values sent, but DetailedNarr=0 comes back as 1.
    fields.ParseInput("LangOpt=fr&DetailedNarr=0&style=1");
    const LocationInput origin = StaticOrigin();
    const LocationInput destination;
    EXPECT_EQ(TripHiddenFields(fields, origin, destination).str(),
              "<INPUT TYPE = \"hidden\" NAME = \"LangOpt\" VALUE=\"fr\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"DetailedNarr\" VALUE=\"1\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"style\" VALUE=\"1\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"ADDR_ORIGIN\" VALUE=\"123 Main St\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"ZO\" VALUE=\"02108\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"OCC\" VALUE=\"US\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"OLL\" VALUE=\"423584,-710597\">\n");
    // City, state and the static flag belong to this second part, the remaining place fields to
    // the first. The space after VALUE= in STATIC_ORIGIN is part of the expected text and has no
    // counterpart in STATIC_DESTINATION.
    EXPECT_EQ(BaseHiddenFields(origin, destination).str(),
              "<INPUT TYPE = \"hidden\" NAME = \"CITY_ORIGIN\" VALUE=\"BOSTON\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"STATE_ORIGIN\" VALUE=\"MA\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"STATIC_ORIGIN\" VALUE= \"1\">\n");
}

TEST(HiddenFields, StaticDestinationAndEmptyRequest) {
    FormFields fields;
    // The same place now stands at the other end, so its postal code, country and position must
    // appear as ZD, DCC and DLL instead of ZO, OCC and OLL.
    LocationInput destination = StaticOrigin();
    const LocationInput origin;
    EXPECT_EQ(TripHiddenFields(fields, origin, destination).str(),
              "<INPUT TYPE = \"hidden\" NAME = \"ADDR_DESTINATION\" VALUE=\"123 Main St\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"ZD\" VALUE=\"02108\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"DCC\" VALUE=\"US\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"DLL\" VALUE=\"423584,-710597\">\n");
    EXPECT_EQ(BaseHiddenFields(origin, destination).str(),
              "<INPUT TYPE = \"hidden\" NAME = \"CITY_DESTINATION\" VALUE=\"BOSTON\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"STATE_DESTINATION\"  VALUE=\"MA\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"STATIC_DESTINATION\" VALUE=\"1\">\n");
    // Only the flag changes here; place and position stay filled, which shows that the flag alone
    // decides whether both parts write this end.
    destination.isStatic = 0;
    EXPECT_EQ(TripHiddenFields(fields, origin, destination).str(), "");
    EXPECT_EQ(BaseHiddenFields(origin, destination).str(), "");
}

TEST(HiddenFields, EndsAsAddressesOrChosenPois) {
    LocationInput origin = StaticOrigin();
    LocationInput destination;
    destination.poiCategory = "Dining";
    // The commas here and in the address are data, while DPL uses commas to separate its parts.
    // Each is therefore written as two hyphens, so the value still splits into position, name,
    // address, city and state. The apostrophe becomes an HTML entity.
    destination.poiName = "Joe's Diner, Inc.";
    destination.place.address1 = "1 Main St, Rear";
    destination.place.city = "Springfield";
    destination.place.state = "IL";
    // Inside DPL the two numbers are joined by an underscore, since a comma would split the
    // position: 39.78172 and -89.65018 give 397817_-896501. The position is written although
    // positionGiven is not set for this end.
    destination.place.position = LatLng(39.78172, -89.65018);
    EXPECT_EQ(HiddenEnds(origin, destination).str(),
              "<INPUT TYPE=\"HIDDEN\" NAME=\"ADDR_ORIGIN\" VALUE=\"123 Main St\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"CITY_ORIGIN\" VALUE=\"BOSTON\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"STATE_ORIGIN\" VALUE=\"MA\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"ZO\" VALUE=\"02108\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"OCC\" VALUE=\"US\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"OLL\" VALUE=\"423584,-710597\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"DPC\" VALUE=\"Dining\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"DPL\" "
              "VALUE=\"397817_-896501,Joe&#39;s Diner-- Inc.,1 Main St-- Rear,Springfield,IL\">\n");
}

// A typed place has no position of its own (it reads as 0,0): a position
// field written for it would be taken as the place's position by the next
// request. A position is carried when the request gave one: as OLL, as a
// chosen POI, or with a place chosen from a list.
TEST(HiddenFields, PositionsOnlyWhereTheRequestGaveThem) {
    LocationInput typed;
    typed.place.city = "BOSTON";
    typed.place.state = "MA";
    typed.inputKind = kInputCityState;
    LocationInput chosen = typed;
    chosen.inputKind = kInputLocated;  // OCAL, OSAL
    chosen.place.position = LatLng(42.35843, -71.05977);
    // Both ends are written by one call, so the text must lack OLL for the typed origin and still
    // hold DLL for the chosen destination. Searching for the fields leaves the rest of the text
    // unchecked.
    const std::string ends = HiddenEnds(typed, chosen).str();
    EXPECT_EQ(ends.find("NAME=\"OLL\""), std::string::npos) << ends;
    EXPECT_NE(ends.find("<INPUT TYPE=\"HIDDEN\" NAME=\"DLL\" VALUE=\"423584,-710597\">\n"), std::string::npos) << ends;

    // Making the typed end static brings out its address, postal code and country fields even when
    // they have no content, but still no OLL, because being static does not count as having been
    // given a position.
    typed.isStatic = 1;
    FormFields fields;
    EXPECT_EQ(TripHiddenFields(fields, typed, LocationInput()).str(),
              "<INPUT TYPE = \"hidden\" NAME = \"ADDR_ORIGIN\" VALUE=\"\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"ZO\" VALUE=\"\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"OCC\" VALUE=\"\">\n");
    // A postal code typed beside a list's choice makes the end geocoded.
    chosen.inputKind = kInputGeocode;
    // The coordinates are still those of the chosen place, so the answer follows from the input
    // kind and the flag, not from the position being nonzero.
    EXPECT_FALSE(HasGivenPosition(chosen));
    chosen.positionGiven = 1;  // OLL
    EXPECT_TRUE(HasGivenPosition(chosen));
}

// The way back: each end's fields under the other end's names, a chosen
// POI with its category and place.
TEST(HiddenFields, ReversedEndsChangeSides) {
    LocationInput origin;
    origin.poiCategory = "Airports";
    origin.poiName = "Three Rivers Municipal Airport";
    origin.place.position = LatLng(41.9569, -85.5938);
    // The flag is set, yet no separate DLL field is expected: a chosen POI carries its position
    // inside DPL.
    origin.positionGiven = 1;
    LocationInput destination;
    destination.place.city = "KALAMAZOO";
    destination.place.state = "MI";
    // The destination's city becomes CITY_ORIGIN and the origin's POI becomes DPC and DPL, but the
    // origin fields are still written first. The three commas ending DPL keep the places of the
    // missing address, city and state.
    EXPECT_EQ(ReversedHiddenEnds(origin, destination).str(),
              "<INPUT TYPE=\"HIDDEN\" NAME=\"ADDR_ORIGIN\" VALUE=\"\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"CITY_ORIGIN\" VALUE=\"KALAMAZOO\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"STATE_ORIGIN\" VALUE=\"MI\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"ZO\" VALUE=\"\">\n"
              "<INPUT TYPE = \"hidden\" NAME = \"OCC\" VALUE=\"\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"DPC\" VALUE=\"Airports\">\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"DPL\" VALUE=\"419569_-855938,Three Rivers Municipal Airport,,,\">\n");
}

TEST(HiddenFields, TrekOptionsThatAreSet) {
    CZLTrek trek;
    // The expected text also has avoid_lmtd_access, although no flag of that name is set; the next
    // check shows that avoiding major highways alone does not bring it out.
    trek.SetFlags(kTrekShortest | kTrekAvoidMajorHighways | kTrekAvoidMinorHighways | kTrekAvoidTollRoads);
    EXPECT_EQ(HiddenTrekOptions(trek).str(),
              "<INPUT TYPE=\"HIDDEN\" NAME=\"route_type\" VALUE=\"shortest\"><BR>\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"avoid_mj_hwy\" VALUE=\"1\"><BR>\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"avoid_mn_hwy\" VALUE=\"1\"><BR>\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"avoid_toll_roads\" VALUE=\"1\"><BR>\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"avoid_lmtd_access\" VALUE=\"1\"><BR>\n");
    // SetFlags replaces the whole set: the minor highway and toll road fields of the previous
    // check must be gone.
    trek.SetFlags(kTrekFastest | kTrekAvoidMajorHighways);
    EXPECT_EQ(HiddenTrekOptions(trek).str(),
              "<INPUT TYPE=\"HIDDEN\" NAME=\"route_type\" VALUE=\"fastest\"><BR>\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"avoid_mj_hwy\" VALUE=\"1\"><BR>\n");
    trek.SetFlags(kTrekFastest | kTrekBestStopOrder);
    EXPECT_EQ(HiddenTrekOptions(trek).str(),
              "<INPUT TYPE=\"HIDDEN\" NAME=\"route_type\" VALUE=\"fastest\"><BR>\n"
              "<INPUT TYPE=\"HIDDEN\" NAME=\"best_order\" VALUE=\"1\"><BR>\n");
    trek.SetFlags(0);
    EXPECT_EQ(HiddenTrekOptions(trek).str(), "");
}

TEST(HiddenFields, AvoidAndRouteTypeFromTheRequest) {
    FormFields fields;
    // Names are matched without regard to case and written in lower case, in the writer's own
    // order rather than the request's. The value "on" becomes 1, and avoid_lmtd_access yields no
    // field here.
    fields.ParseInput("avoid_ferry=on&avoid_lmtd_access=1&AVOID_MJ_HWY=1&route_type=%22x");
    EXPECT_EQ(HiddenAvoidFields(fields).str(),
              "<INPUT TYPE=\"HIDDEN\"  NAME=\"avoid_mj_hwy\" VALUE=\"1\" >\n"
              "<INPUT TYPE=\"HIDDEN\"  NAME=\"avoid_ferry\" VALUE=\"1\" >\n");
    // %22 is decoded to a quotation mark on parsing and must be escaped again on output, or it
    // would end the VALUE attribute early.
    EXPECT_EQ(HiddenRouteType(fields).str(), "<INPUT TYPE=\"HIDDEN\"  NAME=\"route_type\" VALUE=\"&quot;x\" >\n");
    fields.ParseInput("");
    EXPECT_EQ(HiddenAvoidFields(fields).str(), "");
    EXPECT_EQ(HiddenRouteType(fields).str(), "");
}

}  // namespace
}  // namespace hodomex
