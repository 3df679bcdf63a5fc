// The POI routing client and the searches around an end, against a route
// server on 127.0.0.1 that records the route record it was sent.
#include "trip/poi_routing_client.h"

#include <gtest/gtest.h>

#include "base/log_capture.h"
#include "trip/end_checks.h"
#include "trip/end_poi_search.h"
#include "trip/fake_route_server_for_tests.h"

namespace hodomex {
namespace {

constexpr const char* kSection = "NAVD_POI_ROUTING_CLIENT";

// The country is spelled out as the server sends it, so a result that shows "US" proves that the
// client converted it.
std::unique_ptr<Place> Poi(const char* name, double latitude) {
    auto poi = std::make_unique<Place>();
    poi->name = name;
    poi->address1 = "1 Main St";
    poi->city = "Boulder";
    poi->state = "CO";
    poi->country = "United States";
    poi->position = LatLng(latitude, -105.27);
    return poi;
}

// The server's answer: its first location with that STATUS and the POIs as
// candidates.
CZLTrek Answer(int32_t status, int candidates) {
    // Status and candidates are independent, so a test can combine STATUS 0 with candidates that
    // must then be ignored. The location has a name of its own, "Only Inn", to tell it from them.
    CZLTrek answer;
    answer.SetResult(candidates ? 10 : 1);
    auto first = std::make_unique<TrekLocation>();
    first->name = "Only Inn";
    first->country = "United States";
    first->SetStatus(status);
    for (int i = 0; i < candidates; ++i) {
        // The first candidate is "Near Inn" at latitude 40.00, the second "Far Inn" at 40.01; a
        // third would be called "Far Inn" again.
        first->GetCandidates().Append(Poi(i == 0 ? "Near Inn" : "Far Inn", 40.0 + 0.01 * i));
    }
    answer.AddLocation(std::move(first));
    answer.AddLocation(std::make_unique<TrekLocation>());
    return answer;
}

// A search centre as the client expects it: the number is the category's identifier, here 12, and
// the country is the short "US" that has to be spelled out when sent.
Place Centre() {
    Place centre;
    centre.address1 = "";
    centre.city = "BOULDER";
    centre.state = "CO";
    centre.country = "US";
    centre.number = 12;
    centre.position = LatLng(40.01, -105.27);
    return centre;
}

TEST(PoiRoutingClient, SendsThePlaceholderAndTheCentreAndReadsTheCandidates) {
    FakeRouteServer server(Answer(5, 2));
    ConfiguredProgram config;
    // Must come before InitFromConfig, which reads the connection's settings from this section.
    server.Configure(config, kSection);
    PoiRoutingClient client;
    ASSERT_TRUE(client.InitFromConfig(config));
    client.SetCentre(Centre());
    ASSERT_TRUE(client.Search());
    // What the server recorded is looked at only after Finish, when it is done with the exchange.
    server.Finish();

    EXPECT_EQ(server.ReceivedRequest().GetCode(), 90);
    const CZLTrek& sent = server.ReceivedTrek();
    EXPECT_TRUE(sent.TestFlag(kTrekSingleEndPoiSearch));
    ASSERT_EQ(sent.GetLocations().Count(), 2);
    const TrekLocation& placeholder = *sent.GetLocations().At(0);
    EXPECT_EQ(placeholder.city.str(), "Denver");
    EXPECT_EQ(placeholder.state.str(), "CO");
    EXPECT_EQ(placeholder.number, 1);
    EXPECT_EQ(placeholder.GetUsing(), 4);
    const TrekLocation& centre = *sent.GetLocations().At(1);
    EXPECT_EQ(centre.city.str(), "BOULDER");
    EXPECT_EQ(centre.number, 12) << "the category identifier";
    EXPECT_EQ(centre.country.str(), "United States");
    EXPECT_EQ(centre.GetUsing(), 4);
    // The tolerance leaves room for digits lost when the coordinate is converted for sending.
    EXPECT_NEAR(centre.position.Latitude(), 40.01, 1e-4);

    ASSERT_EQ(client.ResultCount(), 2);
    EXPECT_EQ(client.GetResult(0)->name.str(), "Near Inn");
    EXPECT_EQ(client.GetResult(1)->name.str(), "Far Inn");
    EXPECT_EQ(client.GetResult(0)->country.str(), "US");
    // With two results the valid indexes are 0 and 1; the first index past the end and a negative
    // one both give null.
    EXPECT_EQ(client.GetResult(2), nullptr);
    EXPECT_EQ(client.GetResult(-1), nullptr);
}

TEST(PoiRoutingClient, StatusZeroMakesTheLocationItselfTheResult) {
    // Two candidates are sent along with STATUS 0. The single result must be the location itself,
    // so "Near Inn" and "Far Inn" may not appear.
    FakeRouteServer server(Answer(0, 2));
    ConfiguredProgram config;
    server.Configure(config, kSection);
    PoiRoutingClient client;
    ASSERT_TRUE(client.InitFromConfig(config));
    client.SetCentre(Centre());
    ASSERT_TRUE(client.Search());
    ASSERT_EQ(client.ResultCount(), 1);
    EXPECT_EQ(client.GetResult(0)->name.str(), "Only Inn");
    EXPECT_EQ(client.GetResult(0)->country.str(), "US");
}

TEST(PoiRoutingClient, FailuresFindNothing) {
    {
        // The section is missing: the client does not start and sends nothing.
        ConfiguredProgram config;
        PoiRoutingClient client;
        // The capture has to exist before InitFromConfig runs, or its messages would be missed.
        // Both settings are reported, so reading goes on after the first one is found missing.
        LogCapture log;
        EXPECT_FALSE(client.InitFromConfig(config));
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Error getting ServerIPName from config file",
                                                            "Error getting ServerPort from config file"}));
        // Searching with a client that failed to start is allowed and simply fails.
        EXPECT_FALSE(client.Search());
    }
    {
        // The server closes without an answer; earlier results are dropped.
        FakeRouteServer first(Answer(5, 2));
        ConfiguredProgram config;
        first.Configure(config, kSection);
        PoiRoutingClient client;
        ASSERT_TRUE(client.InitFromConfig(config));
        ASSERT_TRUE(client.Search());
        ASSERT_EQ(client.ResultCount(), 2);
        // Ends the server while the client keeps its settings and its two results. The next search
        // therefore fails in the exchange itself, and the count must drop from 2 to 0 instead of
        // still offering the old places.
        first.Finish();
        EXPECT_FALSE(client.Search()) << "nothing listens any more";
        EXPECT_EQ(client.ResultCount(), 0);
    }
    {
        FakeRouteServer silent(Answer(5, 2), false);
        ConfiguredProgram config;
        silent.Configure(config, kSection);
        PoiRoutingClient client;
        ASSERT_TRUE(client.InitFromConfig(config));
        // The settings were complete and InitFromConfig returned true, which says nothing about
        // whether an exchange will succeed.
        EXPECT_FALSE(client.Search());
    }
}

TEST(PoiRoutingClient, TheWaitIsAlwaysBounded) {
    // A timeout of 0 stands for a section without ClientTimeout, which must give the default of 60
    // seconds; 5 is taken as it is. Only the first entry names the pair type, and the second takes
    // it over.
    for (const auto& [timeout, expected] : {std::pair{0, 60}, {5, 5}}) {
        ConfiguredProgram config;
        config.SetString("ServerIPName", "127.0.0.1", kSection);
        // No server runs here. The port only has to be present, since the test reads the timeout
        // and never searches.
        config.SetInt("ServerPort", 1, kSection);
        if (timeout) config.SetInt("ClientTimeout", timeout, kSection);
        PoiRoutingClient client;
        ASSERT_TRUE(client.InitFromConfig(config));
        EXPECT_EQ(client.ReceiveTimeout(), expected);
    }
}

// The searches around an end.

class EndSearch : public ::testing::Test {
protected:
    // Prepares only the destination; a test that searches around the origin fills that end itself.
    void SetUp() override {
        trip.routePoiCategories = {{12, "Hotels", 0}, {101, "Gas Stations", 1}};
        destination.place = Centre();
        // Cleared so that the 12 found after a search can only come from the category table.
        destination.place.number = 0;
        // Written in lower case, unlike the table's "Hotels", so the lookup has to ignore case.
        destination.poiCategory = "hotels";
        destination.poiSearch = 1;
    }
    // The context refers to the fixture's members, so what a search stores can be checked
    // afterwards in trip and destination.
    TripContext Context() { return TripContext{trip, origin, destination, flags, fields, config, errorText, 1}; }

    TripState trip;
    LocationInput origin, destination;
    RequestFlags flags;
    FormFields fields;
    ConfiguredProgram config;
    String errorText;
};

TEST_F(EndSearch, CandidatesBecomeTheEndsList) {
    FakeRouteServer server(Answer(5, 2));
    server.Configure(config, kSection);
    // The searches use the trip's own client, which has to be initialised before the first of
    // them.
    ASSERT_TRUE(trip.poiRouting->InitFromConfig(config));
    TripContext context = Context();
    ASSERT_TRUE(SearchPOIsNearDestination(context));
    server.Finish();

    EXPECT_EQ(server.ReceivedTrek().GetLocations().At(1)->number, 12);
    // The search leaves the category's identifier in the end's place, not just in the request.
    EXPECT_EQ(destination.place.number, 12);
    const PlaceList& pois = trip.ends[1].pois;
    ASSERT_EQ(pois.Count(), 2);
    EXPECT_EQ(pois.At(0)->name.str(), "Near Inn");
    EXPECT_EQ(pois.At(1)->country.str(), "US");
    // The results go to the searched end alone; the origin's list stays empty.
    EXPECT_EQ(trip.ends[0].pois.Count(), 0);
    // The page now offers the POIs of the destination to choose from.
    EXPECT_TRUE(IsEndPoiAmbiguous(context, 1));
    EXPECT_FALSE(IsEndPoiAmbiguous(context, 0));
}

TEST_F(EndSearch, AnUnknownCategoryOrNoPlacesFindNothing) {
    {
        FakeRouteServer server(Answer(5, 2));
        server.Configure(config, kSection);
        ASSERT_TRUE(trip.poiRouting->InitFromConfig(config));
        // "Museums" is not in the table, so the search stops before it contacts the server,
        // although the client is ready.
        destination.poiCategory = "Museums";
        TripContext context = Context();
        EXPECT_FALSE(SearchPOIsNearDestination(context));
        server.Finish();
        EXPECT_EQ(server.Exchanges(), 0) << "no table entry, no exchange";
    }
    {
        // Here the exchange does take place, but a STATUS other than 0 without candidates means no
        // results, and the search reports false just as it does for an unknown category.
        FakeRouteServer server(Answer(4, 0));
        ConfiguredProgram other;
        server.Configure(other, kSection);
        // Initialising the same client again points it to this block's server.
        ASSERT_TRUE(trip.poiRouting->InitFromConfig(other));
        origin.place = Centre();
        origin.poiCategory = "Gas Stations";
        TripContext context = Context();
        EXPECT_FALSE(SearchPOIsNearOrigin(context));
        server.Finish();
        // "Gas Stations" has the identifier 101, which shows that the request was really sent for
        // the origin's category.
        EXPECT_EQ(server.ReceivedTrek().GetLocations().At(1)->number, 101);
        EXPECT_EQ(trip.ends[0].pois.Count(), 0);
    }
}

}  // namespace
}  // namespace hodomex
