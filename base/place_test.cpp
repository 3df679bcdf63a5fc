/*
 * Checks the in-memory behaviour of a place and its option text. FullPlace supplies a place whose
 * fields, apart from the flag word, all differ from their defaults, so a field lost in a copy,
 * reset or read can be noticed. Because IsEqual leaves some fields out, the tests compare number,
 * var texts, value and flags on their own where these matter.
 */
#include "base/place.h"

#include <gtest/gtest.h>

#include <string>

namespace hodomex {
namespace {

Place FullPlace() {
    Place place;
    place.name = "Joe's Diner";
    place.position = LatLng(40.7128, -74.006);
    place.number = 3;
    place.iconId = 17;
    place.text0 = "t0";
    place.address1 = "12 MAIN ST";
    place.address2 = "SUITE 4";
    place.city = "NEW YORK";
    place.county = "NEW YORK";
    place.state = "NY";
    place.country = "US";
    place.postalCode = "10001";
    place.phone = "555-1234";
    place.var1 = "v1";
    place.var2 = "v2";
    place.var3 = "v3";
    place.var4 = "v4";
    place.value = 2.5f;
    return place;
}

TEST(Place, Defaults) {
    const Place place;
    EXPECT_TRUE(place.name.IsEmpty());
    EXPECT_EQ(place.position, LatLng());
    EXPECT_EQ(place.number, 0);
    EXPECT_EQ(place.iconId, 0);
    EXPECT_EQ(place.value, 0.0f);
    EXPECT_EQ(place.flags, 1);
}

TEST(Place, IsEqualComparesNamePositionIconAndAddressTexts) {
    const Place base = FullPlace();

    // Changes only what equality ignores, including the case of the city, so the two must still be
    // equal.
    Place other = base;
    other.var2 = "different";
    other.number = 99;
    other.value = 7;
    other.city = "new york";
    EXPECT_TRUE(base.IsEqual(other)) << "var 2, number, value and the case of a text are not compared";

    struct Change {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*apply)(Place&);
    };
    const Change changes[] = {
        {"name", [](Place& p) { p.name = "x"; }},
        {"latitude", [](Place& p) { p.position = LatLng(40.7129, -74.006); }},
        {"icon id", [](Place& p) { p.iconId = 1; }},
        {"text 0", [](Place& p) { p.text0 = "x"; }},
        {"address 1", [](Place& p) { p.address1 = "x"; }},
        {"address 2", [](Place& p) { p.address2 = "x"; }},
        {"city", [](Place& p) { p.city = "x"; }},
        {"county", [](Place& p) { p.county = "x"; }},
        {"state", [](Place& p) { p.state = "x"; }},
        {"country", [](Place& p) { p.country = "x"; }},
        {"postal code", [](Place& p) { p.postalCode = "x"; }},
        {"phone", [](Place& p) { p.phone = "x"; }},
    };
    for (const Change& change : changes) {
        // A fresh copy for each change, so exactly one field differs from the base and a failure
        // points to that field.
        Place changed = base;
        change.apply(changed);
        EXPECT_FALSE(base.IsEqual(changed)) << change.what;
    }
}

TEST(Place, AssignmentCopiesEverythingButTheFlagWord) {
    Place source = FullPlace();
    source.flags = 7;
    Place target;
    // Source and target both hold something other than 1, so a 1 afterwards can come neither from
    // copying nor from leaving the old flag word alone.
    target.flags = 9;
    target = source;
    EXPECT_EQ(target.flags, 1);
    EXPECT_TRUE(target.IsEqual(source));
    EXPECT_EQ(target.number, 3);
    EXPECT_EQ(target.var4.str(), "v4");
    EXPECT_EQ(target.value, 2.5f);

    // The copy constructor goes through the assignment operator, so the flag word follows the same
    // rule here.
    const Place copy(source);
    EXPECT_EQ(copy.flags, 1);
    EXPECT_EQ(copy.var1.str(), "v1");
}

TEST(Place, ResetRestoresDefaults) {
    Place place = FullPlace();
    place.flags = 0;
    place.Reset();
    // Does not cover var texts, value or flags, which the lines below check.
    EXPECT_TRUE(place.IsEqual(Place()));
    EXPECT_EQ(place.var3.str(), "");
    EXPECT_EQ(place.flags, 1);
    EXPECT_EQ(place.value, 0.0f);
}

TEST(PlaceOptionValue, DefaultPlaceText) {
    // Fourteen empty texts leave fourteen '$' in a row. The value has six decimals because that is
    // the default precision of "%f".
    EXPECT_EQ(WriteOptionValue(Place()).str(), std::string(14, '$') + "0$0$0.000000$0$0$");
}

TEST(PlaceOptionValue, FieldOrder) {
    // The county comes after the postal code, and text 0 is last before the numbers. The position
    // 40.7128, -74.006 is written as 407128 and -740060.
    EXPECT_EQ(WriteOptionValue(FullPlace()).str(),
              "Joe's Diner$12 MAIN ST$SUITE 4$NEW YORK$NY$10001$NEW YORK$US$555-1234$v1$v2$v3$v4$t0$"
              "3$17$2.500000$407128$-740060$");
}

TEST(PlaceOptionValue, RoundTrip) {
    for (const Place& original : {Place(), FullPlace()}) {
        // Starting from a full place matters for the default original: anything the read failed to
        // replace would remain visible.
        Place read = FullPlace();  // every field is replaced
        read.var1 = "stale";
        ReadOptionValue(WriteOptionValue(original), read);
        EXPECT_TRUE(read.IsEqual(original));
        EXPECT_EQ(read.number, original.number);
        // Exact comparison works because 0 and 2.5 have exact binary forms and survive six printed
        // decimals.
        EXPECT_EQ(read.value, original.value);
        EXPECT_EQ(read.var1.str(), original.var1.str());
        EXPECT_EQ(read.var4.str(), original.var4.str());
        // Writing the result again also covers the fields not compared above, such as var 2 and
        // var 3.
        EXPECT_EQ(WriteOptionValue(read).str(), WriteOptionValue(original).str());
    }
}

TEST(PlaceOptionValue, TextWithoutDollarFillsEveryText) {
    Place place = FullPlace();
    // With no '$' the reader does not advance, so the number fields also get "abc", which converts
    // to 0.
    ReadOptionValue("abc", place);
    for (const String* text : {&place.name, &place.address1, &place.address2, &place.city, &place.state,
                               &place.postalCode, &place.county, &place.country, &place.phone, &place.var1,
                               &place.var2, &place.var3, &place.var4, &place.text0}) {
        EXPECT_EQ(text->str(), "abc");
    }
    EXPECT_EQ(place.number, 0);
    EXPECT_EQ(place.iconId, 0);
    EXPECT_EQ(place.value, 0.0f);
    EXPECT_EQ(place.position, LatLng());
}

TEST(PlaceOptionValue, ShortTextRepeatsItsLastField) {
    // After "a$b$" the remaining "7" is read by every later field.
    Place place;
    // The first two reads take "a" and "b"; the other seventeen, twelve texts and five numbers,
    // all get "7". As a latitude, 7 units are 0.0007 degree.
    ReadOptionValue("a$b$7", place);
    EXPECT_EQ(place.name.str(), "a");
    EXPECT_EQ(place.address1.str(), "b");
    EXPECT_EQ(place.text0.str(), "7");
    EXPECT_EQ(place.number, 7);
    EXPECT_EQ(place.iconId, 7);
    EXPECT_FLOAT_EQ(place.value, 7.0f);
    EXPECT_FLOAT_EQ(place.position.Latitude(), 0.0007f);
}

TEST(PlaceOptionValue, OutOfRangePositionStaysInvalid) {
    Place place;
    // 950000 is 95 degrees. The reader keeps it as it is, which lets the range check reject it.
    ReadOptionValue(std::string(14, '$') + "0$0$0$950000$100$", place);
    EXPECT_FALSE(place.HasValidPosition());
    // Both values lie exactly on a limit, and the limits are allowed.
    ReadOptionValue(std::string(14, '$') + "0$0$0$-900000$1800000$", place);
    EXPECT_TRUE(place.HasValidPosition());
    // Just beyond the limit, at -180.01 degrees, with a latitude that is in range.
    ReadOptionValue(std::string(14, '$') + "0$0$0$0$-1800100$", place);
    EXPECT_FALSE(place.HasValidPosition());
}

}  // namespace
}  // namespace hodomex
