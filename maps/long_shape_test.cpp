// Map request texts of very long routes: a shape of 100,000 points is
// thinned in the map request and carried whole in the link request, and the
// map server's parser reads the whole link text back point for point. A text
// beyond the parser's bound on points fails with its reason instead of being
// read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maps/map_gen_request.h"
#include "maps/map_request_parser.h"
#include "maps/map_request_registry.h"
#include "maps/number_form.h"

namespace hodomex {
namespace {

std::vector<LatLng> Zigzag(int count) {
    std::vector<LatLng> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points.emplace_back(35.0 + i * 0.0001, -100.0 + (i % 2 ? 0.003 : -0.003) + i * 0.00005);
    return points;
}

TEST(LongShape, AHundredThousandPointsAreThinnedForTheMapAndKeptForTheLink) {
    ResetMapRequestRegistry();
    const std::vector<LatLng> shape = Zigzag(100000);
    {
        CKXMapGenRequest request(7, 400, 300, LatLng(37.5, -97.5), 3);
        request.AddShapePoints(shape);

        String error;
        ParsedMapRequest map;
        ASSERT_TRUE(ParseMapRequest(request.BuildMapRequest(), map, error)) << error.str();
        ASSERT_EQ(map.shapePoints.size(), 200u);
        for (size_t i = 0; i < map.shapePoints.size(); ++i) {
            ASSERT_EQ(map.shapePoints[i], NumberForm(shape[i * 500])) << i;
        }

        const String linkText = request.BuildLinkRequest();
        ParsedMapRequest link;
        ASSERT_TRUE(ParseMapRequest(linkText, link, error)) << error.str();
        ASSERT_EQ(link.shapePoints.size(), shape.size());
        for (size_t i = 0; i < shape.size(); ++i) ASSERT_EQ(link.shapePoints[i], NumberForm(shape[i])) << i;
        EXPECT_EQ(link.width, 400);
        EXPECT_EQ(link.height, 300);
    }
    ResetMapRequestRegistry();
}

TEST(LongShape, MorePointsThanTheBoundFailWithTheirReason) {
    std::string text = "KXMap:400000,-750000,,,,,,,6,400,300,;KXShapePoints:RELATIVE,400000,-750000";
    text.reserve(text.size() + 4 * kMaxMapTextItems + 16);
    for (size_t i = 1; i <= kMaxMapTextItems; ++i) text += ",1,1";
    text += ";";
    String error;
    ParsedMapRequest request;
    EXPECT_FALSE(ParseMapRequest(String(text), request, error));
    EXPECT_EQ(error.str().rfind("too many shape points", 0), 0u) << error.str();
    EXPECT_TRUE(request.shapePoints.empty());

    // Within the bound, the same entry reads.
    std::string fits = "KXShapePoints:RELATIVE,400000,-750000";
    for (int i = 1; i < 1000; ++i) fits += ",1,-1";
    fits += ";";
    ParsedMapRequest fitting;
    ASSERT_TRUE(ParseMapRequest(String(fits), fitting, error)) << error.str();
    ASSERT_EQ(fitting.shapePoints.size(), 1000u);
    EXPECT_EQ(fitting.shapePoints.back(), (MapPoint{400999, -750999}));
}

}  // namespace
}  // namespace hodomex
