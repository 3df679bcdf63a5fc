#include "base/form_fields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace hodomex {
namespace {

std::map<std::string, std::string> Stored(const std::string& input) {
    FormFields fields;
    fields.ParseInput(String(input));
    std::map<std::string, std::string> stored;
    for (const auto& [name, value] : fields.Fields()) stored[name] = value.str();
    return stored;
}

TEST(FormFields, Decoding) {
    using Map = std::map<std::string, std::string>;
    struct Case {
        const char* input;
        Map expected;
    };
    // An empty name or an empty value leaves no field, and a repeated name keeps its last value.
    // In "v=a+b%2Bc%zz" the '+' turns into a space but the decoded %2B stays a plus, so the '+'
    // replacement must not run on decoded text; %zz is not hexadecimal and stays as it is.
    const Case cases[] = {
        {"a=1&a=2", {{"a", "2"}}},
        {"A=1", {{"a", "1"}}},
        {"x=&y=2&=3&z", {{"y", "2"}}},
        {"v=a+b%2Bc%zz", {{"v", "a b+c%zz"}}},
        {"a%20b=1", {{"a%20b", "1"}}},  // names are not percent-decoded
        {"a+b=1", {{"a b", "1"}}},      // but '+' becomes a space everywhere
        {"k=%41%4a%4A%7e", {{"k", "AJJ~"}}},
        {"k=100%", {{"k", "100%"}}},
        {"k=%4", {{"k", "%4"}}},
        {"&&k=1&&", {{"k", "1"}}},
        {"k=a=b", {{"k", "a"}}},  // further '=' pieces are ignored
        {"Link=Trip&LINK=x", {{"link", "x"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Stored(c.input), c.expected) << c.input;
}

// A NUL byte, raw (a POST body) or as %00 (in a value), is dropped; a name
// is not decoded, so its %00 stays three characters.
TEST(FormFields, NulBytesAreDropped) {
    using namespace std::string_literals;
    using Map = std::map<std::string, std::string>;
    const std::pair<std::string, Map> cases[] = {
        {"CITY_ORIGIN=Bos%00ton", {{"city_origin", "Boston"}}},
        {"k=%00a%00%00b%00", {{"k", "ab"}}},
        {"CITY\0_ORIGIN=Bos\0ton&\0x\0=\0" "1"s, {{"city_origin", "Boston"}, {"x", "1"}}},
        {"a=%00&b=\0&\0=1&c=%00%00+"s, {{"c", " "}}},  // nothing left of a name or a value
        {"n%00=1", {{"n%00", "1"}}},
        {"k=%000", {{"k", "0"}}},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(Stored(input), expected) << input;
        FormFields fields;
        fields.ParseInput(String(input));
        EXPECT_EQ(fields.RawText().str().find('\0'), std::string::npos) << input;
    }
    EXPECT_EQ(PercentDecode("a%00b%41"), "abA");
}

TEST(FormFields, RawTextAndClearing) {
    FormFields fields;
    fields.ParseInput("a=1+2&b=3");
    EXPECT_EQ(fields.RawText().str(), "a=1 2&b=3");
    fields.ParseInput("c=4");
    // A second parse replaces the fields of the first instead of adding to them.
    EXPECT_FALSE(fields.HasField("a"));
    EXPECT_TRUE(fields.HasField("c"));
}

TEST(FormFields, IterationInAscendingByteOrder) {
    FormFields fields;
    fields.ParseInput("zeta=1&Alpha=2&_x=3&B=4");
    std::string order;
    for (const auto& entry : fields.Fields()) order += entry.first + " ";
    // Names are ordered in their lower-case form: '_' (0x5F) sorts before 'a' (0x61), whereas an
    // upper-case "Alpha" (0x41) would have come first.
    EXPECT_EQ(order, "_x alpha b zeta ");
}

TEST(FormFields, LookupTrimsAndIgnoresCaseOfTheName) {
    FormFields fields;
    // The value decodes to a space, a tab, "Boston", a carriage return, a line feed and two kinds
    // of blank end, so trimming has to cover more than spaces.
    fields.ParseInput("CITY_ORIGIN=%20%09Boston%0D%0A+&e=%20");
    String value = "stale";
    EXPECT_TRUE(fields.GetField("City_Origin", value));
    EXPECT_EQ(value.str(), "Boston");
    // A value of blanks only is present, and empty after trimming.
    EXPECT_TRUE(fields.GetField("e", value));
    EXPECT_EQ(value.str(), "");
    EXPECT_FALSE(fields.GetField("missing", value));
    EXPECT_EQ(value.str(), "");
}

TEST(FormFields, LookupInAnyCaseFindsEveryStoredName) {
    // Names whose order changes with the case of their letters ('_' lies
    // between the upper and the lower case letters), prefixes of each
    // other, and bytes past ASCII: a look-up in any case must land where
    // the lower-case name is stored.
    const char* const names[] = {"_", "a_", "a", "ab", "abc", "b", "zz", "z_z", "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89x", "m1", "m10", "m2"};
    FormFields fields;
    for (const char* name : names) fields.SetField(name, String(name));
    for (const char* name : names) {
        std::string upper = name;
        for (char& c : upper) c = AsciiUpper(c);
        String value;
        EXPECT_TRUE(fields.GetField(upper.c_str(), value)) << upper;
        EXPECT_EQ(value.str(), name) << upper;
        EXPECT_TRUE(fields.HasField(name)) << name;
    }
    for (const char* absent : {"", "A_B", "AB_", "m", "M3", "ZZZ", "\xc3\xa9"}) {
        EXPECT_FALSE(fields.HasField(absent)) << absent;
    }
}

TEST(FormFields, SetFieldStoresUnderTheLowerCaseName) {
    FormFields fields;
    fields.SetField("OCC", "US");
    EXPECT_EQ(fields.Fields().count("occ"), 1u);
    String value;
    EXPECT_TRUE(fields.GetField("occ", value));
    EXPECT_EQ(value.str(), "US");
}

TEST(FormFields, Aliases) {
    struct Case {
        const char* name;
        bool found;
        const char* alias;
    };
    // A numbered name moves its number behind the short form, as "POI12zip" gives "pzp12". With
    // "var" there are two numbers and they swap places: "POI2var3" gives "p3v2".
    const Case cases[] = {
        {"style", true, "ms"},
        {"STYLE", true, "ms"},
        {"id", true, "pid"},
        {"url", true, "ru"},  // the last row of the table
        {"poiprox", true, "ip"},  // starts with "poi" but has no suffix
        {"closest5", true, "in5"},
        {"POI12zip", true, "pzp12"},
        {"poi3CITY", true, "pcy3"},
        {"POI3country", true, "pcn3"},
        {"POI3county", true, "pct3"},
        {"POI7streetaddress", true, "psa7"},
        {"POI2var3", true, "p3v2"},
        {"POIcity", true, "pcy0"},      // no number: 0
        {"POIxyzname", true, "pnm0"},   // not a number: 0
        {"POI4iconid", true, "pcd4"},
        {"POI5lng", true, "plg5"},
        {"POI", false, ""},
        {"POI9unknown", false, ""},
        {"styles", false, ""},
        {"ms", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        String alias;
        EXPECT_EQ(FormFields::FindAlias(c.name, alias), c.found) << c.name;
        // The alias text is compared only for names that have one; for the others just the false
        // result counts.
        if (c.found) {
            EXPECT_EQ(alias.str(), c.alias) << c.name;
        }
    }
}

TEST(FormFields, LookupFallsBackToTheAlias) {
    FormFields fields;
    // "style2" is sent as well to show that a longer name does not answer a lookup of "style".
    fields.ParseInput("ms=1&pzp12=02134&style2=x");
    String value;
    EXPECT_TRUE(fields.GetField("style", value));
    EXPECT_EQ(value.str(), "1");
    EXPECT_TRUE(fields.GetField("POI12zip", value));
    EXPECT_EQ(value.str(), "02134");
    // The long name wins when both are sent.
    fields.ParseInput("ms=1&style=2");
    EXPECT_TRUE(fields.GetField("style", value));
    EXPECT_EQ(value.str(), "2");
    EXPECT_FALSE(fields.HasField("width"));
}

}  // namespace
}  // namespace hodomex
