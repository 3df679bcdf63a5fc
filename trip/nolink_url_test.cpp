#include "trip/nolink_url.h"

#include <gtest/gtest.h>

#include <utility>

namespace hodomex {
namespace {

FormFields Parsed(const char* query) {
    FormFields fields;
    fields.ParseInput(query);
    return fields;
}

// Names are URL-encoded as values are, except that an escape as sent is
// kept and a space is written as the '+' it was sent as: the next request
// then has the same names. Nothing can leave the attribute the query is
// written into, nor split it into attributes.
TEST(NoLinkQuery, EncodesNamesSoThatTheyComeBackTheSame) {
    struct Case {
        int line;
        const char* query;
        const char* url;
        bool sameNamesAgain;  // whether the query read again has the same names
    };
    const Case cases[] = {
        {__LINE__, "0+autofocus+onfocus=1&0;document.body.prepend(x)//=y",
         "0+autofocus+onfocus=1&0%3bdocument.body.prepend%28x%29%2f%2f=y", false},
        {__LINE__, "a b=1&c=2", "a+b=1&c=2", true},
        {__LINE__, "a\"b=1&c<d>=2&e'f=3", "a%22b=1&c%3cd%3e=2&e&#39;f=3", false},
        {__LINE__, "a%20b=1&%41=4&x%3Cy=5", "%41=4&a%20b=1&x%3cy=5", true},
        {__LINE__, "c%2=2&d%zz=3", "c%252=2&d%25zz=3", false},
        {__LINE__, "a\tb=1&$GEO_X=2&@GEO_Y=3", "%24geo_x=2&%40geo_y=3&a%09b=1", false},
        {__LINE__, "caf\xc3\xa9=1", "caf%c3%a9=1", false},
    };
    const auto names = [](const FormFields& fields) {
        std::string all;
        for (const auto& field : fields.Fields()) all += field.first + "\n";
        return all;
    };
    for (const Case& c : cases) {
        const String url = NoLinkQuery(Parsed(c.query));
        EXPECT_EQ(url, c.url) << "line " << c.line;
        EXPECT_EQ(names(Parsed(url.str().c_str())) == names(Parsed(c.query)), c.sameNamesAgain) << "line " << c.line;
    }
}

// The query never passes its bound: a pair that would is left out, and the
// shorter pairs after it still go in.
TEST(NoLinkQuery, StaysWithinItsBound) {
    const std::string pad(kNoLinkQueryLimit, '(');  // three bytes each in the query
    EXPECT_EQ(NoLinkQuery(Parsed(("a=1&b=" + pad + "&c=3").c_str())), "a=1&c=3");
    EXPECT_EQ(NoLinkQuery(Parsed(("b=" + pad + "&c=3").c_str())), "c=3");
    EXPECT_EQ(NoLinkQuery(Parsed((pad + "=1&c=3").c_str())), "c=3");

    // Filled to the byte: a pair that ends at the bound goes in.
    const std::string exact = "a=" + std::string(kNoLinkQueryLimit - 2, 'x');
    EXPECT_EQ(NoLinkQuery(Parsed((exact + "&z=1").c_str())), exact);
    EXPECT_EQ(NoLinkQuery(Parsed(("a=" + std::string(kNoLinkQueryLimit - 1, 'x')).c_str())), "");

    // Many short pairs: as many as fit, in order.
    std::string many;
    for (int i = 0; i < 1000; ++i) many.append("f").append(std::to_string(1000 + i)).append("=((&");
    const String url = NoLinkQuery(Parsed(many.c_str()));
    EXPECT_LE(url.str().size(), kNoLinkQueryLimit);
    EXPECT_GT(url.str().size(), kNoLinkQueryLimit - 16);
    EXPECT_EQ(url.str().substr(0, 16), "f1000=%28%28&f10");
}

// The kept query follows every way the fields can change, and is the one
// NoLinkQuery makes at that moment.
TEST(NoLinkQueryCache, FollowsEveryChangeOfTheFields) {
    FormFields fields = Parsed("a=1&link=trip");
    const NoLinkQueryCache cache(fields);
    EXPECT_EQ(cache.Query(), "a=1");
    EXPECT_EQ(cache.Query(), "a=1");

    fields.SetField("b", "x y");
    EXPECT_EQ(cache.Query(), "a=1&b=x%20y");

    fields.ParseInput("c=3");
    EXPECT_EQ(cache.Query(), "c=3");

    // Assigned from a store that went through the same changes as this one
    // (so a count carried over would match the kept one).
    FormFields other = Parsed("d=4&link=x");
    other.SetField("e", "5");
    other.ParseInput("g=7");
    fields = other;
    EXPECT_EQ(cache.Query(), "g=7");

    fields = Parsed("f=6");
    EXPECT_EQ(cache.Query(), "f=6");

    FormFields taken = std::move(fields);
    EXPECT_EQ(cache.Query(), NoLinkQuery(fields));
    EXPECT_EQ(NoLinkQuery(taken), "f=6");

    fields.Clear();
    EXPECT_EQ(cache.Query(), "");
}

TEST(FormFields, GenerationIsNotCarriedByCopies) {
    FormFields a = Parsed("a=1");
    FormFields b = Parsed("b=2");
    const uint64_t before = b.Generation();
    b = a;
    EXPECT_NE(b.Generation(), before);
    const uint64_t source = a.Generation();
    FormFields c = std::move(a);
    EXPECT_NE(a.Generation(), source);
}

}  // namespace
}  // namespace hodomex
