/*
 * Tests TakeVisitOrder on small trips built in memory. Answered builds the stops and the numbered
 * locations, makes the call in its constructor, and keeps the result beside the trip. One test
 * covers answers that are taken, the other answers that are refused.
 */
#include "trip/stop_visit_order.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace hodomex {
namespace {

// "S2", "L4": a letter and a number.
std::string Named(char letter, int number) {
    // Room for the letter, the longest int (11 characters) and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%c%d", letter, number);
    return text;
}

// A trip of origin, stops named S1, S2, ... and destination, answered with
// locations numbered `numbers` (their city telling which they are).
struct Answered {
    TripState trip;
    bool changed = false;

    // The numbers include both ends, so an acceptable answer has two more of them than there are
    // stops.
    Answered(const std::vector<int>& numbers, int stops, bool bestOrderAsked = true) {
        for (int k = 1; k <= stops; ++k) {
            auto stop = std::make_unique<TripStop>();
            stop->input.place.city = Named('S', k).c_str();
            trip.stops.push_back(std::move(stop));
        }
        for (int number : numbers) {
            auto location = std::make_unique<TrekLocation>();
            location->number = number;
            location->city = Named('L', number).c_str();
            trip.trek.AddLocation(std::move(location));
        }
        trip.trek.SetFlags(bestOrderAsked ? kTrekFastest | kTrekBestStopOrder : kTrekFastest);
        trip.hasResult = true;
        // Called last: it needs the stops, the locations, the flags and hasResult in place.
        changed = TakeVisitOrder(trip);
    }
    // Each name is followed by a space, the last one too, so expected texts end in one.
    std::string Stops() const {
        std::string names;
        for (const auto& stop : trip.stops) names += stop->input.place.city.str() + " ";
        return names;
    }
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (const TrekLocation& location : trip.trek.GetLocations()) numbers.push_back(location.number);
        return numbers;
    }
};

TEST(TakeVisitOrder, PutsTheStopsInTheOrderVisited) {
    // In the first row the second location visited has number 4, the request's fourth place; the
    // origin is the first, so that is S3. The last row is a trip without stops, where only the two
    // ends are checked.
    const struct {
        int line;
        std::vector<int> numbers;
        int stops;
        const char* order;
        bool changed;
    } cases[] = {
        {__LINE__, {1, 4, 2, 3, 5}, 3, "S3 S1 S2 ", true},
        {__LINE__, {1, 3, 2, 4}, 2, "S2 S1 ", true},
        {__LINE__, {1, 2, 3, 4}, 2, "S1 S2 ", false},
        {__LINE__, {1, 2}, 0, "", false},
    };
    for (const auto& c : cases) {
        Answered answered(c.numbers, c.stops);
        EXPECT_EQ(answered.Stops(), c.order) << "line " << c.line;
        EXPECT_EQ(answered.changed, c.changed) << "line " << c.line;
        // The numbers go back to 0 for an accepted answer even when the order was already right.
        EXPECT_EQ(answered.Numbers(), std::vector<int>(c.numbers.size(), 0)) << "line " << c.line;
        // The answer's locations stay in the order visited.
        EXPECT_EQ(answered.trip.trek.GetLocations().At(1 % static_cast<int>(c.numbers.size()))->city.str(),
                  Named('L', c.numbers[1])) << "line " << c.line;
    }
}

TEST(TakeVisitOrder, AnAnswerWithoutAVisitOfEveryPlaceChangesNothing) {
    // With two stops there are four places. Number 0 gives place -1 and number 5 gives place 4,
    // both out of range; 1 4 3 2 visits each place once and is refused only because it ends on
    // place 1 instead of 3.
    const struct {
        const char* what;
        std::vector<int> numbers;
        bool bestOrderAsked;
    } cases[] = {
        {"no best order asked", {1, 3, 2, 4}, false},
        {"the numbers the client sent (an ambiguity)", {0, 0, 0, 0}, true},
        {"the origin moved", {3, 1, 2, 4}, true},
        {"the destination moved", {1, 4, 3, 2}, true},
        {"a place twice", {1, 2, 2, 4}, true},
        {"a number past the places", {1, 5, 2, 4}, true},
        {"a location missing", {1, 3, 4}, true},
    };
    for (const auto& c : cases) {
        Answered answered(c.numbers, 2, c.bestOrderAsked);
        EXPECT_FALSE(answered.changed) << c.what;
        EXPECT_EQ(answered.Stops(), "S1 S2 ") << c.what;
        // Unchanged numbers show that the refusal came before the zeroing.
        EXPECT_EQ(answered.Numbers(), c.numbers) << c.what;
    }
}

}  // namespace
}  // namespace hodomex
