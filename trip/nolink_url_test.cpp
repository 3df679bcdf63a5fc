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
