/*
 * Checks the comma form of a place in both directions, and that texts of another shape are refused
 * and then read as option values.
 */
#include "base/poi_place_field.h"

#include <gtest/gtest.h>

namespace hodomex {
namespace {

Place Diner() {
    Place place;
    // A comma here and in the address exercises the escaping in both escaped parts.
    place.name = "Joe's Diner, Inc.";
    place.address1 = "1 Main St, Rear";
    place.city = "Springfield";
    place.state = "IL";
    place.position = LatLng(39.7817, -89.6501);
    return place;
}

TEST(PoiPlaceField, CommaFormText) {
    EXPECT_EQ(WritePoiPlaceField(Diner()).str(), "397817_-896501,Joe's Diner-- Inc.,1 Main St-- Rear,Springfield,IL");
}

TEST(PoiPlaceField, CommaFormReadsBack) {
    Place read;
    // The comma form carries no var texts, so this is cleared only by the reset inside the reader.
    read.var1 = "stale";
    ReadPoiPlaceField(WritePoiPlaceField(Diner()), read);
    EXPECT_TRUE(read.IsEqual(Diner()));
    EXPECT_EQ(read.name.str(), "Joe's Diner, Inc.");
    EXPECT_EQ(read.address1.str(), "1 Main St, Rear");
    EXPECT_EQ(read.var1.str(), "");
    EXPECT_TRUE(read.HasValidPosition());
}

TEST(PoiPlaceField, OtherTextsAreOptionValues) {
    const char* notCommaForms[] = {
        "abc",
        "1_2,a,b,c",            // four parts
        "1_2,a,b,c,d,e",        // six parts
        "12,a,b,c,d",           // no underscore
        "x_2,a,b,c,d",          // not a number
        "1_,a,b,c,d",
        "1_2,a$,b,c,d",         // a '$' makes it an option value
    };
    // Each text breaks one condition of the form, so each rejection has its own cause.
    for (const char* text : notCommaForms) {
        Place read;
        EXPECT_FALSE(ReadPoiCommaForm(text, read)) << text;
    }
    Place option;
    option.name = "Museum";
    option.position = LatLng(1, 2);
    Place read;
    ReadPoiPlaceField(WriteOptionValue(option), read);
    EXPECT_TRUE(read.IsEqual(option));
}

TEST(PoiPlaceField, NegativeAndSignedPositions) {
    Place read;
    // A leading plus is accepted, and the empty address still counts as a part.
    ASSERT_TRUE(ReadPoiCommaForm("-337000_+1512000,Opera,,Sydney,NSW", read));
    // Rounded, because a float cannot hold -33.7 exactly.
    EXPECT_EQ(read.position.ToRoundedIntegers(), (LatLng::Integers{-337000, 1512000}));
    EXPECT_EQ(read.address1.str(), "");
}

}  // namespace
}  // namespace hodomex
