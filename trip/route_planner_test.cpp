// Planning against a route server on the loopback: what the program sends,
// and how each kind of answer sets the route status, the ends' flags, the
// maneuvers and the totals.
#include "trip/route_planner.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/protocol_version.h"
#include "trip/end_checks.h"
#include "trip/end_resolution.h"
#include "trip/fake_route_server_for_tests.h"
#include "trip/route_options.h"
#include "trip/trip_conditions.h"

namespace hodomex {
namespace {

// One end or stop of a made-up answer. The status codes, as the tables below show them: 0 is
// located, 1 an ambiguous city, 2 and 7 an ambiguous street, 3 an ambiguous block, 4 not found,
// and a code like 123456 an ambiguous zip. The quality travels in the location's var2.
struct LocationSpec {
    int32_t status;
    const char* quality;
    double latitude;
    double longitude;
    int candidates;
};

// One maneuver of a made-up leg. With an empty narrative the sentence is composed when the
// maneuvers are collected; a given one, like "Arrive at Elm St", comes through as it stands.
struct ManeuverSpec {
    int32_t turnType;
    const char* street;
    bool streetChanged;
    int32_t direction;
    const char* narrative;
    float miles;
    int32_t seconds;
    std::vector<std::pair<double, double>> shape;
};

// Name and address are the same for each location, in mixed case, so a test can tell a located
// value from the typed one and see it upper-cased.
std::unique_ptr<TrekLocation> Location(const LocationSpec& spec) {
    auto location = std::make_unique<TrekLocation>();
    location->name = "Place";
    location->address1 = "1 Main St";
    location->var2 = spec.quality;
    location->position = LatLng(spec.latitude, spec.longitude);
    location->SetStatus(spec.status);
    // Candidates differ by house number, and the states alternate with "il" in lower case: two of
    // them are 100 Elm St in MA and 101 Elm St in il, which the page text must show as IL.
    for (int i = 0; i < spec.candidates; ++i) {
        auto candidate = std::make_unique<Place>();
        candidate->address1.Format("%d Elm St", 100 + i);
        candidate->city = "Springfield";
        candidate->state = i % 2 ? "il" : "MA";
        location->GetCandidates().Append(std::move(candidate));
    }
    return location;
}

// The maneuvers keep the order of the specs, and the leg owns them. That order matters: the trip's
// maneuver list and the route's shape points are both read back in it.
std::unique_ptr<TrekLeg> Leg(const std::vector<ManeuverSpec>& maneuvers) {
    auto leg = std::make_unique<TrekLeg>();
    for (const ManeuverSpec& spec : maneuvers) {
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetTurnType(spec.turnType);
        maneuver->SetStreet(spec.street);
        maneuver->SetStreetChanged(spec.streetChanged);
        maneuver->SetDirection(spec.direction);
        maneuver->SetNarrative(spec.narrative);
        maneuver->SetDistance(spec.miles);
        maneuver->SetSeconds(spec.seconds);
        for (auto [lat, lng] : spec.shape) maneuver->GetShape().AddPosition(LatLng(lat, lng));
        leg->GetManeuvers().Append(std::move(maneuver));
    }
    return leg;
}

// The locations go in trip order: origin, stops, destination. Without legs the answer can still
// carry result 0, which is how a test builds a success that has no route in it.
CZLTrek Answer(int32_t result, const std::vector<LocationSpec>& locations,
               const std::vector<std::vector<ManeuverSpec>>& legs = {}) {
    CZLTrek trek;
    trek.SetResult(result);
    for (const LocationSpec& spec : locations) trek.AddLocation(Location(spec));
    for (const auto& leg : legs) trek.GetLegs().Append(Leg(leg));
    return trek;
}

// The leg behind most expected totals: 1.5 + 2.25 + 0.125 = 3.875 miles, 2 + 2 + 1 = 5 shape
// points, and 61 minutes from the first maneuver's 3660 seconds alone. The 600 seconds of the
// second are not added, so changing them moves no total.
const std::vector<ManeuverSpec> kFirstLeg = {
    {8, "Main St", false, 1, "", 1.5f, 3660, {{42.0, -71.0}, {42.01, -71.0}}},
    {1, "Elm St", true, 8, "", 2.25f, 600, {{42.01, -71.0}, {42.02, -71.1}}},
    {0, "", false, -1, "Arrive at Elm St", 0.125f, 0, {{42.02, -71.1}}},
};

// Holds the state one request would have and runs the planning steps on it. The state stays
// between plans of the same test, so a test that plans several times resets what must not carry
// over, or relies on the plan to clear it.
class Planning : public ::testing::Test {
protected:
    // The ends are uneven on purpose of the checks below: the origin has no country and the
    // destination's state is in lower case, and what is sent must read "US" and "RI".
    void SetUp() override {
        origin.place.address1 = "1 MAIN ST";
        origin.place.city = "BOSTON";
        origin.place.state = "MA";
        origin.inputKind = kInputGeocode;
        destination.place.city = "PROVIDENCE";
        destination.place.state = "ri";
        destination.place.country = "US";
        destination.place.postalCode = "02903";
        destination.inputKind = kInputCityState;
        // The options live in the trip's trek, so a test that assigns a new TripState loses these
        // defaults and must set them again if it depends on them.
        SetRouteOptionDefaults(trip.trek);
    }

    // Built anew at each call, since PlanAgainst replaces the program that config points to. The
    // tests read results from the fixture's own trip, flags and error text, which the steps change
    // through the context.
    TripContext Context() {
        return TripContext{trip, origin, destination, flags, fields, *config, errorText, 1};
    }

    // The form's route options, then the planning steps in the order the
    // application's PlanTrip takes them.
    int Plan(const char* form = "") {
        fields.ParseInput(form);
        ReadRouteOptions(fields, trip.trek);
        context_ = std::make_unique<TripContext>(Context());
        TripContext& context = *context_;
        // The reset comes first because it deletes the route server connection; run after
        // ApplyRouteServerOptions it would drop the one just made.
        ResetTripRoute(context);
        // Asked before the connection is set up, so when both ends search POIs the plan stops here
        // and no server is contacted.
        if (!ReadyToRoute(context)) return 0;
        if (!ApplyRouteServerOptions(context)) return 0;
        const int routed = RouteTrip(context);
        // Only a route that succeeded has maneuvers to copy. Otherwise the list stays empty, as
        // the reset left it. The totals come second because SetTripTotals copies what
        // CollectManeuvers summed.
        if (flags.routeSucceeded) {
            CollectManeuvers(trip, errorText);
            SetTripTotals(trip);
        }
        return routed;
    }

    // Plans against a new server that answers `answer`, with a
    // configuration that names it.
    int PlanAgainst(const CZLTrek& answer, const char* form = "") {
        // The trek's link is cleared before the connection is destroyed, and both go before the
        // program is replaced, so nothing of the previous server is used in the next plan.
        trip.trek.SetServerLink(nullptr);
        trip.routeServer.reset();
        // A new program per server: the address of the earlier server and settings such as
        // ClientId do not carry over.
        config = std::make_unique<ConfiguredProgram>();
        FakeRouteServer server(answer);
        server.Configure(*config);
        const int result = Plan(form);
        // What the server received is read after Finish, once its part of the exchange is over.
        // The server is new at each call, so exchanges_ counts this plan alone and is 0 when
        // nothing was sent.
        server.Finish();
        sent_ = server.ReceivedTrek();
        exchanges_ = server.Exchanges();
        return result;
    }

    // A key that yields no value reads as false, so a false result alone does not show that the
    // key is known.
    bool Condition(const char* key) { return EvaluateTripCondition(key, Context()).value_or(false); }

    TripState trip;
    LocationInput origin;
    LocationInput destination;
    RequestFlags flags;
    FormFields fields;
    std::unique_ptr<ConfiguredProgram> config = std::make_unique<ConfiguredProgram>();
    String errorText;
    CZLTrek sent_;
    int exchanges_ = 0;

private:
    std::unique_ptr<TripContext> context_;
};

// Sets up its own server instead of using PlanAgainst, because it also looks at the request and
// the ticket, which PlanAgainst does not keep, and adds a client id to the configuration.
TEST_F(Planning, ResolvedRouteSendsTheRequestAndCollectsTheManeuvers) {
    std::vector<ManeuverSpec> secondLeg = {{2, "Oak Ave", true, 4, "", 0.5f, 89, {{42.03, -71.2}}}};
    // The destination is located at latitude 42.13 while the last shape point is at 42.03, on the
    // same longitude. A degree of latitude is about 69 miles, so the 0.1 degree gives the 6.9
    // miles expected below.
    FakeRouteServer server(Answer(0, {{0, "A", 42.0, -71.0, 0}, {0, "L1", 42.13, -71.2, 0}}, {kFirstLeg, secondLeg}));
    server.Configure(*config);
    config->SetInt("ClientId", 417, "PARSER");

    EXPECT_EQ(Plan("route_type=shortest&avoid_toll_roads=1"), 1);
    server.Finish();

    // What went out: a route request with the client id, the ticket of a
    // direct connection, the options word, the data set and both ends.
    ASSERT_EQ(server.Exchanges(), 1);
    EXPECT_EQ(server.ReceivedRequest().GetCode(), 90);
    EXPECT_EQ(server.ReceivedRequest().GetParameter(), 0);
    EXPECT_EQ(server.ReceivedRequest().GetText().str(), std::string("417,0.0.0.0|") + kProtocolVersion);
    EXPECT_EQ(server.ReceivedTicket().number, 0);
    EXPECT_EQ(server.ReceivedTicket().host.str(), "127.0.0.1");
    const CZLTrek& sent = server.ReceivedTrek();
    // Compares the whole options word, so one added or lost option bit fails here. A change to the
    // option defaults has to be carried into this value.
    EXPECT_EQ(sent.GetFlags(), 0x2u | 0x20 | 0x40000 | 0x100000 | (1u << 26));
    EXPECT_EQ(sent.GetRegion().str(), "NavTech");
    ASSERT_EQ(sent.GetLocations().Count(), 2);
    const TrekLocation& sentOrigin = *sent.GetLocations().At(0);
    EXPECT_EQ(sentOrigin.address1.str(), "1 MAIN ST");
    EXPECT_EQ(sentOrigin.city.str(), "BOSTON");
    EXPECT_EQ(sentOrigin.country.str(), "US");  // none given
    EXPECT_EQ(sentOrigin.GetUsing(), kInputGeocode);
    const TrekLocation& sentDestination = *sent.GetLocations().At(1);
    EXPECT_EQ(sentDestination.state.str(), "RI");  // upper-cased before sending
    EXPECT_EQ(sentDestination.postalCode.str(), "02903");
    EXPECT_EQ(sentDestination.GetUsing(), kInputCityState);

    // What came back.
    EXPECT_EQ(flags.routeStatus, 0);
    EXPECT_EQ(flags.routeSucceeded, 1);
    EXPECT_EQ(flags.routeFailed, 0);
    EXPECT_EQ(flags.resolutionAttempted, 1);
    std::vector<std::string> sentences;
    for (const CZLManeuver* m = FirstManeuver(trip); m; m = NextManeuver(trip)) sentences.push_back(m->GetNarrative().str());
    // The first sentence takes "toward Elm St" from the street of the maneuver after it, so
    // sentences cannot be composed from a single maneuver. The iteration runs on across the legs,
    // from "Arrive at Elm St" into the second leg.
    EXPECT_EQ(sentences, (std::vector<std::string>{"Start out going North on Main St toward Elm St",
                                                   "Turn right onto Elm St", "Arrive at Elm St", "Turn left onto Oak Ave"}));
    // 3.875 miles of the first leg plus 0.5 of the second. The inputs are exact binary fractions,
    // so the sum has no rounding of its own.
    EXPECT_FLOAT_EQ(trip.totalDistance, 4.375f);
    EXPECT_FLOAT_EQ(trip.pageDistance, 4.375f);
    // Each leg's first maneuver gives the leg's time; the trip takes them all.
    EXPECT_EQ(trip.totalTime, 62);
    EXPECT_EQ(trip.totalTimeText.str(), "1 hour, 2 minutes");
    ASSERT_EQ(trip.legTotals.size(), 2u);
    EXPECT_EQ(trip.legTotals[0].firstManeuver, 0);
    EXPECT_EQ(trip.legTotals[0].maneuverCount, 3);
    EXPECT_FLOAT_EQ(trip.legTotals[0].distance, 3.875f);
    EXPECT_EQ(trip.legTotals[0].minutes, 61);
    // Positions count through the trip's single maneuver list: the first leg takes 0 to 2, so the
    // second starts at 3.
    EXPECT_EQ(trip.legTotals[1].firstManeuver, 3);
    EXPECT_EQ(trip.legTotals[1].maneuverCount, 1);
    EXPECT_FLOAT_EQ(trip.legTotals[1].distance, 0.5f);
    EXPECT_EQ(trip.legTotals[1].minutes, 1);
    EXPECT_EQ(trip.ends[0].kept.var2.str(), "A");
    // Two, two and one point from the first leg and one from the second. The joints (42.01, -71.0)
    // and (42.02, -71.1) appear twice and are kept twice.
    EXPECT_EQ(trip.routeShapePoints.size(), 6u);
    // Origin on the route's first point; destination about 6.9 miles off its last.
    EXPECT_NEAR(EndErrorDistance(trip, 0), 0.0, 1e-3);
    EXPECT_NEAR(EndErrorDistance(trip, 1), 6.9, 0.1);
    EXPECT_FALSE(Condition("origin_error_maxed"));
    EXPECT_TRUE(Condition("dest_error_maxed"));
    EXPECT_TRUE(Condition("origin_address_quality"));
    EXPECT_FALSE(EndNeedsInput(Context(), 0));
}

// Stops go between the ends in trip order, each as an end goes; the answer's
// locations are read back in the same order, and a stop's status counts
// as an end's does.
TEST_F(Planning, StopsTravelBetweenTheEndsAndTheirStatusesCount) {
    // Stops are owned by the trip and travel in the order they are added. No country is given, so
    // "US" must be filled in for a stop too.
    auto addStop = [this](const char* city, const char* state) {
        auto stop = std::make_unique<TripStop>();
        stop->input.place.city = city;
        stop->input.place.state = state;
        stop->input.inputKind = kInputCityState;
        trip.stops.push_back(std::move(stop));
    };
    addStop("WORCESTER", "ma");
    addStop("HARTFORD", "CT");
    const LocationSpec resolved{0, "C", 42.0, -71.0, 0};
    const std::vector<ManeuverSpec> leg = {{8, "Main St", true, 1, "", 1.0f, 120, {{42.0, -71.0}}}};
    EXPECT_EQ(PlanAgainst(Answer(0, {resolved, resolved, resolved, resolved}, {leg, leg, leg})), 1);
    ASSERT_EQ(sent_.GetLocations().Count(), 4);
    const char* sentCities[] = {"BOSTON", "WORCESTER", "HARTFORD", "PROVIDENCE"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sent_.GetLocations().At(i)->city.str(), sentCities[i]) << i;
    EXPECT_EQ(sent_.GetLocations().At(1)->state.str(), "MA");
    EXPECT_EQ(sent_.GetLocations().At(1)->country.str(), "US");
    EXPECT_EQ(sent_.GetLocations().At(1)->GetUsing(), kInputCityState);
    EXPECT_EQ(trip.legTotals.size(), 3u);
    // Four locations make three legs of 120 seconds: 3 times 2 minutes.
    EXPECT_EQ(trip.totalTime, 6);
    EXPECT_EQ(trip.stops[1]->state.kept.var2.str(), "C");

    // One answer and what it must leave behind. The plan's return value is derived from the
    // expected status: only status 0 counts as a planned route.
    struct Case {
        int line;
        int32_t result;
        std::vector<LocationSpec> locations;  // origin, the two stops, destination
        int32_t status;
        int32_t firstStopBlock, secondStopStreet;
    };
    // In the first row the stops' codes 3 and 2 set the first stop's block flag and the second's
    // street flag, and the result stays 10. In the third, the lone code 4 turns 10 into 1, as no
    // other stop offers a choice.
    const Case cases[] = {
        {__LINE__, 10, {resolved, {3, "", 0, 0, 2}, {2, "", 0, 0, 2}, resolved}, 10, 1, 1},
        // A stop not found fails the route, which another stop's list makes
        // an ambiguity again, as for the ends.
        {__LINE__, 10, {resolved, {4, "", 0, 0, 0}, {2, "", 0, 0, 2}, resolved}, 10, 0, 1},
        {__LINE__, 10, {resolved, {4, "", 0, 0, 0}, resolved, resolved}, 1, 0, 0},
        {__LINE__, 1, {resolved, resolved, {7, "", 0, 0, 1}, resolved}, 10, 0, 1},
        // A stop's quality is judged as an end's.
        {__LINE__, 0, {resolved, resolved, {0, "5", 0, 0, 0}, resolved}, 1, 0, 0},
        // An answer that lost a stop is no route.
        {__LINE__, 0, {resolved, resolved, resolved}, 1, 0, 0},
    };
    // The trip is not reset between rows, so planning itself must clear the stops' flags: the
    // second row sets the second stop's street flag and the third expects it to be 0 again.
    for (const Case& c : cases) {
        EXPECT_EQ(PlanAgainst(Answer(c.result, c.locations, {leg, leg, leg})), c.status == 0 ? 1 : 0) << c.line;
        EXPECT_EQ(flags.routeStatus, c.status) << c.line;
        EXPECT_EQ(trip.stops[0]->state.blockAmbiguous, c.firstStopBlock) << c.line;
        EXPECT_EQ(trip.stops[1]->state.streetAmbiguous, c.secondStopStreet) << c.line;
        EXPECT_EQ(trip.stops[0]->state.streetAmbiguous, 0) << c.line;
    }

    // A stop whose POIs are still to be chosen: located, but no route yet.
    trip.stops[1]->input.poiCategory = "Fuel";
    trip.stops[1]->input.poiSearch = 1;
    // Drops the flags left by the failed rows, so the status checked next belongs to this plan.
    flags = RequestFlags{};
    EXPECT_EQ(PlanAgainst(Answer(0, {resolved, resolved, resolved, resolved}, {leg, leg, leg})), 0);
    EXPECT_EQ(flags.routeStatus, 10);
    EXPECT_EQ(flags.routeSucceeded, 0);
}

// With best_order the request asks the server for the best order; an
// answer in another order puts the stops in it, each stop with its own
// located place, and the page can say so.
TEST_F(Planning, TheBestOrderTheServerFoundBecomesTheTripsOrder) {
    for (const char* city : {"WORCESTER", "HARTFORD"}) {
        auto stop = std::make_unique<TripStop>();
        stop->input.place.city = city;
        stop->input.place.state = "MA";
        stop->input.inputKind = kInputCityState;
        trip.stops.push_back(std::move(stop));
    }
    const std::vector<ManeuverSpec> leg = {{8, "Main St", true, 1, "", 1.0f, 120, {{42.0, -71.0}}}};
    // Hartford (sent third) visited first: its own quality code tells it.
    CZLTrek answer = Answer(0, {{0, "A", 42.0, -71.0, 0}, {0, "I", 41.8, -72.7, 0}, {0, "C", 42.3, -71.8, 0},
                                {0, "A", 41.8, -71.4, 0}},
                            {leg, leg, leg});
    // A location's number is its place in the order sent, counted from 1. The 3 in second position
    // says that the third location sent, Hartford, is visited first after the origin.
    const int numbers[] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i) answer.GetLocations().At(i)->number = numbers[i];

    EXPECT_EQ(PlanAgainst(answer, "best_order=1"), 1);
    EXPECT_TRUE(sent_.TestFlag(kTrekBestStopOrder));
    // The request still goes out in the user's order; the stops are moved only once the answer is
    // read.
    EXPECT_EQ(sent_.GetLocations().At(1)->city.str(), "WORCESTER");
    ASSERT_EQ(trip.stops.size(), 2u);
    // The typed input and the located place must move together: Hartford has to arrive in front
    // with its own quality "I", not with Worcester's "C".
    EXPECT_EQ(trip.stops[0]->input.place.city.str(), "HARTFORD");
    EXPECT_EQ(trip.stops[0]->state.kept.var2.str(), "I");
    EXPECT_EQ(trip.stops[1]->input.place.city.str(), "WORCESTER");
    EXPECT_EQ(trip.stops[1]->state.kept.var2.str(), "C");
    EXPECT_EQ(trip.stops[0]->state.kept.number, 0) << "no stray label on the maps";
    EXPECT_TRUE(Condition("stops_reordered"));

    // Planned again in that order, nothing moves; without best_order the
    // server is not asked.
    for (int i = 0; i < 4; ++i) answer.GetLocations().At(i)->number = i + 1;
    EXPECT_EQ(PlanAgainst(answer, "best_order=1"), 1);
    EXPECT_EQ(trip.stops[0]->input.place.city.str(), "HARTFORD");
    EXPECT_FALSE(Condition("stops_reordered"));
    // Starts from an empty field set, so best_order=1 from the plans above cannot carry over. The
    // trip is kept, so reading the options must also take the flag out of its trek.
    fields = FormFields{};
    EXPECT_EQ(PlanAgainst(Answer(0, {{0, "A", 0, 0, 0}, {0, "I", 0, 0, 0}, {0, "C", 0, 0, 0}, {0, "A", 0, 0, 0}},
                                 {leg, leg, leg})),
              1);
    EXPECT_FALSE(sent_.TestFlag(kTrekBestStopOrder));
    EXPECT_FALSE(Condition("stops_reordered"));
}

TEST_F(Planning, OneLegTimeAndDetailedNarrative) {
    EXPECT_EQ(PlanAgainst(Answer(0, {{0, "C", 0, 0, 0}, {0, "9", 0, 0, 0}}, {kFirstLeg}), "DetailedNarr=1"), 1);
    // The first test finds this bit in the options word when the form does not mention
    // DetailedNarr; asking for detailed narrative takes it out.
    EXPECT_EQ(sent_.GetFlags() & 0x100000, 0u);
    // 3660 seconds are 61 minutes, which also checks the singular "minute".
    EXPECT_EQ(trip.totalTimeText.str(), "1 hour, 1 minute");
    EXPECT_EQ(trip.maneuvers.Count(), 3);
}

TEST_F(Planning, AnswerStatusesSetTheRouteStatusAndTheEndFlags) {
    // One answer with the expected return value, statuses and flags. The flag columns combine both
    // ends: 1 is the origin, 2 the destination, 3 both.
    struct Case {
        int line;
        int32_t result;
        std::vector<LocationSpec> locations;
        int planned;
        int32_t status;
        int32_t routeFailed;
        int blockFlags, streetFlags, zipFlags;  // origin bit 1, destination bit 2
    };
    // In the third row result 1 comes with code 3 at both ends: the status becomes 10, routeFailed
    // stays 1 and the block column is 1 + 2 = 3. Among the qualities, "A" and "7" are accepted,
    // while "5" and an empty one are not.
    const Case cases[] = {
        {__LINE__, 0, {{0, "A", 0, 0, 0}, {0, "7", 0, 0, 0}}, 1, 0, 0, 0, 0, 0},
        {__LINE__, 10, {{1, "", 0, 0, 3}, {0, "A", 0, 0, 0}}, 0, 10, 0, 0, 0, 0},
        // A failure with ambiguous ends becomes an ambiguity, still marked failed.
        {__LINE__, 1, {{3, "", 0, 0, 2}, {3, "", 0, 0, 2}}, 0, 10, 1, 3, 0, 0},
        {__LINE__, 1, {{2, "", 0, 0, 0}, {7, "", 0, 0, 0}}, 0, 10, 1, 0, 3, 0},
        {__LINE__, 10, {{123456, "", 0, 0, 2}, {0, "A", 0, 0, 0}}, 0, 10, 0, 0, 0, 1},
        // An end not found turns an ambiguity into a failure.
        {__LINE__, 10, {{1, "", 0, 0, 0}, {4, "", 0, 0, 0}}, 0, 1, 1, 0, 0, 0},
        // ... and a block ambiguity of the other end makes it one again.
        {__LINE__, 10, {{3, "", 0, 0, 0}, {4, "", 0, 0, 0}}, 0, 10, 1, 1, 0, 0},
        {__LINE__, 1, {{0, "A", 0, 0, 0}, {0, "A", 0, 0, 0}}, 0, 1, 1, 0, 0, 0},
        // Qualities that are not accepted fail the route without any flag.
        {__LINE__, 0, {{0, "5", 0, 0, 0}, {0, "A", 0, 0, 0}}, 0, 1, 0, 0, 0, 0},
        {__LINE__, 0, {{0, "A", 0, 0, 0}, {0, "", 0, 0, 0}}, 0, 1, 0, 0, 0, 0},
        // An answer without both ends is a failure.
        {__LINE__, 0, {{0, "A", 0, 0, 0}}, 0, 1, 1, 0, 0, 0},
        {__LINE__, 10, {}, 0, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Trip and flags start fresh for each row, so a mark seen here comes from that row's
        // answer.
        trip = TripState();
        SetRouteOptionDefaults(trip.trek);
        flags = RequestFlags();
        // The answer carries a leg in the failing rows too, so their empty maneuver list shows
        // that the status kept it out, not a lack of maneuvers.
        EXPECT_EQ(PlanAgainst(Answer(c.result, c.locations, {kFirstLeg})), c.planned) << "line " << c.line;
        EXPECT_EQ(flags.routeStatus, c.status) << "line " << c.line;
        EXPECT_EQ(flags.routeFailed, c.routeFailed) << "line " << c.line;
        EXPECT_EQ(flags.routeSucceeded, c.planned) << "line " << c.line;
        EXPECT_EQ(trip.ends[0].blockAmbiguous + 2 * trip.ends[1].blockAmbiguous, c.blockFlags) << "line " << c.line;
        EXPECT_EQ(trip.ends[0].streetAmbiguous + 2 * trip.ends[1].streetAmbiguous, c.streetFlags) << "line " << c.line;
        EXPECT_EQ(trip.ends[0].zipAmbiguous + 2 * trip.ends[1].zipAmbiguous, c.zipFlags) << "line " << c.line;
        EXPECT_EQ(trip.maneuvers.Count(), c.planned ? 3 : 0) << "line " << c.line;
        EXPECT_EQ(trip.totalTimeText.str(), c.planned ? "1 hour, 1 minute" : "0.0") << "line " << c.line;
        // The condition follows routeFailed, not the status: the rows with an unaccepted quality
        // have status 1 and the condition is still false.
        EXPECT_EQ(Condition("addr2addrFailed"), c.routeFailed != 0) << "line " << c.line;
    }
}

TEST_F(Planning, CityAmbiguityOffersTheCandidatesInTurn) {
    EXPECT_EQ(PlanAgainst(Answer(10, {{1, "", 0, 0, 2}, {0, "A", 0, 0, 0}})), 0);
    EXPECT_TRUE(Condition("origin_ambig"));
    EXPECT_FALSE(Condition("dest_ambig"));
    EXPECT_TRUE(IsEndCityAmbiguous(trip, 0));
    EXPECT_TRUE(IsEndAmbiguous(Context(), 0));
    String text;
    std::vector<std::string> seen;
    // A pass ends when NextCandidate returns false and leaves the text empty; that same call puts
    // the cursor back, so the second pass needs no reset.
    for (int pass = 0; pass < 2; ++pass) {
        while (NextCandidate(trip, flags.routeStatus, 0, text)) seen.push_back(text.str());
        EXPECT_EQ(text.str(), "");
    }
    // Upper-cased, and the cursor starts again after a full pass.
    EXPECT_EQ(seen, (std::vector<std::string>{"100 ELM ST,SPRINGFIELD,MA", "101 ELM ST,SPRINGFIELD,IL",
                                              "100 ELM ST,SPRINGFIELD,MA", "101 ELM ST,SPRINGFIELD,IL"}));
    EXPECT_FALSE(NextCandidate(trip, flags.routeStatus, 1, text));  // no candidates there
}

TEST_F(Planning, FailedExchangeIsAFailedRouteWithoutLocations) {
    // The server takes the request but sends no answer, so one exchange is counted although the
    // plan fails.
    FakeRouteServer server(Answer(0, {}), /*answers=*/false);
    server.Configure(*config);
    EXPECT_EQ(Plan(), 0);
    server.Finish();
    EXPECT_EQ(server.Exchanges(), 1);
    EXPECT_EQ(flags.routeStatus, 1);
    EXPECT_EQ(flags.routeFailed, 1);
    EXPECT_EQ(flags.resolutionAttempted, 1);
    EXPECT_EQ(trip.ResultLocations(), nullptr);
    EXPECT_EQ(trip.LocationStatusOf(0), kLocationNone);
    EXPECT_TRUE(EndNeedsInput(Context(), 0));
    EXPECT_TRUE(Condition("addr2addrFailed"));
}

TEST_F(Planning, UnreachableOrUnconfiguredServerPlansNothing) {
    config->SetString("ServerIPName", "127.0.0.1", "TREK_CLIENT");
    // The settings are present but nothing listens on the port, so the setup has what it needs and
    // the plan fails at the exchange.
    config->SetInt("ServerPort", LoopbackServer::ClosedPort(), "TREK_CLIENT");
    EXPECT_EQ(Plan(), 0);
    EXPECT_EQ(flags.routeStatus, 1);

    ConfiguredProgram empty;
    TripContext context{trip, origin, destination, flags, fields, empty, errorText, 1};
    // Deletes the connection left from the plan above. ApplyRouteServerOptions makes one only on
    // first use, and here it must start without one to show that missing settings refuse it.
    ResetTripRoute(context);
    EXPECT_FALSE(ApplyRouteServerOptions(context));
}

TEST_F(Planning, AlaskaOrHawaiiNeedAPostalCodeOrAPosition) {
    struct Case {
        int line;
        const char* originState;
        const char* originZip;
        int originPositionGiven;
        const char* destinationState;
        const char* destinationZip;
        bool sent;
        int badStates;  // origin bit 1, destination bit 2
    };
    // The state is recognised in either case and by its full name: "ak", "Alaska", "hawaii". A
    // postal code or a given position is enough to send the request. In the last row the origin
    // has its code, yet the destination without one holds back both.
    const Case cases[] = {
        {__LINE__, "ak", "99501", 0, "MA", "", true, 0},
        {__LINE__, "ak", "", 0, "MA", "", false, 1},
        {__LINE__, "Alaska", "", 1, "MA", "", true, 0},
        {__LINE__, "MA", "", 0, "hawaii", "", false, 2},
        {__LINE__, "MA", "", 0, "HI", "96813", true, 0},
        // Both ends in the two states: either lacking sends nothing, and
        // both are marked.
        {__LINE__, "AK", "99501", 0, "HI", "", false, 3},
    };
    for (const Case& c : cases) {
        trip = TripState();
        flags = RequestFlags();
        // The error text is not cleared by a new TripState, so a message from a refused row would
        // otherwise reach the next one.
        errorText = "";
        origin.place.state = c.originState;
        origin.place.postalCode = c.originZip;
        origin.positionGiven = c.originPositionGiven;
        destination.place.state = c.destinationState;
        destination.place.postalCode = c.destinationZip;
        // The answer's content does not matter here, and the return value is ignored; the checks
        // only ask whether the request went out and how the ends were marked.
        PlanAgainst(Answer(10, {{4, "", 0, 0, 0}, {4, "", 0, 0, 0}}));
        EXPECT_EQ(exchanges_, c.sent ? 1 : 0) << "line " << c.line;
        EXPECT_EQ(trip.ends[0].badState + 2 * trip.ends[1].badState, c.badStates) << "line " << c.line;
        EXPECT_EQ(errorText.str(), c.sent ? "" : kBadStateText) << "line " << c.line;
        EXPECT_EQ(flags.resolutionAttempted, c.sent ? 1 : 0) << "line " << c.line;
    }
}

TEST_F(Planning, SinglePoiSearchSendsThatEndWithoutStreet) {
    origin.poiCategory = "Dining";
    origin.poiSearch = 1;
    // One searching end still sends the request, since the answer locates that end. Even with a
    // complete answer no route is reported, and the return value is 0.
    EXPECT_EQ(PlanAgainst(Answer(0, {{0, "A", 0, 0, 0}, {0, "A", 0, 0, 0}}, {kFirstLeg})), 0);
    ASSERT_EQ(sent_.GetLocations().Count(), 2);
    EXPECT_EQ(sent_.GetLocations().At(0)->address1.str(), "");
    EXPECT_EQ(sent_.GetFlags() & 0x4, 0x4u);
    EXPECT_EQ(flags.routeStatus, 1);  // the page lists POIs, not a route

    // With both ends searching nothing is sent at all.
    destination.poiSearch = 1;
    // Set beforehand so that the 0 expected below proves that ReadyToRoute cleared the flag,
    // rather than that it was never set.
    flags.resolutionAttempted = 1;
    EXPECT_EQ(PlanAgainst(Answer(0, {})), 0);
    EXPECT_EQ(exchanges_, 0);
    EXPECT_EQ(flags.resolutionAttempted, 0);
}

TEST_F(Planning, ChosenPoiEndsTakeTheLocatedNameAndStreet) {
    destination.poiCategory = "Lodging";
    destination.poiChosen = 1;
    auto answer = Answer(0, {{0, "A", 0, 0, 0}, {0, "A", 0, 0, 0}}, {kFirstLeg});
    // Replaces the common name so that the upper-cased result can only come from the destination's
    // location. The street is the common "1 Main St".
    answer.GetLocations().At(1)->name = "Harbor Inn";
    EXPECT_EQ(PlanAgainst(answer), 1);
    EXPECT_EQ(destination.poiName.str(), "HARBOR INN");
    EXPECT_EQ(destination.place.address1.str(), "1 MAIN ST");
    EXPECT_EQ(origin.poiName.str(), "");  // no category there
}

TEST_F(Planning, DataSetFollowsTheFieldOrTheEndsCountries) {
    struct Case {
        int line;
        const char* form;
        const char* country;
        const char* city;
        const char* dataSet;
    };
    // A dataSet field wins over the countries: "Other" gives NavTech even for Ottawa, which alone
    // would give Voyager. The form's fields are not reset between rows, and the rows that name a
    // data set come last.
    const Case cases[] = {
        {__LINE__, "", "CA", "OTTAWA", "Voyager"},  {__LINE__, "", "CA", "TORONTO", "NavTech"},
        {__LINE__, "", "ca", "Montreal", "NavTech"}, {__LINE__, "", "MX", "TIJUANA", "Voyager"},
        {__LINE__, "", "US", "OTTAWA", "NavTech"},  {__LINE__, "dataSet=voyager", "US", "X", "Voyager"},
        {__LINE__, "dataSet=Other", "CA", "OTTAWA", "NavTech"},
    };
    for (const Case& c : cases) {
        trip = TripState();
        destination.place.country = c.country;
        destination.place.city = c.city;
        PlanAgainst(Answer(0, {{0, "A", 0, 0, 0}, {0, "A", 0, 0, 0}}, {kFirstLeg}), c.form);
        // The answer has the same shape points in each row, so an empty list in the check below
        // comes from the data set, not from the answer.
        EXPECT_EQ(sent_.GetRegion().str(), c.dataSet) << "line " << c.line;
        // Voyager routes get no shape points, so no error distances.
        EXPECT_EQ(trip.routeShapePoints.empty(), std::string(c.dataSet) == "Voyager") << "line " << c.line;
    }
}

TEST_F(Planning, CityToCityShowsNoTurnByTurnAndResetKeepsNoConnection) {
    flags.cityToCity = 1;
    // Starts from another display mode, so the 1 expected after the plan shows that a city-to-city
    // route changed it.
    flags.displayMode = 2;
    EXPECT_EQ(PlanAgainst(Answer(0, {{0, "A", 0, 0, 0}, {0, "A", 0, 0, 0}}, {kFirstLeg}), "avoid_ferry=1"), 1);
    EXPECT_EQ(flags.doorToDoor, 0);
    EXPECT_EQ(flags.displayMode, 1);
    EXPECT_FALSE(Condition("addr2addr"));

    TripContext context = Context();
    ResetTripRoute(context);
    EXPECT_EQ(trip.routeServer, nullptr);
    EXPECT_EQ(trip.ResultLegs(), nullptr);
    EXPECT_EQ(trip.maneuvers.Count(), 0);
    // -1 stands before the first maneuver; FirstManeuver moves the cursor to 0.
    EXPECT_EQ(trip.maneuverCursor, -1);
    EXPECT_EQ(flags.routeStatus, 1);
    EXPECT_EQ(flags.routeSucceeded, 0);  // the base reset runs in a city-to-city dialogue
    EXPECT_EQ(flags.doorToDoor, 0);
    // The answer came with another option word; the record keeps the user's.
    EXPECT_TRUE(trip.trek.TestFlag(kTrekFastest));
    EXPECT_TRUE(trip.trek.TestFlag(kTrekAvoidFerries));
}

TEST_F(Planning, CollectManeuversNeedsASuccessfulAnswerWithLegs) {
    // Sets up by hand a successful answer without legs, which gives the error text. With result 10
    // the return value is also 0 but the text stays empty, so a caller cannot tell the two apart
    // by the return value.
    trip.hasResult = true;
    trip.trek.SetResult(0);
    EXPECT_EQ(CollectManeuvers(trip, errorText), 0);
    EXPECT_EQ(errorText.str(), kRouteFailedText);
    trip.trek.SetResult(10);
    errorText = "";
    EXPECT_EQ(CollectManeuvers(trip, errorText), 0);
    EXPECT_EQ(errorText.str(), "");
    // With an empty list both calls return null, so the page's loop ends before its first
    // maneuver.
    EXPECT_EQ(FirstManeuver(trip), nullptr);
    EXPECT_EQ(NextManeuver(trip), nullptr);
}

}  // namespace
}  // namespace hodomex
