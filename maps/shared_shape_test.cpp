// Shape points shared by runs and icons made on first read must leave a map
// request exactly as the copies they replace would: the same shape, the same
// icon places and the same request texts, whatever is added after them.
#include "maps/shared_shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "maps/map_gen_request.h"
#include "maps/map_request_registry.h"

namespace hodomex {
namespace {

// Both coordinates change with the index, so no two points are equal and a wrong index shows up in
// a comparison. Point 3, for example, is 40.03, -75.06.
std::shared_ptr<const std::vector<LatLng>> Route(int count) {
    auto points = std::make_shared<std::vector<LatLng>>();
    for (int i = 0; i < count; ++i) points->emplace_back(40.0 + i * 0.01, -75.0 - i * 0.02);
    return points;
}

// The reference result for the shared form. It tests each index against the route instead of
// clamping the run, so it does not repeat the arithmetic of Assign: {-3, 2} skips three indexes
// and yields points 0 and 1.
std::vector<LatLng> Copies(const std::vector<LatLng>& route, const std::vector<ShapeRun>& runs) {
    std::vector<LatLng> out;
    for (const ShapeRun& run : runs) {
        for (int i = run.first; i < run.end; ++i) {
            if (i >= 0 && static_cast<size_t>(i) < route.size()) out.push_back(route[static_cast<size_t>(i)]);
        }
    }
    return out;
}

class SharedShapeTest : public ::testing::Test {
protected:
    // Map requests add themselves to a process-wide registry, so it is emptied before and after
    // each test to keep entries from leaking into the next one. Requests local to a test body are
    // already destroyed when the destructor runs.
    SharedShapeTest() { ResetMapRequestRegistry(); }
    ~SharedShapeTest() override { ResetMapRequestRegistry(); }

    // The texts of both requests agree.
    static void ExpectSameTexts(const CKXMapRequest& shared, const CKXMapRequest& copied) {
        EXPECT_EQ(shared.BuildMapRequest().str(), copied.BuildMapRequest().str());
        EXPECT_EQ(shared.BuildLinkRequest().str(), copied.BuildLinkRequest().str());
    }
};

TEST_F(SharedShapeTest, RunsReadAsTheirPointsInOrder) {
    const auto route = Route(10);
    const struct {
        // Names the failing row through SCOPED_TRACE, as all rows run the same checks.
        int line;
        std::vector<ShapeRun> runs;
        size_t count;
        bool whole;
    } cases[] = {
        {__LINE__, {{0, 10}}, 10, true},
        {__LINE__, {{2, 5}}, 3, false},
        {__LINE__, {{0, 3}, {6, 10}}, 7, false},
        {__LINE__, {{0, 5}, {5, 10}}, 10, false},  // all points, but not as one run
        {__LINE__, {{-3, 2}, {4, 4}, {8, 40}}, 4, false},  // clamped; empty runs left out
        {__LINE__, {{12, 15}}, 0, false},
        {__LINE__, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        const SharedShape shape(route, c.runs);
        EXPECT_EQ(shape.Count(), c.count);
        EXPECT_EQ(shape.Empty(), c.count == 0);
        // Compares addresses, not contents: a whole run must hand back the route itself, and a
        // partial one gives null, which never equals the route.
        EXPECT_EQ(shape.Whole() == route.get(), c.whole);
        // A point already in the output shows that AppendTo adds behind it and does not overwrite.
        std::vector<LatLng> out{LatLng(1, 1)};
        shape.AppendTo(out);
        std::vector<LatLng> expected{LatLng(1, 1)};
        const std::vector<LatLng> copies = Copies(*route, c.runs);
        expected.insert(expected.end(), copies.begin(), copies.end());
        EXPECT_EQ(out, expected);
        // Front dereferences the list without a check, so it may be called only when some run was
        // kept.
        if (!shape.Empty()) {
            EXPECT_EQ(shape.Front(), copies.front());
        }
    }
}

TEST_F(SharedShapeTest, RequestWithSharedRunsEqualsOneWithCopies) {
    const auto route = Route(12);
    const std::vector<LatLng> extra{LatLng(41.5, -76.5), LatLng(41.6, -76.6)};
    // Shared runs alone, behind copies, before copies, and twice.
    enum class Order { kAlone, kAfterCopies, kBeforeCopies, kTwice };
    for (const Order order : {Order::kAlone, Order::kAfterCopies, Order::kBeforeCopies, Order::kTwice}) {
        SCOPED_TRACE(static_cast<int>(order));
        // Both requests get the same arguments, so a difference in their texts can only come from
        // how the points were added.
        CKXMapGenRequest shared(7, 400, 300, LatLng(40.05, -75.1), 7);
        CKXMapGenRequest copied(7, 400, 300, LatLng(40.05, -75.1), 7);
        // Points 1 to 3 and 7 to 10: seven points with a gap, so that a further run is needed
        // besides the one held in place.
        const std::vector<ShapeRun> runs{{1, 4}, {7, 11}};
        if (order == Order::kAfterCopies) {
            shared.AddShapePoints(extra);
            copied.AddShapePoints(extra);
        }
        shared.AddSharedShapePoints(route, runs);
        copied.AddShapePoints(Copies(*route, runs));
        if (order == Order::kBeforeCopies) {
            shared.AddShapePoints(extra);
            copied.AddShapePoints(extra);
        }
        if (order == Order::kTwice) {
            // This run lies before the ones added earlier, so the expected order is 1, 2, 3, 7, 8,
            // 9, 10, 0, 1: points follow the order of the calls, not that of the route.
            shared.AddSharedShapePoints(route, {{0, 2}});
            copied.AddShapePoints(Copies(*route, {{0, 2}}));
        }
        // The texts are compared before this test reads the shape, so they cannot depend on an
        // earlier GetShapePoints call here.
        ExpectSameTexts(shared, copied);
        EXPECT_EQ(shared.GetShapePoints(), copied.GetShapePoints());
    }
}

TEST_F(SharedShapeTest, DeferredRunsAreFoundOnceWhenFirstNeededAndReadAsSharedOnes) {
    const auto route = Route(12);
    const std::vector<ShapeRun> runs{{1, 4}, {7, 11}};
    const std::vector<LatLng> extra{LatLng(41.5, -76.5), LatLng(41.6, -76.6)};
    // Deferred runs alone, behind copies (found at once), before copies.
    enum class Order { kAlone, kAfterCopies, kBeforeCopies };
    for (const Order order : {Order::kAlone, Order::kAfterCopies, Order::kBeforeCopies}) {
        SCOPED_TRACE(static_cast<int>(order));
        CKXMapGenRequest deferred(7, 400, 300, LatLng(40.05, -75.1), 7);
        CKXMapGenRequest shared(7, 400, 300, LatLng(40.05, -75.1), 7);
        int finds = 0;
        if (order == Order::kAfterCopies) {
            deferred.AddShapePoints(extra);
            shared.AddShapePoints(extra);
        }
        deferred.AddDeferredShapePoints(route, [&](std::vector<ShapeRun>& found) {
            ++finds;
            found = runs;
        });
        shared.AddSharedShapePoints(route, runs);
        EXPECT_EQ(finds, order == Order::kAfterCopies ? 1 : 0);
        if (order == Order::kBeforeCopies) {
            deferred.AddShapePoints(extra);
            shared.AddShapePoints(extra);
        }
        ExpectSameTexts(deferred, shared);
        EXPECT_EQ(deferred.GetShapePoints(), shared.GetShapePoints());
        EXPECT_EQ(finds, 1);
    }

    // Sorting one POI needs no shape; sorting two finds it and sorts from
    // its first point.
    CKXMapGenRequest map(7, 400, 300, LatLng(40.02, -75.04), 7);
    int finds = 0;
    map.AddDeferredShapePoints(route, [&](std::vector<ShapeRun>& found) {
        ++finds;
        found = {{6, 9}};
    });
    Place nearStart, nearEnd;
    nearStart.position = (*route)[0];
    nearEnd.position = (*route)[11];
    map.AddPOI(&nearStart);
    map.SortPOIsByDistance();
    EXPECT_EQ(finds, 0);
    map.AddPOI(&nearEnd);
    map.SortPOIsByDistance();
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(map.POIs(), (std::vector<Place*>{&nearEnd, &nearStart}));
}

TEST_F(SharedShapeTest, WholeRouteIsReadInPlaceAndSortsFromItsFirstPoint) {
    const auto route = Route(5);
    CKXMapGenRequest map(7, 400, 300, LatLng(40.02, -75.04), 7);
    map.AddSharedShapePoints(route, {{0, 5}});
    // Equal addresses prove that reading a shape made of the whole route copies nothing.
    EXPECT_EQ(&map.GetShapePoints(), route.get());

    // POIs are sorted by their distance from the first shape point, shared
    // or copied alike.
    CKXMapGenRequest clipped(7, 400, 300, LatLng(40.02, -75.04), 7);
    // The first shape point is now route point 3, one step from nearEnd and three steps from
    // nearStart, which reverses the sorted order compared with the whole route.
    clipped.AddSharedShapePoints(route, {{3, 5}});
    Place nearStart, nearEnd;
    nearStart.position = (*route)[0];
    nearEnd.position = (*route)[4];
    for (CKXMapGenRequest* request : {&map, &clipped}) {
        // Added far one first, so for the whole route the sort has to swap them to pass.
        request->AddPOIs({&nearEnd, &nearStart});
        request->SortPOIsByDistance();
    }
    EXPECT_EQ(map.POIs(), (std::vector<Place*>{&nearStart, &nearEnd}));
    EXPECT_EQ(clipped.POIs(), (std::vector<Place*>{&nearEnd, &nearStart}));
    EXPECT_EQ(clipped.GetShapePoints(), (std::vector<LatLng>{(*route)[3], (*route)[4]}));
}

TEST_F(SharedShapeTest, MarkedIconsBecomeIconPlacesInTheirOrder) {
    // Builds by hand the place that a mark is expected to turn into; an empty name stands for a
    // mark, which is given only a position and an id.
    auto icon = [](const char* name, double latitude, int32_t id) {
        auto place = std::make_unique<Place>();
        place->name = name;
        place->position = LatLng(latitude, -75.0);
        place->iconId = id;
        return place;
    };
    CKXMapGenRequest marked(7, 400, 300, LatLng(40.0, -75.0), 7);
    CKXMapGenRequest placed(7, 400, 300, LatLng(40.0, -75.0), 7);
    // Marks around a whole place, and more marks than are held in place.
    marked.AddIconAt(LatLng(40.1, -75.0), 601);
    placed.AddIcon(icon("", 40.1, 601));
    marked.AddIcon(icon("Home", 40.2, 1));
    placed.AddIcon(icon("Home", 40.2, 1));
    // With the mark added before Home this makes four marks, ids 601 to 604, with Home second
    // among the five icons.
    for (int i = 0; i < 3; ++i) {
        marked.AddIconAt(LatLng(40.3 + i * 0.1, -75.0), 602 + i);
        placed.AddIcon(icon("", 40.3 + i * 0.1, 602 + i));
    }
    // Runs before this test calls Icons(), so the texts must agree without that read having made
    // the places.
    ExpectSameTexts(marked, placed);
    // An assertion that ends the test, because the loop below indexes five entries: one mark, Home
    // and three marks.
    ASSERT_EQ(marked.Icons().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const Place& made = *marked.Icons()[i];
        const Place& expected = *placed.Icons()[i];
        EXPECT_EQ(made.position, expected.position) << i;
        EXPECT_EQ(made.iconId, expected.iconId) << i;
        EXPECT_EQ(made.name.str(), expected.name.str()) << i;
        // Checked against the constant and not against the other request, so a value wrong in both
        // would still fail.
        EXPECT_EQ(made.var3.str(), kIconMarker) << i;
    }
}

}  // namespace
}  // namespace hodomex
